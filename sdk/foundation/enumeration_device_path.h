// The two USB id forms of the Windows build:
//   device path   "\\?\usb#vid_0547&pid_6801#<instance>#{<interface class>}"
//                 (or with "USB#VID_", "&PID_"); as an id it is cut at its
//                 last '#', so the paths of two interface classes of one
//                 device give the same id;
//   vendor driver "<n>-<pid>": instance number, '-', product id in hex.
// Portable text handling, so that it is tested on every build.
#pragma once

#include <cstdint>

#include "foundation/camera_id.h"

namespace bcam {

// Vendor and product id of a device path in either case form; false unless
// both are read and neither is zero.
bool ParseDevicePathIds(const BrisomatcamChar* path, uint16_t& vid, uint16_t& pid);

// Instance and product id of a vendor-driver id; false unless both are read.
bool ParseVendorDriverId(const BrisomatcamChar* id, unsigned& instance, uint16_t& pid);

// Position of the last '#', or npos.
size_t LastHash(const IdText& path);

// Whether two texts are equal without regard to ASCII case.
bool EqualNoCase(const IdText& a, const IdText& b);

}  // namespace bcam
