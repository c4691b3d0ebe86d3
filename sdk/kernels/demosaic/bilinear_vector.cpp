// The vector bilinear cells: the operations of each instruction set's
// vector type, then the shared body (bilinear_vector_cells.inc) compiled
// inside that set's target region.
#include "kernels/demosaic/bilinear_vector.h"

#include <cstddef>

#include "kernels/isa/kernel_build.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace bcam {

// Gives the namespaces sse41 and avx2 the same small vocabulary of operations over a vector type
// V, so that one included body compiles against either register width. The body comes after the
// operations it finds by name and supplies the Entry that the four exported functions forward to.
// Where an instruction depends on the sample width, an unnamed trailing uint8_t or uint16_t
// selects the overload and its value is ignored. The exported functions do not test the processor,
// so the caller must pick a set the machine supports.
BCAM_TARGET_BEGIN_SSE41
namespace sse41 {
namespace {
using V = __m128i;
// Counts 128-bit lanes in V, not samples.
constexpr uint32_t kLanes = 1;
template <class S>
BCAM_INLINE V Load(const S* p) {
  return _mm_loadu_si128(reinterpret_cast<const V*>(p));
}
// Writes 48 bytes: 16 pixels of three 8-bit samples, or 8 pixels of three 16-bit ones.
BCAM_INLINE void Store3(uint8_t* p, const V o[3]) {
  for (unsigned v = 0; v < 3; ++v) _mm_storeu_si128(reinterpret_cast<V*>(p + 16 * v), o[v]);
}
// The streaming store faults unless p is 16-byte aligned; the steps of 16 keep that alignment.
BCAM_INLINE void Stream3(uint8_t* p, const V o[3]) {
  for (unsigned v = 0; v < 3; ++v) _mm_stream_si128(reinterpret_cast<V*>(p + 16 * v), o[v]);
}
// Streaming stores are weakly ordered; the fence orders them before any later store.
BCAM_INLINE void Fence() { _mm_sfence(); }
// An aligned load, so m must lie on a 16-byte boundary.
BCAM_INLINE V Broadcast(const uint8_t* m) { return _mm_load_si128(reinterpret_cast<const V*>(m)); }
BCAM_INLINE V One(uint8_t) { return _mm_set1_epi8(1); }
BCAM_INLINE V One(uint16_t) { return _mm_set1_epi16(1); }
// Rounds up: 3 and 4 give 4. A floor mean needs the low bit of a ^ b subtracted: 3 ^ 4 = 7, low
// bit 1, so 4 - 1 = 3.
BCAM_INLINE V Avg(V a, V b, uint8_t) { return _mm_avg_epu8(a, b); }
BCAM_INLINE V Avg(V a, V b, uint16_t) { return _mm_avg_epu16(a, b); }
BCAM_INLINE V Xor(V a, V b) { return _mm_xor_si128(a, b); }
BCAM_INLINE V And(V a, V b) { return _mm_and_si128(a, b); }
BCAM_INLINE V Not(V a) { return _mm_xor_si128(a, _mm_set1_epi8(-1)); }
BCAM_INLINE V Or(V a, V b) { return _mm_or_si128(a, b); }
BCAM_INLINE V Sub(V a, V b, uint8_t) { return _mm_sub_epi8(a, b); }
BCAM_INLINE V Sub(V a, V b, uint16_t) { return _mm_sub_epi16(a, b); }
BCAM_INLINE V Add(V a, V b, uint8_t) { return _mm_add_epi8(a, b); }
BCAM_INLINE V Add(V a, V b, uint16_t) { return _mm_add_epi16(a, b); }
BCAM_INLINE V Shuffle(V a, V m) { return _mm_shuffle_epi8(a, m); }
// Takes b where a mask byte's top bit is set, else a. The choice is per byte, so a 16-bit sample
// needs both its mask bytes alike.
BCAM_INLINE V Blend(V a, V b, V mask) { return _mm_blendv_epi8(a, b, mask); }
#include "kernels/demosaic/bilinear_vector_cells.inc"
}  // namespace
}  // namespace sse41
BCAM_TARGET_END

