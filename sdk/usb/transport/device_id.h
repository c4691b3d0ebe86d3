// The vendor and product id named by a USB device id of this platform
// (platform/<os>/usb/): on Linux the "kj-" bus ids (zero ids taken), on
// Windows a WinUSB device path (either letter case, both ids non-zero).
#pragma once

#include <cstdint>

#include "brisomatcam.h"

namespace bcam {

// False (outputs untouched) when the id is not of that form.
bool UsbDeviceIdVidPid(const BrisomatcamChar* id, uint16_t* vendorId, uint16_t* productId);

}  // namespace bcam
