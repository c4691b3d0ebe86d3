// The vector colour matrix: the operations of each instruction set's vector
// type, then the shared body (matrix_vector_rows.inc) compiled inside that
// set's target region.
#include "kernels/colour/matrix_vector.h"

#include <cstdlib>

#include "kernels/isa/kernel_build.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace bcam {

// Readies the coefficients of a colour matrix and gives the matrix_vector_rows.inc body one set of
// small vector operations per instruction set. The ssse3 and avx2 namespaces define the same names
// over different vector types, so one body compiles twice and is reached through Entry.
// PrepareMatrixVector runs first: it rejects rows whose sums could reach 2^30 and otherwise fills
// the 16-bit parts that the multiply-adds and TailPixel use. When it returns false, only the split
// flag has been written, so the coefficients must not be used.
bool PrepareMatrixVector(const int32_t k[9], MatrixVectorCoefficients& c) {
  bool narrow = true;
  // One wide coefficient makes all nine split, since the flag covers the whole matrix.
  for (int i = 0; i < 9; ++i) narrow = narrow && k[i] >= -32768 && k[i] <= 32767;
  c.split = !narrow;
  for (int r = 0; r < 3; ++r) {
    int64_t bound = 0;
    // Widened to 64 bits before the absolute value and the product, so extreme coefficients cannot
    // overflow the test itself.
    for (int i = 0; i < 3; ++i) bound += std::llabs(int64_t(k[r * 3 + i])) * 255;
    if (bound >= (int64_t(1) << 30)) return false;
  }
  for (int i = 0; i < 9; ++i) {
    // The bound above keeps k >> 8 within +-16448, so the cast loses nothing. For -40000 the parts
    // are -157 and 192, and -157 * 256 + 192 gives -40000 again.
    c.high[i] = int16_t(narrow ? k[i] : (k[i] >> 8));
    c.low[i] = int16_t(narrow ? 0 : (k[i] & 0xFF));
  }
  return true;
}

namespace {

// One pixel as the plain loop computes it (the coefficients joined again).
BCAM_INLINE void TailPixel(uint8_t* px, unsigned red, const MatrixVectorCoefficients& c, const uint8_t* lut) {
  int32_t k[9];
  for (int i = 0; i < 9; ++i) k[i] = c.split ? int32_t(c.high[i]) * 256 + c.low[i] : c.high[i];
  // All three samples are read before any is written, because each output needs all of them. Blue
  // sits at 2 - red, the other end of the triple.
  const int32_t r = px[red], g = px[1], b = px[2 - red];
  int32_t v[3];
  for (int o = 0; o < 3; ++o) {
    // 16384 stands for a factor of 1. The shift floors, so a sum of -1 becomes -1 and is then
    // clamped to 0.
    const int32_t s = (k[o * 3] * r + k[o * 3 + 1] * g + k[o * 3 + 2] * b) >> 14;
    v[o] = s < 0 ? 0 : (s > 255 ? 255 : s);
  }
  const uint8_t out[3] = {uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2])};
  px[red] = lut ? lut[out[0]] : out[0];
  px[1] = lut ? lut[out[1]] : out[1];
  px[2 - red] = lut ? lut[out[2]] : out[2];
}

}  // namespace

