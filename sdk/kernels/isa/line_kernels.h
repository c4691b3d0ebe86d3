// Line kernels of the output stage and the raw input: negative, 16-bit to
// 8-bit reduction, the depth clamp and the sample shift. Images have rows of
// width x channels samples padded to 4 bytes; the padding is never touched.
// useVector is the caller's permission to run a vector build; with it the
// widest build the processor runs is chosen (kernels/isa/instruction_set.h).
// Every build gives exactly the samples of the plain loop.
#pragma once

#include <cstdint>

namespace bcam {

// x becomes 255 - x.
void NegativeByte(uint8_t* image, uint32_t width, uint32_t height, uint32_t channels, bool useVector);
// x becomes (depth maximum - x) modulo 65536.
void NegativeUshort(uint16_t* image, uint32_t width, uint32_t height, uint32_t channels, uint8_t depth, bool useVector);
// dest = low 8 bits of (source >> (depth - 8)); source rows padded as 16-bit
// rows, destination rows as 8-bit rows.
void UshortToByte(const uint16_t* source, uint8_t* dest, uint32_t width, uint32_t height, uint32_t channels,
                  uint8_t depth, bool useVector);
// x becomes min(x, depth maximum); nothing at depth 16.
void ClampDepthUshort(uint16_t* image, uint32_t width, uint32_t height, uint32_t channels, uint8_t depth,
                      bool useVector);
// x becomes x << count for a positive count (keeping 16 bits), x >> -count
// for a negative one; a magnitude of 16 or more clears every sample, 0
// changes nothing.
void ShiftUshort(uint16_t* image, uint32_t width, uint32_t height, uint32_t channels, int16_t count, bool useVector);

}  // namespace bcam
