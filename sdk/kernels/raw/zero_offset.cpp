// One loop per sample width, written for the vectoriser and compiled for the
// base instruction set and, on x86-64, for SSE4.1 and AVX2.
#include "kernels/raw/zero_offset.h"

#include <cstddef>

#include "kernels/isa/kernel_build.h"

namespace bcam {
namespace {

template <typename T>
BCAM_INLINE void SubRows(T* samples, size_t rowSamples, uint32_t height, T offset) {
  const size_t n = rowSamples * height;  // padding samples wrap too; nothing reads them
  T* __restrict p = samples;
  for (size_t i = 0; i < n; ++i) p[i] = T(p[i] - offset);
}

void SubPlain8(uint8_t* s, size_t row, uint32_t h, uint8_t o) { SubRows(s, row, h, o); }
void SubPlain16(uint16_t* s, size_t row, uint32_t h, uint16_t o) { SubRows(s, row, h, o); }
#if BCAM_VECTOR_KERNELS
BCAM_TARGET("sse4.1") void SubSse8(uint8_t* s, size_t row, uint32_t h, uint8_t o) { SubRows(s, row, h, o); }
BCAM_TARGET("sse4.1") void SubSse16(uint16_t* s, size_t row, uint32_t h, uint16_t o) { SubRows(s, row, h, o); }
BCAM_TARGET("avx2") void SubAvx8(uint8_t* s, size_t row, uint32_t h, uint8_t o) { SubRows(s, row, h, o); }
BCAM_TARGET("avx2") void SubAvx16(uint16_t* s, size_t row, uint32_t h, uint16_t o) { SubRows(s, row, h, o); }
#endif

template <typename T>
using SubFn = void (*)(T*, size_t, uint32_t, T);

// SSE2 is always there; the SSE4.1 build stands for it on processors that
// have SSE4.1.
constexpr KernelTable<SubFn<uint8_t>> kByte = BCAM_BUILDS(SubPlain8, nullptr, SubSse8, SubAvx8);
constexpr KernelTable<SubFn<uint16_t>> kUshort = BCAM_BUILDS(SubPlain16, nullptr, SubSse16, SubAvx16);

}  // namespace

// 8-bit rows hold the width rounded up to 4 samples, 16-bit rows to 2.
void SubOffsetByte(uint8_t* samples, uint32_t width, uint32_t height, uint8_t offset, bool useVector) {
  kByte.Pick(useVector)(samples, (size_t(width) + 3) & ~size_t(3), height, offset);
}

void SubOffsetUshort(uint16_t* samples, uint32_t width, uint32_t height, uint16_t offset, bool useVector) {
  kUshort.Pick(useVector)(samples, (size_t(width) + 1) & ~size_t(1), height, offset);
}

}  // namespace bcam
