// The self trigger of a USB camera with an I/O controller: the settings
// record and the on/off word of the device's self triggering.
#include <cstring>

#include "foundation/log/log.h"
#include "usb/io/cio_usb.h"
#include "usb/device/cusb.h"
#include "usb/transport/request.h"

namespace bcam {

namespace {

constexpr uint8_t kSelfTriggerRequest = 0x96;  // OUT: the settings record
constexpr uint16_t kSelfTriggerWord = 0xec90;  // 1: self triggering on
constexpr uint8_t kTriggerModeSelf = 4;

static_assert(sizeof(VaskcamSelfTrigger) == 36, "the device takes the record as it stands");

}  // namespace

HRESULT CIoUsb::SetSelfTrigger(const VaskcamSelfTrigger& settings) {
  uint8_t record[sizeof settings];
  std::memcpy(record, &settings, sizeof record);
  const HRESULT hr =
      owner_.VenReq(UsbRequest{USB_OUT, kSelfTriggerRequest, 0, 0}, record, sizeof record, nullptr, true);
  if (hr < 0) {
    BCAM_LOG_ERROR("SetSelfTrigger", "hr = 0x%08x", unsigned(hr));
    return hr;
  }
  return BRISOMATCAM_S_OK;
}

HRESULT CIoUsb::ApplySelfTriggerMode(uint8_t triggerMode) {
  const HRESULT hr = Cmd(kSelfTriggerWord, triggerMode == kTriggerModeSelf ? 1 : 0);
  if (hr < 0) BCAM_LOG_ERROR("ApplySelfTriggerMode", "mode = %u, hr = 0x%08x", unsigned(triggerMode), unsigned(hr));
  return hr;
}

}  // namespace bcam
