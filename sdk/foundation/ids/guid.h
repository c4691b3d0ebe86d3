// A 16-byte identifier in the Windows GUID layout: interface identifiers of
// the camera object and the system's power-scheme and setting identifiers.
#pragma once

#include <cstdint>
#include <cstring>

namespace bcam {

struct Guid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};
static_assert(sizeof(Guid) == 16, "Guid has the 16-byte Windows layout");

inline bool operator==(const Guid& a, const Guid& b) { return std::memcmp(&a, &b, sizeof(Guid)) == 0; }

}  // namespace bcam
