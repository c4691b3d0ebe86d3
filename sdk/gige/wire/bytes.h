// Little-endian loads and stores of the GigE wire format. Every multi-byte
// field of the protocol is little-endian except the IPv4 addresses, which are
// kept as their four bytes in network order. The helpers assemble bytes one
// by one, so they read unaligned data on any host.
#pragma once

#include <cstdint>
#include <cstring>

namespace bcam {

inline uint16_t GigeLoad16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t GigeLoad32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t GigeLoad64(const uint8_t* p) { return GigeLoad32(p) | (uint64_t(GigeLoad32(p + 4)) << 32); }
inline float GigeLoadFloat(const uint8_t* p) {
  const uint32_t bits = GigeLoad32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
inline double GigeLoadDouble(const uint8_t* p) {
  const uint64_t bits = GigeLoad64(p);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

inline void GigeStore16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void GigeStore32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

}  // namespace bcam
