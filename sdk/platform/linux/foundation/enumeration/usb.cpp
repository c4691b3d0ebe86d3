// The USB pass on libusb: every (device, matching model row) pair, sorted.
#include "foundation/enumeration/enumeration.h"
#include "platform/linux/usb/device/enum.h"

namespace bcam {

std::function<void(DeviceList&)>& UsbDeviceListSource() {
  static std::function<void(DeviceList&)> source = [](DeviceList& list) { EnumUsb(list); };
  return source;
}

void EnumUsbPass(DeviceList& list) {
  if (const auto& source = UsbDeviceListSource()) source(list);
  SortUsbList(list);
}

}  // namespace bcam
