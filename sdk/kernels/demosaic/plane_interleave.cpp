// Byte-shuffle builds of the plane interleave. Each 16-byte output vector
// takes its bytes from the three 16-byte plane vectors through one shuffle
// mask per plane (bytes of other planes zeroed) and ORs them; the AVX2 build
// does two such groups side by side in its two 16-byte lanes.
#include "kernels/demosaic/plane_interleave.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace bcam {
namespace {

// Shuffle masks for output vector v (0..2) from plane q (0..2), for samples
// of `size` bytes: output byte t of vector v belongs to sample (16 v + t) /
// size, i.e. pixel s / 3, plane s % 3.
struct Masks {
  alignas(16) uint8_t m[3][3][16];
  explicit constexpr Masks(unsigned size) : m{} {
    for (unsigned v = 0; v < 3; ++v)
      for (unsigned q = 0; q < 3; ++q)
        for (unsigned t = 0; t < 16; ++t) {
          const unsigned s = (16 * v + t) / size, byte = (16 * v + t) % size;
          m[v][q][t] = uint8_t(s % 3 == q ? (s / 3) * size + byte : 0x80);
        }
  }
};
constexpr Masks kMasks8(1), kMasks16(2);

__attribute__((target("ssse3"))) inline __m128i Mask128(const Masks& k, unsigned v, unsigned q) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(k.m[v][q]));
}

template <typename T>
__attribute__((target("ssse3"))) void Ssse3(const T* p0, const T* p1, const T* p2, T* out, size_t count) {
  const Masks& k = sizeof(T) == 1 ? kMasks8 : kMasks16;
  constexpr size_t kStep = 16 / sizeof(T);  // pixels per group
  __m128i mask[3][3];
  for (unsigned v = 0; v < 3; ++v)
    for (unsigned q = 0; q < 3; ++q) mask[v][q] = Mask128(k, v, q);
  size_t i = 0;
  for (; i + kStep <= count; i += kStep) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p0 + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1 + i));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p2 + i));
    __m128i* o = reinterpret_cast<__m128i*>(out + 3 * i);
    for (unsigned v = 0; v < 3; ++v)
      _mm_storeu_si128(o + v,
                       _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, mask[v][0]), _mm_shuffle_epi8(b, mask[v][1])),
                                    _mm_shuffle_epi8(c, mask[v][2])));
  }
  InterleavePlanes3(p0 + i, p1 + i, p2 + i, out + 3 * i, count - i);
}

template <typename T>
__attribute__((target("avx2"))) void Avx2(const T* p0, const T* p1, const T* p2, T* out, size_t count) {
  const Masks& k = sizeof(T) == 1 ? kMasks8 : kMasks16;
  constexpr size_t kStep = 32 / sizeof(T);
  __m256i mask[3][3];
  for (unsigned v = 0; v < 3; ++v)
    for (unsigned q = 0; q < 3; ++q)
      mask[v][q] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(k.m[v][q])));
  size_t i = 0;
  for (; i + kStep <= count; i += kStep) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p0 + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p1 + i));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p2 + i));
    __m256i r[3];
    for (unsigned v = 0; v < 3; ++v)
      r[v] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(a, mask[v][0]), _mm256_shuffle_epi8(b, mask[v][1])),
                             _mm256_shuffle_epi8(c, mask[v][2]));
    // Low lanes hold the first half's three vectors, high lanes the second's.
    __m256i* o = reinterpret_cast<__m256i*>(out + 3 * i);
    _mm256_storeu_si256(o, _mm256_permute2x128_si256(r[0], r[1], 0x20));
    _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(r[2], r[0], 0x30));
    _mm256_storeu_si256(o + 2, _mm256_permute2x128_si256(r[1], r[2], 0x31));
  }
  InterleavePlanes3(p0 + i, p1 + i, p2 + i, out + 3 * i, count - i);
}

}  // namespace

void InterleavePlanes3Ssse3(const uint8_t* p0, const uint8_t* p1, const uint8_t* p2, uint8_t* out, size_t count) {
  Ssse3(p0, p1, p2, out, count);
}
void InterleavePlanes3Ssse3(const uint16_t* p0, const uint16_t* p1, const uint16_t* p2, uint16_t* out, size_t count) {
  Ssse3(p0, p1, p2, out, count);
}
void InterleavePlanes3Avx2(const uint8_t* p0, const uint8_t* p1, const uint8_t* p2, uint8_t* out, size_t count) {
  Avx2(p0, p1, p2, out, count);
}
void InterleavePlanes3Avx2(const uint16_t* p0, const uint16_t* p1, const uint16_t* p2, uint16_t* out, size_t count) {
  Avx2(p0, p1, p2, out, count);
}

}  // namespace bcam
#endif
