// One loop per operation, written for the vectoriser and compiled for the
// base instruction set and, on x86-64, for SSE4.1 and AVX2 (SSE2 is always
// there; the SSE4.1 build stands for it on processors that have SSE4.1).
#include "kernels/isa/run_kernels.h"

#include <cstddef>

#include "kernels/isa/image_rows.h"
#include "kernels/isa/kernel_build.h"

namespace bcam {
namespace {

// The test comes before the subtraction because the samples are unsigned: x = 12, d = 10 gives 2,
// while x = 10, d = 12 would wrap to a bright value and gives 0 instead. The __restrict pointers
// promise that image and dark frame do not overlap; the vectoriser relies on it.
template <typename T>
BCAM_INLINE void SubDarkRun(size_t n, T* __restrict x, const T* __restrict d) {
  for (size_t i = 0; i < n; ++i) x[i] = d[i] < x[i] ? T(x[i] - d[i]) : T(0);
}

// Each sample has its own gain, so g must hold n entries. With a gain of 6144 (1.5) a sample of
// 200 gives 1228800 >> 12 = 300, which an 8-bit limit cuts to 255.
template <typename T>
BCAM_INLINE void FfcRun(size_t n, T* __restrict x, const uint32_t* __restrict g, uint32_t max) {
  for (size_t i = 0; i < n; ++i) {
    // The product keeps only its low 32 bits. A full-scale 16-bit sample of 65535 fits with gains
    // up to 65537, just over 16.0; above that it wraps before the limit is applied.
    const uint32_t v = (uint32_t(x[i]) * g[i]) >> 12;
    x[i] = T(v < max ? v : max);
  }
}

// Same guard against wrapping as SubDarkRun, but with one level for the whole run. A level of 0
// leaves every sample as it was.
template <typename T>
BCAM_INLINE void SubBlackRun(size_t n, T* __restrict x, T b) {
  for (size_t i = 0; i < n; ++i) x[i] = b < x[i] ? T(x[i] - b) : T(0);
}

// T appears in no parameter, so callers have to name it. With s = 100, b = 90, a = 64, t = 5 the
// difference is 10, 640 >> 7 = 5 and the result is 105. All steps are signed because both the
// difference and the sum can fall below 0.
template <typename T>
BCAM_INLINE int32_t UsmSample(int32_t s, int32_t b, int32_t a, int32_t t, int32_t max) {
  const int32_t d = s - b;
  const int32_t mag = d < 0 ? -d : d;
  // The comparison is strict, so a difference equal to the threshold leaves the sample alone. The
  // shift rounds down, not towards zero: a = 64, d = -3 gives -192 >> 7 = -2. For 16-bit samples a
  // * d stays within 32 bits while the amount's magnitude is at most 32768.
  int32_t v = mag > t ? s + ((a * d) >> 7) : s;
  v = v < 0 ? 0 : v;
  return v > max ? max : v;
}

// Walks row by row so that the padding between rows is neither read nor written. dst must not
// overlap src or blur, as the row pointers are __restrict.
template <typename T>
BCAM_INLINE void UsmRows(const T* src, const T* blur, T* dst, uint32_t w, uint32_t h, uint32_t ch, int32_t a, int32_t t,
                         int32_t max) {
  // Counted in samples, not bytes, since it is added to typed pointers.
  const size_t stride = PaddedRowSamples<T>(w, ch);
  for (uint32_t y = 0; y < h; ++y) {
    const T* __restrict s = src + stride * y;
    const T* __restrict b = blur + stride * y;
    T* __restrict d = dst + stride * y;
    // Four-sample pixels need their own loop because the fourth place must not be written: pixel 2
    // writes samples 8, 9 and 10 and skips 11. With other channel counts the row is one flat run.
    if (ch == 4) {
      for (uint32_t x = 0; x < w; ++x)
        for (unsigned c = 0; c < 3; ++c) {
          const size_t i = size_t(x) * 4 + c;
          d[i] = T(UsmSample<T>(s[i], b[i], a, t, max));
        }
    } else {
      const size_t n = size_t(w) * ch;
      for (size_t i = 0; i < n; ++i) d[i] = T(UsmSample<T>(s[i], b[i], a, t, max));
    }
  }
}

// Gives each loop template a plain function per sample type and build, whose address can go into a
// table. The templates are force-inlined so that their bodies are compiled under the TARGET of the
// function around them; as separate functions they would be compiled for the base instruction set.
#define BCAM_RUN_LOOPS(SUFFIX, TARGET)                                                                              \
  [[maybe_unused]] TARGET void SubDark8##SUFFIX(size_t n, uint8_t* x, const uint8_t* d) { SubDarkRun(n, x, d); }    \
  [[maybe_unused]] TARGET void SubDark16##SUFFIX(size_t n, uint16_t* x, const uint16_t* d) { SubDarkRun(n, x, d); } \
  [[maybe_unused]] TARGET void Ffc8##SUFFIX(size_t n, uint8_t* x, const uint32_t* g, uint32_t m) {                  \
    FfcRun(n, x, g, m);                                                                                             \
  }                                                                                                                 \
  [[maybe_unused]] TARGET void Ffc16##SUFFIX(size_t n, uint16_t* x, const uint32_t* g, uint32_t m) {                \
    FfcRun(n, x, g, m);                                                                                             \
  }                                                                                                                 \
  [[maybe_unused]] TARGET void SubBlack8##SUFFIX(size_t n, uint8_t* x, uint8_t b) { SubBlackRun(n, x, b); }         \
  [[maybe_unused]] TARGET void SubBlack16##SUFFIX(size_t n, uint16_t* x, uint16_t b) { SubBlackRun(n, x, b); }      \
  [[maybe_unused]] TARGET void Usm8##SUFFIX(const uint8_t* s, const uint8_t* b, uint8_t* d, uint32_t w, uint32_t h, \
                                            uint32_t ch, int32_t a, int32_t t, int32_t m) {                         \
    UsmRows(s, b, d, w, h, ch, a, t, m);                                                                            \
  }                                                                                                                 \
  [[maybe_unused]] TARGET void Usm16##SUFFIX(const uint16_t* s, const uint16_t* b, uint16_t* d, uint32_t w,         \
                                             uint32_t h, uint32_t ch, int32_t a, int32_t t, int32_t m) {            \
    UsmRows(s, b, d, w, h, ch, a, t, m);                                                                            \
  }

