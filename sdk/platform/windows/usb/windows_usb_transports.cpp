// The Windows build's transports: a path that begins with a backslash is a
// WinUSB device-interface path, any other one a vendor-driver id.
#include <memory>

#include "platform/windows/usb/vendor_driver_transport.h"
#include "platform/windows/usb/winusb_transport.h"
#include "usb/usb_transport.h"

namespace bcam {

namespace {

std::unique_ptr<UsbTransport> MakeWindowsUsbTransport(const IdText& path) {
  if (path.empty()) return nullptr;
  if (path[0] == L'\\') return std::make_unique<WinUsbTransport>(path);
  return std::make_unique<VendorDriverTransport>(path);
}

const bool kInstalled = (SetUsbTransportFactory(&MakeWindowsUsbTransport), true);

}  // namespace

}  // namespace bcam
