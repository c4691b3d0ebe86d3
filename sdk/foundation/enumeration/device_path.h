// Text helpers of device-interface paths
// ("\\?\usb#vid_0547&pid_6801#<instance>#{<interface class>}"): as an id a
// path is cut at its last '#', so the paths of two interface classes of one
// device give the same id. The id forms themselves are parsed by
// platform/windows/usb/usb_device_paths.h.
#pragma once

#include "foundation/ids/camera_id.h"

namespace bcam {

// Position of the last '#', or npos.
size_t LastHash(const IdText& path);

// Whether two texts are equal without regard to ASCII case.
bool EqualNoCase(const IdText& a, const IdText& b);

}  // namespace bcam
