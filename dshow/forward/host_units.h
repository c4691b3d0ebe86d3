// The host-compatibility flag and the exposure unit of the camera control.
#pragma once

#include <cstdint>

namespace bcam::dshow {

// Set at load when the host is a camera-test tool: properties a camera
// lacks answer fixed values instead of "unsupported".
bool& HostCompatible();
// Whether the executable file name `exe` (path stripped) is such a host.
bool IsCompatibleHost(const wchar_t* exe);

// Microseconds to log2 seconds: the smallest k in -19..11 whose threshold
// the time does not exceed (signed 32-bit comparison), else 11.
int ExposureLog2(int32_t us);
// Log2 seconds to microseconds; false outside -19..11.
bool ExposureMicroseconds(long value, uint32_t& us);

}  // namespace bcam::dshow
