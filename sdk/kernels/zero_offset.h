// Zero-offset subtraction on raw frames: every sample minus the offset,
// wrapping modulo the sample range (no saturation). Rows are padded to 4
// bytes: 8-bit rows hold the width rounded up to a multiple of 4 samples,
// 16-bit rows the width rounded up to an even number. The vector paths and
// the plain path give the same bytes.
#pragma once

#include <cstdint>

namespace bcam {

enum class ZeroOffsetPath : uint8_t { Plain, Sse, Avx2 };

// The path the process may use now: the vector kernels switch of the log
// flags and the processor's features (plain elsewhere).
ZeroOffsetPath ChooseZeroOffsetPath();

void SubOffsetByte(uint8_t* samples, uint32_t width, uint32_t height, uint8_t offset, ZeroOffsetPath path);
void SubOffsetUshort(uint16_t* samples, uint32_t width, uint32_t height, uint16_t offset, ZeroOffsetPath path);

}  // namespace bcam
