// What the Windows transports answer the shared code: outcomes of Windows
// errors, and the device descriptor's ids.
#pragma once

#include <windows.h>

#include <cstdint>

#include "usb/transport/transport.h"

namespace bcam {

// The outcome of a Windows error for the shared code.
UsbIoStatus UsbStatusOfWin32(DWORD error);
// A failed transfer with Windows error `error`.
UsbIoResult UsbFailureOfWin32(DWORD error, uint32_t transferred = 0);
// A transfer that succeeded with `transferred` bytes.
UsbIoResult UsbDone(uint32_t transferred);
// A call on a device that is not open (E_UNEXPECTED).
UsbIoResult UsbNotOpen();

// The length of a device descriptor, and its ids.
inline constexpr uint32_t kUsbDeviceDescriptorBytes = 18;
UsbDeviceInfo UsbDeviceInfoOfDescriptor(const uint8_t* descriptor);

}  // namespace bcam
