// One loop per operation, written for the vectoriser and compiled three
// times on x86-64: for the base instruction set, for SSE4.1 (SSSE3 for the
// reduction) and for AVX2. The row walk treats a frame without row padding as
// one run and otherwise each row as a run of width x channels samples.
#include "kernels/isa/line_kernels.h"
#include "kernels/isa/image_rows.h"
#include "kernels/isa/kernel_build.h"

#include <cstddef>

namespace bcam {
namespace {

// Applies op to each sample, stepping source and destination by their own padded row lengths,
// because S and D may pad differently: 6 samples take 6 in a 16-bit row but 8 in an 8-bit one.
// Padding is neither read nor written. Forced inlining puts the loop inside each caller, so it is
// compiled for that caller's instruction set.
template <typename Op, typename S, typename D>
BCAM_INLINE void WalkRows(const S* src, D* dst, uint32_t width, uint32_t height, uint32_t channels, Op op) {
  const size_t n = size_t(width) * channels;
  const size_t srcRow = PaddedRowSamples<S>(width, channels), dstRow = PaddedRowSamples<D>(width, channels);
  size_t run = n, rows = height;
  // Both sides must be free of padding before the rows can merge into one run. With 8-bit samples
  // and 3 channels, width 4 gives 12 = 12 and merges; width 5 gives 15 against 16 and goes row by
  // row.
  if (srcRow == n && dstRow == n) {
    run = n * height;
    rows = 1;
  }
  for (size_t r = 0; r < rows; ++r) {
    const S* __restrict s = src + r * srcRow;
    D* __restrict d = dst + r * dstRow;
    for (size_t i = 0; i < run; ++i) d[i] = op(s[i]);
  }
}

struct NegByte {
  BCAM_INLINE uint8_t operator()(uint8_t x) const { return uint8_t(255 - x); }
};
// Samples must not exceed max, or the result wraps: with max 1023, 1000 becomes 23, but 1024
// becomes 65535.
struct NegUshort {
  uint16_t max;
  BCAM_INLINE uint16_t operator()(uint16_t x) const { return uint16_t(max - x); }
};
// The cast keeps the low 8 bits after the shift. With shift 4, 4095 gives 255, while 4096, beyond
// 12 bits, gives 0.
struct ToByte {
  unsigned shift;
  BCAM_INLINE uint8_t operator()(uint16_t x) const { return uint8_t(x >> shift); }
};
struct ClampTo {
  uint16_t max;
  BCAM_INLINE uint16_t operator()(uint16_t x) const { return x < max ? x : max; }
};
// Bits pushed past bit 15 are dropped by the cast, not saturated: 0x8001 shifted by 1 gives
// 0x0002. ShiftUshort passes only counts 1 to 15 here.
struct ShiftLeft {
  unsigned count;
  BCAM_INLINE uint16_t operator()(uint16_t x) const { return uint16_t(x << count); }
};
// The sample is promoted to int before the shift, so a count of 16 is valid and gives 0.
struct ShiftRight {
  unsigned count;
  BCAM_INLINE uint16_t operator()(uint16_t x) const { return uint16_t(x >> count); }
};

// The builds of every loop: Plain, Sse (SSE4.1), Ssse3 and Avx2.
#define BCAM_LOOPS(SUFFIX, TARGET)                                                                         \
  [[maybe_unused]] TARGET void NegativeByte##SUFFIX(uint8_t* im, uint32_t w, uint32_t h, uint32_t ch) {    \
    WalkRows(im, im, w, h, ch, NegByte{});                                                                 \
  }                                                                                                        \
  [[maybe_unused]] TARGET void NegativeUshort##SUFFIX(uint16_t* im, uint32_t w, uint32_t h, uint32_t ch,   \
                                                      uint16_t max) {                                      \
    WalkRows(im, im, w, h, ch, NegUshort{max});                                                            \
  }                                                                                                        \
  [[maybe_unused]] TARGET void UshortToByte##SUFFIX(const uint16_t* s, uint8_t* d, uint32_t w, uint32_t h, \
                                                    uint32_t ch, unsigned shift) {                         \
    WalkRows(s, d, w, h, ch, ToByte{shift});                                                               \
  }                                                                                                        \
  [[maybe_unused]] TARGET void ClampDepthUshort##SUFFIX(uint16_t* im, uint32_t w, uint32_t h, uint32_t ch, \
                                                        uint16_t max) {                                    \
    WalkRows(im, im, w, h, ch, ClampTo{max});                                                              \
  }                                                                                                        \
  [[maybe_unused]] TARGET void ShiftLeftUshort##SUFFIX(uint16_t* im, uint32_t w, uint32_t h, uint32_t ch,  \
                                                       unsigned c) {                                       \
    WalkRows(im, im, w, h, ch, ShiftLeft{c});                                                              \
  }                                                                                                        \
  [[maybe_unused]] TARGET void ShiftRightUshort##SUFFIX(uint16_t* im, uint32_t w, uint32_t h, uint32_t ch, \
                                                        unsigned c) {                                      \
    WalkRows(im, im, w, h, ch, ShiftRight{c});                                                             \
  }

