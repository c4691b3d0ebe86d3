// The Bayer shift against the geometry of the channel table.
#include <gtest/gtest.h>

#include "kernels/demosaic/bayer.h"

namespace bcam {
namespace {

TEST(BayerShift, MatchesTheTableOfEveryPatternAndParity) {
  // (x odd, y even), (x even, y odd), (x odd, y odd)
  static constexpr uint8_t kExpect[4][3] = {{1, 2, 3}, {0, 3, 2}, {3, 0, 1}, {2, 1, 0}};
  for (uint8_t code = 0; code < 4; ++code) {
    EXPECT_EQ(BayerShift(code, 0, 0), code);
    EXPECT_EQ(BayerShift(code, 6, 10), code);
    EXPECT_EQ(BayerShift(code, 1, 0), kExpect[code][0]);
    EXPECT_EQ(BayerShift(code, 2, 3), kExpect[code][1]);
    EXPECT_EQ(BayerShift(code, 5, 7), kExpect[code][2]);
  }
  EXPECT_EQ(BayerShift(1, 3, 2), 0);
  EXPECT_EQ(BayerShift(4, 1, 1), 4);  // monochrome stays monochrome
}

TEST(BayerShift, ShiftedCodeSeesTheSameColoursAsTheFrame) {
  uint8_t table[16];
  BuildBayerChannelTable(false, table);
  auto colour = [&](uint8_t code, int x, int y) { return table[code * 4 + (x & 1) * 2 + (y & 1)]; };
  for (uint8_t code = 0; code < 4; ++code)
    for (int left = 0; left < 2; ++left)
      for (int top = 0; top < 2; ++top) {
        const uint8_t shifted = BayerShift(code, left, top);
        for (int x = 0; x < 2; ++x)
          for (int y = 0; y < 2; ++y)
            EXPECT_EQ(colour(shifted, x, y), colour(code, x + left, y + top)) << int(code) << " " << left << "," << top;
      }
}

TEST(BayerShift, FourCCSpellsTheCellColumnByColumn) {
  EXPECT_EQ(BayerFourCC(0), 0x47524247u);  // "GBRG"
  EXPECT_EQ(BayerFourCC(1), 0x42474752u);  // "RGGB"
  EXPECT_EQ(BayerFourCC(4), kFourCCMono);
}

}  // namespace
}  // namespace bcam
