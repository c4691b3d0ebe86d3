// One loop per sample width, written for the vectoriser and compiled for the
// base instruction set and, on x86-64, for SSE4.1 and AVX2.
#include "camera/stream/pl_base_zero_offset.h"

#include <cstddef>

#include "foundation/log.h"
#include "kernels/cpu_features.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define BCAM_ZERO_OFFSET_VECTOR 1
#define BCAM_TARGET(t) __attribute__((target(t)))
#endif

namespace bcam {
namespace {

template <typename T>
inline __attribute__((always_inline)) void SubRows(T* samples, size_t rowSamples, uint32_t height, T offset) {
  const size_t n = rowSamples * height;  // padding samples wrap too; nothing reads them
  T* __restrict p = samples;
  for (size_t i = 0; i < n; ++i) p[i] = T(p[i] - offset);
}

void SubPlain8(uint8_t* s, size_t row, uint32_t h, uint8_t o) { SubRows(s, row, h, o); }
void SubPlain16(uint16_t* s, size_t row, uint32_t h, uint16_t o) { SubRows(s, row, h, o); }
#if BCAM_ZERO_OFFSET_VECTOR
BCAM_TARGET("sse4.1") void SubSse8(uint8_t* s, size_t row, uint32_t h, uint8_t o) { SubRows(s, row, h, o); }
BCAM_TARGET("sse4.1") void SubSse16(uint16_t* s, size_t row, uint32_t h, uint16_t o) { SubRows(s, row, h, o); }
BCAM_TARGET("avx2") void SubAvx8(uint8_t* s, size_t row, uint32_t h, uint8_t o) { SubRows(s, row, h, o); }
BCAM_TARGET("avx2") void SubAvx16(uint16_t* s, size_t row, uint32_t h, uint16_t o) { SubRows(s, row, h, o); }
#endif

}  // namespace

ZeroOffsetPath ChooseZeroOffsetPath() {
#if BCAM_ZERO_OFFSET_VECTOR
  if ((LogFlags & LOG_SIMD) != 0) {
    if (CpuAvx2) return ZeroOffsetPath::Avx2;
    if (CpuSse41) return ZeroOffsetPath::Sse;
  }
#endif
  return ZeroOffsetPath::Plain;
}

namespace {

// The three compiled forms of one sample width, chosen by path.
template <typename T>
struct SubForms {
  void (*plain)(T*, size_t, uint32_t, T);
  void (*sse)(T*, size_t, uint32_t, T);
  void (*avx2)(T*, size_t, uint32_t, T);
};

template <typename T>
void Dispatch(const SubForms<T>& f, T* samples, size_t row, uint32_t height, T offset, ZeroOffsetPath path) {
  if (path == ZeroOffsetPath::Avx2 && f.avx2 != nullptr) return f.avx2(samples, row, height, offset);
  if (path == ZeroOffsetPath::Sse && f.sse != nullptr) return f.sse(samples, row, height, offset);
  f.plain(samples, row, height, offset);
}

#if BCAM_ZERO_OFFSET_VECTOR
constexpr SubForms<uint8_t> kByteForms{SubPlain8, SubSse8, SubAvx8};
constexpr SubForms<uint16_t> kUshortForms{SubPlain16, SubSse16, SubAvx16};
#else
constexpr SubForms<uint8_t> kByteForms{SubPlain8, nullptr, nullptr};
constexpr SubForms<uint16_t> kUshortForms{SubPlain16, nullptr, nullptr};
#endif

}  // namespace

// 8-bit rows hold the width rounded up to 4 samples, 16-bit rows to 2.
void SubOffsetByte(uint8_t* samples, uint32_t width, uint32_t height, uint8_t offset, ZeroOffsetPath path) {
  Dispatch(kByteForms, samples, (size_t(width) + 3) & ~size_t(3), height, offset, path);
}

void SubOffsetUshort(uint16_t* samples, uint32_t width, uint32_t height, uint16_t offset, ZeroOffsetPath path) {
  Dispatch(kUshortForms, samples, (size_t(width) + 1) & ~size_t(1), height, offset, path);
}

}  // namespace bcam
