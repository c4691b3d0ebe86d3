// RAW12PACK unpack, plain and SSE4.1. The vector build takes 8 groups (16
// pixels, 24 bytes) per step from the end of the frame backwards and the
// first groups (the count modulo 8) one at a time: a step reads all its 24
// bytes before it writes its 32, and every later step's bytes lie above the
// ones it reads, so nothing still to be read is overwritten.
#include "kernels/raw/unpack_simd.h"

#include "kernels/isa/kernel_build.h"

#if BCAM_VECTOR_KERNELS
#include <immintrin.h>
#endif

namespace bcam {
namespace {

BCAM_INLINE void UnpackGroup(uint8_t* p, size_t k) {
  const uint8_t* g = p + 3 * k;
  const uint32_t b0 = g[0], b1 = g[1], b2 = g[2];
  const uint32_t s0 = b0 | (b1 & 0x0F) << 8, s1 = b1 >> 4 | b2 << 4;
  uint8_t* out = p + 4 * k;
  out[0] = uint8_t(s0);
  out[1] = uint8_t(s0 >> 8);
  out[2] = uint8_t(s1);
  out[3] = uint8_t(s1 >> 8);
}

void Unpack12Plain(uint8_t* p, size_t pairs) {
  for (size_t k = pairs; k-- > 0;) UnpackGroup(p, k);
}

#if BCAM_VECTOR_KERNELS
// Four groups from the 12 bytes at offset o of v: word 2j holds bytes
// 3j, 3j+1 of a group (masked to 12 bits), word 2j+1 bytes 3j+1, 3j+2
// (shifted right by 4).
template <int O>
BCAM_TARGET("sse4.1")
BCAM_INLINE __m128i FourGroups(__m128i v) {
  const __m128i idx = _mm_setr_epi8(O, O + 1, O + 1, O + 2, O + 3, O + 4, O + 4, O + 5, O + 6, O + 7, O + 7, O + 8,
                                    O + 9, O + 10, O + 10, O + 11);
  const __m128i words = _mm_shuffle_epi8(v, idx);
  const __m128i low = _mm_and_si128(words, _mm_set1_epi16(0x0FFF));
  const __m128i high = _mm_srli_epi16(words, 4);
  return _mm_blend_epi16(low, high, 0xAA);
}

BCAM_TARGET("sse4.1") void UnpackRaw12PackSimd(uint8_t* p, size_t pairs) {
  const size_t head = pairs % 8;
  for (size_t q = pairs; q > head;) {
    q -= 8;
    const uint8_t* src = p + 3 * q;
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8));
    const __m128i a = FourGroups<0>(lo), b = FourGroups<4>(hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4 * q), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4 * q + 16), b);
  }
  for (size_t k = head; k-- > 0;) UnpackGroup(p, k);
}
#endif

constexpr KernelTable<Unpack12Fn> kUnpack12 = BCAM_BUILDS(Unpack12Plain, nullptr, UnpackRaw12PackSimd, nullptr);

}  // namespace

Unpack12Fn PickUnpack12(bool vectorAllowed) { return kUnpack12.Pick(vectorAllowed); }

}  // namespace bcam
