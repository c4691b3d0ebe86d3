// Bayer mosaic conventions shared by the demosaic kernels, the binning and
// the pipeline.
//
// Pattern code (0..3): colours of the 2 x 2 cell whose top-left site is the
// first sample of the frame (row 0 = first row in memory):
//   0: G R / B G    1: R G / G B    2: B G / G R    3: G B / R G
// Bit 0 of the code is the column phase, bit 1 the row phase. Codes 4 and
// above name a monochrome frame.
#pragma once

#include <cstdint>

namespace bcam {

enum BayerColour : uint8_t { BAYER_RED = 0, BAYER_GREEN = 1, BAYER_BLUE = 2 };

// Colour of the mosaic site at (row, column) for pattern code 0..3.
constexpr BayerColour BayerColourAt(uint8_t code, uint32_t row, uint32_t column) {
  constexpr BayerColour cells[4][4] = {
      // (row & 1) * 2 + (column & 1)
      {BAYER_GREEN, BAYER_RED, BAYER_BLUE, BAYER_GREEN},
      {BAYER_RED, BAYER_GREEN, BAYER_GREEN, BAYER_BLUE},
      {BAYER_BLUE, BAYER_GREEN, BAYER_GREEN, BAYER_RED},
      {BAYER_GREEN, BAYER_BLUE, BAYER_RED, BAYER_GREEN},
  };
  return cells[code & 3][(row & 1) * 2 + (column & 1)];
}

// Output sample index of a colour: B,G,R order puts blue first, R,G,B red.
constexpr uint8_t OutputIndex(BayerColour c, bool bgr) {
  return c == BAYER_GREEN ? 1 : ((c == BAYER_RED) == bgr ? 2 : 0);
}

// FourCC handed to a user demosaic callback: the cell spelled column by
// column; "YYYY" for a monochrome code.
uint32_t BayerFourCC(uint8_t code);

// The 16-byte channel table: entry code * 4 + (column & 1) * 2 + (row & 1) is
// the output sample index that receives the colour of that site.
void BuildBayerChannelTable(bool bgr, uint8_t table[16]);

// The code of the 2 x 2 cell that starts at column `left`, row `top` of a
// frame whose own cell has `code`: an odd column flips bit 0, an odd row
// flips bit 1. Codes above 3 come back unchanged.
uint8_t BayerShift(uint8_t code, int32_t left, int32_t top);

inline constexpr uint32_t kFourCCMono = 0x59595959;  // "YYYY"

}  // namespace bcam