#if defined(__x86_64__)
BCAM_TARGET_BEGIN_SSSE3
namespace ssse3 {
namespace {
using V = __m128i;
constexpr uint32_t kGroup = 16, kLanes = 1;
// The unnamed argument is the channel count, which only a two-lane load needs; it keeps the
// signature equal to the AVX2 one.
BCAM_INLINE V Load(const uint8_t* px, unsigned v, unsigned) {
  return _mm_loadu_si128(reinterpret_cast<const V*>(px + 16 * v));
}
BCAM_INLINE void Store(uint8_t* px, unsigned v, unsigned, V x) {
  _mm_storeu_si128(reinterpret_cast<V*>(px + 16 * v), x);
}
// An aligned load: the 16 mask bytes must lie on a 16-byte boundary.
BCAM_INLINE V Broadcast(const uint8_t* m) { return _mm_load_si128(reinterpret_cast<const V*>(m)); }
BCAM_INLINE V Shuffle(V a, V m) { return _mm_shuffle_epi8(a, m); }
BCAM_INLINE V Or(V a, V b) { return _mm_or_si128(a, b); }
BCAM_INLINE V And(V a, V b) { return _mm_and_si128(a, b); }
BCAM_INLINE V Zero() { return _mm_setzero_si128(); }
BCAM_INLINE V Set32(int32_t v) { return _mm_set1_epi32(v); }
BCAM_INLINE V UnpackLo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
BCAM_INLINE V UnpackHi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
BCAM_INLINE V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
BCAM_INLINE V UnpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
BCAM_INLINE V MulAdd16(V a, V b) { return _mm_madd_epi16(a, b); }
BCAM_INLINE V Add32(V a, V b) { return _mm_add_epi32(a, b); }
BCAM_INLINE V ShiftLeft8(V a) { return _mm_slli_epi32(a, 8); }
BCAM_INLINE V ShiftRight14(V a) { return _mm_srai_epi32(a, 14); }
// Pack32 then PackU16 forms the clamp: 40000 saturates to 32767 and then to 255, while -5 ends as
// 0.
BCAM_INLINE V Pack32(V a, V b) { return _mm_packs_epi32(a, b); }
BCAM_INLINE V PackU16(V a, V b) { return _mm_packus_epi16(a, b); }
#include "kernels/colour/matrix_vector_rows.inc"
}  // namespace
}  // namespace ssse3
BCAM_TARGET_END

BCAM_TARGET_BEGIN_AVX2
namespace avx2 {
namespace {
using V = __m256i;
// Two groups of 16 pixels side by side: the low lane holds pixels 0..15,
// the high lane 16..31.
constexpr uint32_t kGroup = 16, kLanes = 2;
// The high lane starts 16 pixels further on, which is 16 * ch bytes. With 3 channels and v = 1,
// the low lane takes bytes 16..31 and the high lane 64..79.
BCAM_INLINE V Load(const uint8_t* px, unsigned v, unsigned ch) {
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + 16 * v));
  const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + 16 * ch + 16 * v));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}
BCAM_INLINE void Store(uint8_t* px, unsigned v, unsigned ch, V x) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(px + 16 * v), _mm256_castsi256_si128(x));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(px + 16 * ch + 16 * v), _mm256_extracti128_si256(x, 1));
}
BCAM_INLINE V Broadcast(const uint8_t* m) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(m)));
}
// Shuffles, unpacks and packs work inside each 128-bit lane, so the two pixel groups never mix and
// masks are repeated in both lanes by Broadcast.
BCAM_INLINE V Shuffle(V a, V m) { return _mm256_shuffle_epi8(a, m); }
BCAM_INLINE V Or(V a, V b) { return _mm256_or_si256(a, b); }
BCAM_INLINE V And(V a, V b) { return _mm256_and_si256(a, b); }
BCAM_INLINE V Zero() { return _mm256_setzero_si256(); }
BCAM_INLINE V Set32(int32_t v) { return _mm256_set1_epi32(v); }
BCAM_INLINE V UnpackLo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
BCAM_INLINE V UnpackHi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
BCAM_INLINE V UnpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
BCAM_INLINE V UnpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
BCAM_INLINE V MulAdd16(V a, V b) { return _mm256_madd_epi16(a, b); }
BCAM_INLINE V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
BCAM_INLINE V ShiftLeft8(V a) { return _mm256_slli_epi32(a, 8); }
BCAM_INLINE V ShiftRight14(V a) { return _mm256_srai_epi32(a, 14); }
BCAM_INLINE V Pack32(V a, V b) { return _mm256_packs_epi32(a, b); }
BCAM_INLINE V PackU16(V a, V b) { return _mm256_packus_epi16(a, b); }
#include "kernels/colour/matrix_vector_rows.inc"
}  // namespace
}  // namespace avx2
BCAM_TARGET_END

void MatrixRows8Ssse3(uint8_t* image, uint32_t width, uint32_t rows, size_t stride, unsigned channels, unsigned red,
                      const MatrixVectorCoefficients& c, const uint8_t* lut) {
  ssse3::Entry(image, width, rows, stride, channels, red, c, lut);
}
// Needs a processor with AVX2; nothing at this level tests for it.
void MatrixRows8Avx2(uint8_t* image, uint32_t width, uint32_t rows, size_t stride, unsigned channels, unsigned red,
                     const MatrixVectorCoefficients& c, const uint8_t* lut) {
  avx2::Entry(image, width, rows, stride, channels, red, c, lut);
}
#endif

}  // namespace bcam
