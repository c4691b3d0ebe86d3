/*
 * Converts a pattern code into a packed FourCC, a channel lookup table or the code of an offset
 * cell, keeping no state between calls.
 */
#include "kernels/demosaic/bayer.h"

namespace bcam {

uint32_t BayerFourCC(uint8_t code) {
  // Column-major spelling of each cell; bytes lowest first.
  static const char* const names[4] = {"GBRG", "RGGB", "BGGR", "GRBG"};
  // The range test keeps monochrome codes from indexing past the four names.
  const char* n = code < 4 ? names[code] : "YYYY";
  return uint32_t(uint8_t(n[0])) | uint32_t(uint8_t(n[1])) << 8 | uint32_t(uint8_t(n[2])) << 16 |
         uint32_t(uint8_t(n[3])) << 24;
}

void BuildBayerChannelTable(bool bgr, uint8_t table[16]) {
  for (uint8_t code = 0; code < 4; ++code)
    for (uint32_t column = 0; column < 2; ++column)
      for (uint32_t row = 0; row < 2; ++row)
        table[code * 4 + column * 2 + row] = OutputIndex(BayerColourAt(code, row, column), bgr);
}

uint8_t BayerShift(uint8_t code, int32_t left, int32_t top) {
  if (code > 3) return code;
  // Code 1 (R G / G B) with left 3, top 1 gives 1 ^ 1 ^ 2 = 2 (B G / G R).
  return static_cast<uint8_t>(code ^ (left & 1) ^ ((top & 1) << 1));
}

}  // namespace bcam
