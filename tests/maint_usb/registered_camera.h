// The registered camera the maintenance tests plug into the emulated bus:
// its product id and the id the library lists it under.
#pragma once

#include <cstdint>

namespace bcam::libusbtest {

inline constexpr uint16_t kPid = 0x6801;
inline const char* const kId = "kj-1-3-7-0547-6801";

}  // namespace bcam::libusbtest
