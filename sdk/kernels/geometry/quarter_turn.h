// Quarter turns of an image from one buffer into another: with `ccw` (the
// output stage's 90 degrees) source pixel (x, y) goes to row width-1-x,
// column y; else (270 degrees) to row x, column height-1-y. Rows are padded
// to 4 bytes on both sides (the destination's for a row of height pixels);
// the destination's padding is not written. Source and destination must not
// overlap.
//
// The plain build copies in tiles that stay in the cache; on x86-64 the
// SSSE3 and AVX2 builds of the 8-bit images of 3 and 4 samples turn blocks
// of 4 x 4 pixels in vector registers (the same bytes). useVector: the
// caller's permission to run them.
#pragma once

#include <cstdint>

namespace bcam {

void QuarterTurn8(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height, uint32_t channels, bool ccw,
                  bool useVector);
void QuarterTurn16(const uint16_t* src, uint16_t* dst, uint32_t width, uint32_t height, uint32_t channels, bool ccw,
                   bool useVector);

}  // namespace bcam
