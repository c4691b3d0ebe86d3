// One loop per operation, written for the vectoriser and compiled three
// times on x86-64: for the base instruction set, for SSE4.1 (SSSE3 for the
// reduction) and for AVX2. The row walk treats a frame without row padding as
// one run and otherwise each row as a run of width x channels samples.
#include "kernels/line_kernels.h"
#include "kernels/cpu_features.h"
#include "kernels/image_rows.h"
#include "kernels/vector_build.h"

#include <cstddef>

namespace bcam {
namespace {

// Applies op to each sample of an image and leaves row padding alone. op is passed as an object
// and not as a function pointer, so its body can be inlined into the loop and vectorised under the
// instruction set of the calling build.
template <typename Op, typename S, typename D>
BCAM_INLINE void WalkRows(const S* src, D* dst, uint32_t width, uint32_t height, uint32_t channels, Op op) {
  // Widened before multiplying, so that neither the row length nor the run length below is
  // computed in 32 bits.
  const size_t n = size_t(width) * channels;
  // The two strides differ when the sample sizes do: 5 mono pixels take 6 samples in a padded
  // 16-bit row but 8 in an 8-bit one.
  const size_t srcRow = PaddedRowSamples<S>(width, channels), dstRow = PaddedRowSamples<D>(width, channels);
  size_t run = n, rows = height;
  // Both images must be free of padding before rows are joined. With 6 mono pixels the 16-bit row
  // is full, but the 8-bit row has 2 padding bytes, so the walk stays row by row; with 8 pixels
  // both are full and the frame is one run. A height of 0 gives an empty run.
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
// A sample above max wraps instead of stopping at 0: with max = 4095, 4096 becomes 65535.
struct NegUshort {
  uint16_t max;
  BCAM_INLINE uint16_t operator()(uint16_t x) const { return uint16_t(max - x); }
};
// Keeps the low 8 bits and does not saturate. With a shift of 4, 4095 gives 255, but 4096 gives
// 256, which is stored as 0.
struct ToByte {
  unsigned shift;
  BCAM_INLINE uint8_t operator()(uint16_t x) const { return uint8_t(x >> shift); }
};
struct Clamp {
  uint16_t max;
  BCAM_INLINE uint16_t operator()(uint16_t x) const { return x < max ? x : max; }
};
// The sample is widened to int before the shift, and the cast then drops what left the 16 bits:
// 0x1234 << 4 is stored as 0x2340. count must stay below 16, because 65535 << 16 no longer fits in
// an int; ShiftUshort sees to that.
struct ShiftLeft {
  unsigned count;
  BCAM_INLINE uint16_t operator()(uint16_t x) const { return uint16_t(x << count); }
};
// A count of 16 is valid here, as the shift works on the widened sample, and gives 0 for every
// input. ShiftUshort uses this to clear a frame.
struct ShiftRight {
  unsigned count;
  BCAM_INLINE uint16_t operator()(uint16_t x) const { return uint16_t(x >> count); }
};

// The three builds of every loop: Plain, Sse (SSE4.1 or SSSE3) and Avx2.
#define BCAM_LOOPS(SUFFIX, TARGET)                                                                          \
  [[maybe_unused]] TARGET void NegativeByte##SUFFIX(uint8_t* im, uint32_t w, uint32_t h, uint32_t ch) {                    \
    WalkRows(im, im, w, h, ch, NegByte{});                                                                \
  }                                                                                                       \
  [[maybe_unused]] TARGET void NegativeUshort##SUFFIX(uint16_t* im, uint32_t w, uint32_t h, uint32_t ch, uint16_t max) {   \
    WalkRows(im, im, w, h, ch, NegUshort{max});                                                           \
  }                                                                                                       \
  [[maybe_unused]] TARGET void UshortToByte##SUFFIX(const uint16_t* s, uint8_t* d, uint32_t w, uint32_t h, uint32_t ch,    \
                                   unsigned shift) {                                                      \
    WalkRows(s, d, w, h, ch, ToByte{shift});                                                              \
  }                                                                                                       \
  [[maybe_unused]] TARGET void ClampDepthUshort##SUFFIX(uint16_t* im, uint32_t w, uint32_t h, uint32_t ch, uint16_t max) { \
    WalkRows(im, im, w, h, ch, Clamp{max});                                                               \
  }                                                                                                       \
  [[maybe_unused]] TARGET void ShiftLeftUshort##SUFFIX(uint16_t* im, uint32_t w, uint32_t h, uint32_t ch, unsigned c) {    \
    WalkRows(im, im, w, h, ch, ShiftLeft{c});                                                             \
  }                                                                                                       \
  [[maybe_unused]] TARGET void ShiftRightUshort##SUFFIX(uint16_t* im, uint32_t w, uint32_t h, uint32_t ch, unsigned c) {   \
    WalkRows(im, im, w, h, ch, ShiftRight{c});                                                            \
  }