// The empty second argument adds no target attribute, so this build uses the base instruction set.
BCAM_RUN_LOOPS(Plain, )
#if BCAM_VECTOR_KERNELS
BCAM_RUN_LOOPS(Sse, BCAM_TARGET("sse4.1"))
BCAM_RUN_LOOPS(Avx2, BCAM_TARGET("avx2"))
#endif
#undef BCAM_RUN_LOOPS

template <typename T>
using DarkFn = void (*)(size_t, T*, const T*);
template <typename T>
using FfcFn = void (*)(size_t, T*, const uint32_t*, uint32_t);
template <typename T>
using BlackFn = void (*)(size_t, T*, T);
template <typename T>
using UsmFn = void (*)(const T*, const T*, T*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t);

// The dark and 16-bit black kernels have vector builds only (their entries
// decline otherwise); the others fall back to their plain build.
constexpr KernelTable<DarkFn<uint8_t>> kDark8 = BCAM_BUILDS(nullptr, nullptr, SubDark8Sse, SubDark8Avx2);
constexpr KernelTable<DarkFn<uint16_t>> kDark16 = BCAM_BUILDS(nullptr, nullptr, SubDark16Sse, SubDark16Avx2);
// FfcApplyByte calls the picked pointer without a null test, so the plain entry has to stay
// filled. The same holds for kFfc16, kBlack8, kUsm8 and kUsm16.
constexpr KernelTable<FfcFn<uint8_t>> kFfc8 = BCAM_BUILDS(Ffc8Plain, nullptr, Ffc8Sse, Ffc8Avx2);
constexpr KernelTable<FfcFn<uint16_t>> kFfc16 = BCAM_BUILDS(Ffc16Plain, nullptr, Ffc16Sse, Ffc16Avx2);
constexpr KernelTable<BlackFn<uint8_t>> kBlack8 = BCAM_BUILDS(SubBlack8Plain, nullptr, SubBlack8Sse, SubBlack8Avx2);
constexpr KernelTable<BlackFn<uint16_t>> kBlack16 = BCAM_BUILDS(nullptr, nullptr, SubBlack16Sse, SubBlack16Avx2);
constexpr KernelTable<UsmFn<uint8_t>> kUsm8 = BCAM_BUILDS(Usm8Plain, nullptr, Usm8Sse, Usm8Avx2);
constexpr KernelTable<UsmFn<uint16_t>> kUsm16 = BCAM_BUILDS(Usm16Plain, nullptr, Usm16Sse, Usm16Avx2);

