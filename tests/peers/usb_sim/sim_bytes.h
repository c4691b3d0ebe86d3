// Little-endian fields of the simulated firmware's control requests.
#pragma once

#include <cstdint>

namespace bcam::usbsim {

inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace bcam::usbsim
