// The two forms of a Windows USB device path:
//   WinUSB:        a device-interface path "\\?\usb#vid_XXXX&pid_XXXX#..."
//                  (either letter case), opened as path + "#" + the USB
//                  device interface class identifier;
//   vendor driver: a short id "N-XXXX" (a number and the product id), opened
//                  as the driver's device "\\.\vaskcam-N-XXXX".
#pragma once

#include <cstdint>
#include <string>

#include "brisomatcam.h"

namespace bcam {

// The answer of an open whose path does not parse (the system's "path not
// found").
inline constexpr HRESULT kPathNotFound = HRESULT(0x80070002);

// Vendor and product id of a WinUSB path; false unless both parse and are
// non-zero.
bool ParseWinUsbPath(const wchar_t* path, uint16_t* vendorId, uint16_t* productId);
// The file name of a WinUSB path.
std::wstring WinUsbFileName(const std::wstring& path);

// Number and product id of a vendor-driver id; false unless the whole text is
// that form (so that nothing else reaches the device name).
bool ParseVendorDriverId(const wchar_t* id, uint32_t* number, uint16_t* productId);
// The device name of a vendor-driver id.
std::wstring VendorDriverDeviceName(const std::wstring& id);

}  // namespace bcam