// The width is widened before the multiplication: 70000 x 70000 is 4900000000 samples, more than
// 32 bits hold.
size_t Run(uint32_t w, uint32_t h) { return size_t(w) * h; }

// The vector width of the build a table gives: 32 bytes for AVX2, 16 for SSE.
template <class Fn>
size_t VectorBytes(const KernelTable<Fn>& table, Fn picked) {
  // The null test matters where the table has no AVX2 entry: a null pick would otherwise equal it
  // and count as 32 bytes wide.
  return picked != nullptr && picked == table.avx2 ? 32 : 16;
}

// Compares remainders and does not ask for alignment itself. With 16 bytes, addresses ending in
// 0x04 and 0x14 match, while 0x04 and 0x08 do not.
template <typename T>
bool SameOffset(const T* a, const T* b, size_t bytes) {
  return (reinterpret_cast<uintptr_t>(a) % bytes) == (reinterpret_cast<uintptr_t>(b) % bytes);
}

}  // namespace

bool SubDarkByteSimd(uint32_t w, uint32_t h, uint8_t* image, const uint8_t* dark, bool useVector) {
  const auto fn = kDark8.Pick(useVector);
  // The null test comes first, so the width is worked out only for a build that exists. Returning
  // here leaves the image unwritten, and the caller can still run another loop over the whole
  // frame.
  if (fn == nullptr || !SameOffset(image, dark, VectorBytes(kDark8, fn))) return false;
  fn(Run(w, h), image, dark);
  return true;
}

bool SubDarkUshortSimd(uint32_t w, uint32_t h, uint16_t* image, const uint16_t* dark, bool useVector) {
  const auto fn = kDark16.Pick(useVector);
  if (fn == nullptr || !SameOffset(image, dark, VectorBytes(kDark16, fn))) return false;
  fn(Run(w, h), image, dark);
  return true;
}

void DfcSubtractByte(uint32_t w, uint32_t h, uint8_t* image, const uint8_t* dark, bool useVector) {
  // A declined call has changed nothing, so the plain loop starts from the original samples and
  // the dark frame is subtracted exactly once.
  if (!SubDarkByteSimd(w, h, image, dark, useVector)) SubDarkRun(Run(w, h), image, dark);
}

void DfcSubtractUshort(uint32_t w, uint32_t h, uint16_t* image, const uint16_t* dark, bool useVector) {
  if (!SubDarkUshortSimd(w, h, image, dark, useVector)) SubDarkRun(Run(w, h), image, dark);
}

void FfcApplyByte(uint32_t w, uint32_t h, uint8_t* image, const uint32_t* gain, bool useVector) {
  kFfc8.Pick(useVector)(Run(w, h), image, gain, 255);
}

void FfcApplyUshort(uint32_t w, uint32_t h, uint16_t* image, const uint32_t* gain, uint8_t depth, bool useVector) {
  // Depths above 16 count as 16, which keeps the limit within a 16-bit sample.
  kFfc16.Pick(useVector)(Run(w, h), image, gain, DepthMax<uint16_t>(depth > 16 ? 16 : depth));
}

void SubBlackByteSimd(uint32_t w, uint32_t h, uint8_t* image, uint16_t level, bool useVector) {
  // Only the low byte counts: a level of 260 subtracts 4.
  kBlack8.Pick(useVector)(Run(w, h), image, uint8_t(level & 0xFF));
}

bool SubBlackUshortSimd(uint32_t w, uint32_t h, uint16_t* image, uint16_t level, bool useVector) {
  const auto fn = kBlack16.Pick(useVector);
  // No plain build is entered in kBlack16, so a null pick is an expected outcome here and not an
  // error.
  if (fn == nullptr) return false;
  fn(Run(w, h), image, level);
  return true;
}

void UsmByte(const uint8_t* s, const uint8_t* b, uint8_t* d, uint32_t w, uint32_t h, uint32_t ch, int32_t amount,
             int32_t threshold, bool useVector) {
  kUsm8.Pick(useVector)(s, b, d, w, h, ch, amount, threshold, 255);
}

void UsmUshort(const uint16_t* s, const uint16_t* b, uint16_t* d, uint32_t w, uint32_t h, uint32_t ch, int32_t amount,
               int32_t threshold, uint8_t depth, bool useVector) {
  // The limit is passed as signed to match the clamp in UsmSample, which has to see negative sums
  // before it narrows them.
  kUsm16.Pick(useVector)(s, b, d, w, h, ch, amount, threshold, int32_t(DepthMax<uint16_t>(depth > 16 ? 16 : depth)));
}

}  // namespace bcam