// The empty TARGET leaves this build at the base instruction set. Each expansion defines all six
// loops, including some that no table below names, hence the maybe_unused marks.
BCAM_LOOPS(Plain, )
#if BCAM_VECTOR_KERNELS
BCAM_LOOPS(Sse, BCAM_TARGET("sse4.1"))
BCAM_LOOPS(Ssse3, BCAM_TARGET("ssse3"))
BCAM_LOOPS(Avx2, BCAM_TARGET("avx2"))
#endif
#undef BCAM_LOOPS

uint16_t UshortMax(uint8_t depth) { return uint16_t(DepthMax<uint16_t>(depth)); }

using InPlace8 = void (*)(uint8_t*, uint32_t, uint32_t, uint32_t);
using InPlace16 = void (*)(uint16_t*, uint32_t, uint32_t, uint32_t, uint16_t);
using Shift16 = void (*)(uint16_t*, uint32_t, uint32_t, uint32_t, unsigned);
using Reduce = void (*)(const uint16_t*, uint8_t*, uint32_t, uint32_t, uint32_t, unsigned);

// The builds of each loop. SSE2 is always there; the SSE4.1 build of a loop
// stands for it only on processors that have SSE4.1, and the reduction has
// an SSSE3 build instead.
constexpr KernelTable<InPlace8> kNegativeByte =
    BCAM_BUILDS(NegativeBytePlain, nullptr, NegativeByteSse, NegativeByteAvx2);
// With no SSSE3 entry, Pick falls through to the plain build when the active set is Ssse3.
constexpr KernelTable<InPlace16> kNegativeUshort =
    BCAM_BUILDS(NegativeUshortPlain, nullptr, NegativeUshortSse, NegativeUshortAvx2);
// The empty SSE4.1 entry makes Pick fall through to the SSSE3 build when the active set is Sse41.
constexpr KernelTable<Reduce> kUshortToByte =
    BCAM_BUILDS(UshortToBytePlain, UshortToByteSsse3, nullptr, UshortToByteAvx2);
constexpr KernelTable<InPlace16> kClampDepth =
    BCAM_BUILDS(ClampDepthUshortPlain, nullptr, ClampDepthUshortSse, ClampDepthUshortAvx2);
// Shares its type with kShiftRight, so ShiftUshort can choose between the two tables in one
// expression.
constexpr KernelTable<Shift16> kShiftLeft =
    BCAM_BUILDS(ShiftLeftUshortPlain, nullptr, ShiftLeftUshortSse, ShiftLeftUshortAvx2);
constexpr KernelTable<Shift16> kShiftRight =
    BCAM_BUILDS(ShiftRightUshortPlain, nullptr, ShiftRightUshortSse, ShiftRightUshortAvx2);

}  // namespace

void NegativeByte(uint8_t* image, uint32_t width, uint32_t height, uint32_t channels, bool useVector) {
  kNegativeByte.Pick(useVector)(image, width, height, channels);
}

// Subtracts from the largest value of the depth, 4095 for depth 12. Depth must be at most 16,
// since DepthMax shifts by 16 - depth.
void NegativeUshort(uint16_t* image, uint32_t width, uint32_t height, uint32_t channels, uint8_t depth,
                    bool useVector) {
  kNegativeUshort.Pick(useVector)(image, width, height, channels, UshortMax(depth));
}

// Keeps the top 8 bits of the depth: depth 12 shifts by 4, so 2048 becomes 128. At depth 8 or less
// nothing is shifted and the low byte is taken as it is.
void UshortToByte(const uint16_t* source, uint8_t* dest, uint32_t width, uint32_t height, uint32_t channels,
                  uint8_t depth, bool useVector) {
  kUshortToByte.Pick(useVector)(source, dest, width, height, channels, depth > 8 ? depth - 8u : 0u);
}

void ClampDepthUshort(uint16_t* image, uint32_t width, uint32_t height, uint32_t channels, uint8_t depth,
                      bool useVector) {
  // A 16-bit sample cannot exceed a depth of 16 or more, and returning here also keeps the shift
  // count in DepthMax from going below zero.
  if (depth >= 16) return;
  kClampDepth.Pick(useVector)(image, width, height, channels, UshortMax(depth));
}

// Positive counts shift left, negative ones right, and zero leaves the image untouched. No depth
// is applied, so a left shift can carry samples above the image's nominal maximum;
// ClampDepthUshort is the separate step that limits them.
void ShiftUshort(uint16_t* image, uint32_t width, uint32_t height, uint32_t channels, int16_t count, bool useVector) {
  if (count == 0) return;
  const bool left = count > 0;
  // A magnitude of 16 or more shifts every bit out: a right shift by 16 of
  // the widened sample gives 0, the same as a left shift by 16 or more.
  const unsigned magnitude = left ? unsigned(count) : unsigned(-int32_t(count));
  // Capping at 16 keeps the count below the width of int, where a shift would be undefined. A
  // count of -3 gives c = 3 and turns 1000 into 125; a count of 20 gives c = 16, takes the
  // right-shift table despite its sign and clears each sample.
  const unsigned c = magnitude < 16 ? magnitude : 16;
  (left && c < 16 ? kShiftLeft : kShiftRight).Pick(useVector)(image, width, height, channels, c);
}

}  // namespace bcam
