// Zero-offset subtraction on raw frames: every sample minus the offset,
// wrapping modulo the sample range (no saturation). Rows are padded to 4
// bytes: 8-bit rows hold the width rounded up to a multiple of 4 samples,
// 16-bit rows the width rounded up to an even number. useVector is the
// caller's permission to run the SSE4.1 or AVX2 build where the processor
// has it (kernels/isa/instruction_set.h); every build gives the same bytes.
#pragma once

#include <cstdint>

namespace bcam {

void SubOffsetByte(uint8_t* samples, uint32_t width, uint32_t height, uint8_t offset, bool useVector);
void SubOffsetUshort(uint16_t* samples, uint32_t width, uint32_t height, uint16_t offset, bool useVector);

}  // namespace bcam