BCAM_TARGET_BEGIN_AVX2
namespace avx2 {
namespace {
using V = __m256i;
// The first half of a run's sites in the low lane, the rest in the high lane.
constexpr uint32_t kLanes = 2;
template <class S>
BCAM_INLINE V Load(const S* p) {
  return _mm256_loadu_si256(reinterpret_cast<const V*>(p));
}
// Each lane holds its own half of the run, so the halves are stored 48 bytes apart: o[1] goes to
// bytes 16-31 and 64-79. Whole 32-byte stores would interleave the two halves.
BCAM_INLINE void Store3(uint8_t* p, const V o[3]) {
  for (unsigned v = 0; v < 3; ++v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * v), _mm256_castsi256_si128(o[v]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 48 + 16 * v), _mm256_extracti128_si256(o[v], 1));
  }
}
// Streams 128-bit halves, so 16-byte alignment of p is enough.
BCAM_INLINE void Stream3(uint8_t* p, const V o[3]) {
  for (unsigned v = 0; v < 3; ++v) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(p + 16 * v), _mm256_castsi256_si128(o[v]));
    _mm_stream_si128(reinterpret_cast<__m128i*>(p + 48 + 16 * v), _mm256_extracti128_si256(o[v], 1));
  }
}
BCAM_INLINE void Fence() { _mm_sfence(); }
// Repeats the 16-byte table in both lanes because Shuffle indexes within each lane separately.
BCAM_INLINE V Broadcast(const uint8_t* m) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(m)));
}
BCAM_INLINE V One(uint8_t) { return _mm256_set1_epi8(1); }
BCAM_INLINE V One(uint16_t) { return _mm256_set1_epi16(1); }
BCAM_INLINE V Avg(V a, V b, uint8_t) { return _mm256_avg_epu8(a, b); }
BCAM_INLINE V Avg(V a, V b, uint16_t) { return _mm256_avg_epu16(a, b); }
BCAM_INLINE V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
BCAM_INLINE V And(V a, V b) { return _mm256_and_si256(a, b); }
BCAM_INLINE V Not(V a) { return _mm256_xor_si256(a, _mm256_set1_epi8(-1)); }
BCAM_INLINE V Or(V a, V b) { return _mm256_or_si256(a, b); }
BCAM_INLINE V Sub(V a, V b, uint8_t) { return _mm256_sub_epi8(a, b); }
BCAM_INLINE V Sub(V a, V b, uint16_t) { return _mm256_sub_epi16(a, b); }
BCAM_INLINE V Add(V a, V b, uint8_t) { return _mm256_add_epi8(a, b); }
BCAM_INLINE V Add(V a, V b, uint16_t) { return _mm256_add_epi16(a, b); }
BCAM_INLINE V Shuffle(V a, V m) { return _mm256_shuffle_epi8(a, m); }
BCAM_INLINE V Blend(V a, V b, V mask) { return _mm256_blendv_epi8(a, b, mask); }
#include "kernels/demosaic/bilinear_vector_cells.inc"
}  // namespace
}  // namespace avx2
BCAM_TARGET_END

VectorRun BilinearCells8Sse41(const uint8_t* up, const uint8_t* mid, const uint8_t* dn, uint8_t* out, uint32_t cells,
                              bool greenFirst, unsigned ix, bool stream) {
  // The pointer type alone tells Entry the sample width.
  return sse41::Entry(up, mid, dn, out, cells, greenFirst, ix, stream);
}
VectorRun BilinearCells16Sse41(const uint16_t* up, const uint16_t* mid, const uint16_t* dn, uint16_t* out,
                               uint32_t cells, bool greenFirst, unsigned ix, bool stream) {
  return sse41::Entry(up, mid, dn, out, cells, greenFirst, ix, stream);
}
VectorRun BilinearCells8Avx2(const uint8_t* up, const uint8_t* mid, const uint8_t* dn, uint8_t* out, uint32_t cells,
                             bool greenFirst, unsigned ix, bool stream) {
  return avx2::Entry(up, mid, dn, out, cells, greenFirst, ix, stream);
}
VectorRun BilinearCells16Avx2(const uint16_t* up, const uint16_t* mid, const uint16_t* dn, uint16_t* out,
                              uint32_t cells, bool greenFirst, unsigned ix, bool stream) {
  return avx2::Entry(up, mid, dn, out, cells, greenFirst, ix, stream);
}

}  // namespace bcam
#endif