BCAM_LOOPS(Plain, )
#if BCAM_VECTOR_KERNELS
BCAM_LOOPS(Sse, BCAM_TARGET("sse4.1"))
BCAM_LOOPS(Ssse3, BCAM_TARGET("ssse3"))
BCAM_LOOPS(Avx2, BCAM_TARGET("avx2"))
#endif
#undef BCAM_LOOPS

uint16_t UshortMax(uint8_t depth) { return uint16_t(DepthMax<uint16_t>(depth)); }

}  // namespace

void NegativeByte(uint8_t* image, uint32_t width, uint32_t height, uint32_t channels, bool useVector) {
#if BCAM_VECTOR_KERNELS
  // SSE2 is always there; the SSE4.1 build of the loop stands for it only on
  // processors that have it.
  if (useVector && CpuAvx2) return NegativeByteAvx2(image, width, height, channels);
  if (useVector && CpuSse41) return NegativeByteSse(image, width, height, channels);
#endif
  // Reached without permission or when the processor has neither set; on other platforms it is the
  // only path.
  NegativeBytePlain(image, width, height, channels);
}

void NegativeUshort(uint16_t* image, uint32_t width, uint32_t height, uint32_t channels, uint8_t depth,
                    bool useVector) {
  // At depth 12 the maximum is 4095, so 0 becomes 4095 and 100 becomes 3995.
  const uint16_t max = UshortMax(depth);
#if BCAM_VECTOR_KERNELS
  // AVX2 is tested first because processors with it also have SSE4.1; in the other order the wider
  // build would never be reached.
  if (useVector && CpuAvx2) return NegativeUshortAvx2(image, width, height, channels, max);
  if (useVector && CpuSse41) return NegativeUshortSse(image, width, height, channels, max);
#endif
  NegativeUshortPlain(image, width, height, channels, max);
}

// Returns true once the whole image is converted and false with dest unwritten. It looks only at
// the processor, so the caller's permission has to be checked beforehand, as UshortToByte does.
bool UshortToByteSimd(const uint16_t* source, uint8_t* dest, uint32_t width, uint32_t height, uint32_t channels,
                      uint8_t depth) {
#if BCAM_VECTOR_KERNELS
  // Depths of 8 and below use a shift of 0, since the unsigned difference would otherwise wrap to
  // a huge count. Depth 10 gives 2, which takes 1023 to 255.
  const unsigned shift = depth > 8 ? depth - 8u : 0u;
  // The comma runs the kernel, which returns nothing, and then yields true as the result.
  if (CpuAvx2) return UshortToByteAvx2(source, dest, width, height, channels, shift), true;
  if (CpuSsse3) return UshortToByteSsse3(source, dest, width, height, channels, shift), true;
#endif
  return false;
}

void UshortToByte(const uint16_t* source, uint8_t* dest, uint32_t width, uint32_t height, uint32_t channels,
                  uint8_t depth, bool useVector) {
  if (useVector && UshortToByteSimd(source, dest, width, height, channels, depth)) return;
  // The shift must follow the same formula as in UshortToByteSimd, or the result would depend on
  // the processor.
  UshortToBytePlain(source, dest, width, height, channels, depth > 8 ? depth - 8u : 0u);
}

void ClampDepthUshort(uint16_t* image, uint32_t width, uint32_t height, uint32_t channels, uint8_t depth) {
  // At 16 bits no sample can exceed the maximum, so the pass over the image is saved.
  if (depth >= 16) return;
  const uint16_t max = UshortMax(depth);
#if BCAM_VECTOR_KERNELS
  if (CpuAvx2) return ClampDepthUshortAvx2(image, width, height, channels, max);
  if (CpuSse41) return ClampDepthUshortSse(image, width, height, channels, max);
#endif
  ClampDepthUshortPlain(image, width, height, channels, max);
}

void ShiftUshort(uint16_t* image, uint32_t width, uint32_t height, uint32_t channels, int16_t count,
                 bool useVector) {
  if (count == 0) return;
  const bool left = count > 0;
  // A magnitude of 16 or more shifts every bit out: a right shift by 16 of
  // the widened sample gives 0, the same as a left shift by 16 or more.
  const unsigned magnitude = left ? unsigned(count) : unsigned(-int32_t(count));
  // The count was widened before it was negated, so -32768 gives 32768 and not an overflow. The
  // cap is needed because shifting a 32-bit value by 32 or more is undefined.
  const unsigned c = magnitude < 16 ? magnitude : 16;
  // A count of 3 shifts left by 3 and -3 right by 3. A count of 20 is capped to 16 and goes to the
  // right shift, which clears the samples; the left shift could not take 16.
  auto run = left && c < 16 ? ShiftLeftUshortPlain : ShiftRightUshortPlain;
#if BCAM_VECTOR_KERNELS
  // SSE2 is always there; the SSE4.1 build stands for it on processors that have it.
  if (useVector && CpuAvx2) run = left && c < 16 ? ShiftLeftUshortAvx2 : ShiftRightUshortAvx2;
  else if (useVector && CpuSse41) run = left && c < 16 ? ShiftLeftUshortSse : ShiftRightUshortSse;
#endif
  run(image, width, height, channels, c);
}

}  // namespace bcam
