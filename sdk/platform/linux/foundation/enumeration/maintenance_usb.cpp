// The libusb half of maintenance by id: a USB port reset for re-plug, the
// hub port switch for enable, and the busy test by claiming the interface.
#include <libusb.h>

#include <string>

#include "foundation/log/log.h"
#include "foundation/enumeration/maintenance.h"
#include "platform/linux/usb/hub/hub_power.h"
#include "platform/linux/usb/transport/libusb_errors.h"
#include "platform/linux/usb/transport/libusb_transport.h"
#include "platform/linux/usb/device/id.h"

namespace bcam {
namespace {

// A temporary open with the interface claimed, released at the end.
struct TemporaryOpen {
  libusb_context* ctx = nullptr;
  libusb_device_handle* handle = nullptr;
  HRESULT hr = BRISOMATCAM_S_OK;
  bool claimed = false;

  explicit TemporaryOpen(const IdText& bare) {
    uint16_t vid = 0, pid = 0;
    hr = UsbOpen(bare.c_str(), &ctx, &handle, &vid, &pid);
    claimed = hr >= 0;
  }
  ~TemporaryOpen() {
    if (handle) {
      if (claimed) libusb_release_interface(handle, 0);
      libusb_close(handle);
    }
    if (ctx) libusb_exit(ctx);
  }
};

}  // namespace

HRESULT UsbReplugById(const IdText& bare) {
  TemporaryOpen open(bare);
  if (open.hr < 0) {
    BCAM_LOG_ERROR("UsbReplug", "usb open, hr = 0x%08x", unsigned(open.hr));
    return open.hr;
  }
  // The reset re-enumerates the device: the interface goes with it.
  if (open.claimed) libusb_release_interface(open.handle, 0);
  open.claimed = false;
  const int err = libusb_reset_device(open.handle);
  libusb_close(open.handle);
  open.handle = nullptr;
  BCAM_LOG_DEBUG("UsbReplug", "libusb_reset_device, err = %d", err);
  return err < 0 ? LibusbErrorToHresult(err) : 1;
}

HRESULT UsbEnableById(const IdText& bare, bool on) {
  UsbId id;
  if (!ParseUsbId(bare.c_str(), id)) return BRISOMATCAM_E_INVALIDARG;
  libusb_context* ctx = nullptr;
  const int ri = libusb_init(&ctx);
  if (ri != 0) {
    BCAM_LOG_ERROR("UsbEnable", "libusb_init, err = %d", ri);
    return LibusbErrorToHresult(ri);
  }
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(ctx, &list);
  if (count < 0) {
    BCAM_LOG_ERROR("UsbEnable", "libusb_get_device_list, err = %d", int(count));
    libusb_exit(ctx);
    return LibusbErrorToHresult(int(count));
  }
  const HRESULT hr = UsbEnable(list, count, uint8_t(id.bus), uint8_t(id.address), on);
  libusb_free_device_list(list, 1);
  libusb_exit(ctx);
  return hr;
}

// Free unless the interface claim fails as busy: a camera open in this or
// another process holds it.
HRESULT UsbIsBusyById(const IdText& bare) {
  TemporaryOpen open(bare);
  if (open.hr == HRESULT(0x800700AA)) return open.hr;
  return open.hr < 0 ? open.hr : BRISOMATCAM_S_OK;
}

std::vector<IdText> UsbDeviceStack(const IdText&) { return {}; }

}  // namespace bcam
