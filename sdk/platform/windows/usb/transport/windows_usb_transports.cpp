/*
 * Chooses the transport for a device path by its first character and registers that choice as the
 * factory.
 */
#include "platform/windows/usb/transport/windows_usb_transports.h"

#include <memory>

#include "platform/windows/usb/transport/vendor_driver_transport.h"
#include "platform/windows/usb/transport/winusb_transport.h"
#include "usb/transport/transport.h"

namespace bcam {

namespace {

std::unique_ptr<UsbTransport> MakeWindowsUsbTransport(const IdText& path) {
  // An empty path gets no transport; the check also comes before path[0] is read.
  if (path.empty()) return nullptr;
  if (path[0] == L'\\') return std::make_unique<WinUsbTransport>(path);
  return std::make_unique<VendorDriverTransport>(path);
}

// Initialising this constant installs the factory during static initialisation.
const bool kInstalled = (InstallWindowsUsbTransport(), true);

}  // namespace

void InstallWindowsUsbTransport() { SetUsbTransportFactory(&MakeWindowsUsbTransport); }

}  // namespace bcam
