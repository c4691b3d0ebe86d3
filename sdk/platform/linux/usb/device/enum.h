// The USB part of the camera list on libusb.
#pragma once

#include <vector>

#include "brisomatcam.h"

namespace bcam {

// Appends one record per (attached device, matching model row) pair, in
// device-list order and row order, with the device's "kj-" id. Uses a
// private libusb context; never opens a device; never fails outward.
void EnumUsb(std::vector<VaskcamDeviceV2>& records);

}  // namespace bcam
