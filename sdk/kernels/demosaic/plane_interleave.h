// Three sample planes to pixels of three samples: out[3i + c] = plane c [i].
// The plain loop, and on x86-64 byte-shuffle builds for SSSE3 and AVX2 that
// give the same samples; all of them handle any count.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bcam {

template <typename T>
inline void InterleavePlanes3(const T* __restrict p0, const T* __restrict p1, const T* __restrict p2, T* __restrict out,
                              size_t count) {
  for (size_t i = 0; i < count; ++i) {
    out[i * 3] = p0[i];
    out[i * 3 + 1] = p1[i];
    out[i * 3 + 2] = p2[i];
  }
}

#if defined(__x86_64__)
void InterleavePlanes3Ssse3(const uint8_t* p0, const uint8_t* p1, const uint8_t* p2, uint8_t* out, size_t count);
void InterleavePlanes3Ssse3(const uint16_t* p0, const uint16_t* p1, const uint16_t* p2, uint16_t* out, size_t count);
void InterleavePlanes3Avx2(const uint8_t* p0, const uint8_t* p1, const uint8_t* p2, uint8_t* out, size_t count);
void InterleavePlanes3Avx2(const uint16_t* p0, const uint16_t* p1, const uint16_t* p2, uint16_t* out, size_t count);
#endif

}  // namespace bcam
