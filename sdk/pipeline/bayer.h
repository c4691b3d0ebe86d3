// Bayer pattern codes and the channel table of the pipeline.
//
// A pattern code (0..3) names the colours of the 2 x 2 cell whose top-left
// site is the first sample of a frame, row 0 first in memory:
//   0  G R / B G     1  R G / G B     2  B G / G R     3  G B / R G
// Bit 0 of the code is the column phase, bit 1 the row phase. Codes 4 and
// above name a monochrome frame.
#pragma once

#include <cstdint>

#include "kernels/bayer.h"  // BayerFourCC, BuildBayerChannelTable

namespace bcam {

// The code of the 2 x 2 cell that starts at column `left`, row `top` of a
// frame whose own cell has `code`: an odd column flips bit 0, an odd row
// flips bit 1. Codes above 3 come back unchanged.
uint8_t BayerShift(uint8_t code, int32_t left, int32_t top);

inline constexpr uint32_t kFourCCMono = 0x59595959;  // "YYYY"

}  // namespace bcam
