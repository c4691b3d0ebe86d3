// The tone tables: CalcLut's contrast, brightness and gamma in their order,
// the built-in curve's two tables, the logarithmic curve and the reduction.
#include "kernels/colour/tone_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace bcam {
namespace {

// Builds one table through CalcLut with 2^depth entries, so depth 12 gives 4096. T must be wide
// enough for 2^depth - 1, which is why the depths above 8 use uint16_t. The alternate flag comes
// last here but before the contrast in CalcLut.
template <class T>
std::vector<T> Lut(uint8_t depth, int contrast, int brightness, int gamma, const T* curve = nullptr,
                   bool alternate = false) {
  std::vector<T> t(size_t(1) << depth);
  CalcLut(t.data(), depth, alternate, contrast, brightness, gamma, curve);
  return t;
}

TEST(CalcLut, SettingsCases) {
  const auto identity = Lut<uint8_t>(8, 0, 0, 100);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(identity[i], i);
  const auto identity16 = Lut<uint16_t>(12, 0, 0, 100);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(identity16[i], i);

  const auto contrast = Lut<uint8_t>(8, 255, 0, 100);  // C[i] = 2i - 128, clamped
  for (int i = 0; i < 256; ++i) EXPECT_EQ(contrast[i], std::clamp(2 * i - 128, 0, 255)) << i;
  // The ends of the ramp: 2 x 64 - 128 = 0, and 2 x 192 - 128 = 256, which the clamp brings to
  // 255.
  EXPECT_EQ(contrast[64], 0);
  EXPECT_EQ(contrast[192], 255);
  // The alternate formula: y = (i - 128 x 100) / 255 + i.
  EXPECT_EQ(Lut<uint8_t>(8, 100, 0, 100, nullptr, true)[255], 205);

  for (uint8_t depth : {uint8_t(8), uint8_t(12), uint8_t(16)}) {
    SCOPED_TRACE(int(depth));
    // Full scale follows the depth and not the element type: 255, 4095 and 65535, all held in
    // uint16_t tables.
    const uint32_t m = (1u << depth) - 1;
    const auto dark = Lut<uint16_t>(depth, 0, -255, 100);
    EXPECT_TRUE(std::all_of(dark.begin(), dark.end(), [](uint16_t v) { return v == 0; }));
    // Brightness 255: black stays black, every other input is full scale.
    const auto bright = Lut<uint16_t>(depth, 0, 255, 100);
    EXPECT_EQ(bright[0], 0);
    EXPECT_TRUE(std::all_of(bright.begin() + 1, bright.end(), [&](uint16_t v) { return v == m; }));
  }
  // Gamma 100 is neutral, so 200 squares the input: 255 x (128 / 255)^2 = 64.25, stored as 64.
  EXPECT_EQ(Lut<uint8_t>(8, 0, 0, 200)[128], 64);
  // Negative brightness in integers: i - floor(i x 100 / 255).
  EXPECT_EQ(Lut<uint8_t>(8, 0, -100, 100)[200], 200 - 78);
}

TEST(CalcLut, ContrastThenBrightnessThenGammaThenCurve) {
  std::vector<uint8_t> reverse(256);
  for (int i = 0; i < 256; ++i) reverse[i] = uint8_t(255 - i);
  const auto c = Lut<uint8_t>(8, 100, 0, 100), b = Lut<uint8_t>(8, 0, 60, 100), g = Lut<uint8_t>(8, 0, 0, 150);
  // Chaining the single-setting tables matches only if CalcLut rounds to 8 bits after each step
  // and keeps this order. The falling curve must be looked up last.
  const auto all = Lut<uint8_t>(8, 100, 60, 150, reverse.data());
  for (int i = 0; i < 256; ++i) EXPECT_EQ(all[i], reverse[g[b[c[i]]]]) << i;
}

TEST(ToneCurves, BuiltinCurveTablesAgree) {
  const uint8_t* c8 = BuiltinCurve8();
  const uint16_t* c16 = BuiltinCurve16();
  // 257 x i repeats the byte i in both halves of a 16-bit index, so 0 maps to 0 and 255 to 65535.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(c16[257 * i] >> 8, c8[i]) << i;
  // One point every 4096 inputs; the last is 65535 because 65536 would lie past the table.
  const std::pair<int, int> points[] = {{0, 0},         {4096, 6907},   {8192, 15356},  {12288, 22777}, {16384, 29483},
                                        {20480, 35373}, {24576, 40754}, {28672, 45634}, {32768, 49730}, {36864, 53312},
                                        {40960, 56540}, {45056, 59110}, {49152, 61207}, {53248, 62965}, {57344, 64250},
                                        {61440, 65021}, {65535, 65535}};
  for (auto [x, y] : points) EXPECT_EQ(c16[x], y) << x;
  EXPECT_TRUE(std::is_sorted(c16, c16 + 65536));
  // The first input that reaches full scale. As the table never falls, every entry from there on
  // is 65535 too.
  EXPECT_EQ(std::find(c16, c16 + 65536, 65535) - c16, 63987);
  EXPECT_TRUE(std::is_sorted(c8, c8 + 256));
}

TEST(ToneCurves, LogCurveRisesToFullScale) {
  std::vector<uint8_t> c8(256);
  LogCurve8(0.5, 1, 1, c8.data());
  EXPECT_TRUE(std::is_sorted(c8.begin(), c8.end()));
  EXPECT_LE(c8[0], 1);  // about one step of an 8-bit scale
  EXPECT_EQ(c8[255], 255);
  EXPECT_GT(c8[64], 128);  // shadows lifted
  std::vector<uint16_t> c12(4096);
  LogCurve16(0.5, 1, 1, 12, c12.data());
  EXPECT_TRUE(std::is_sorted(c12.begin(), c12.end()));
  EXPECT_EQ(c12[4095], 4095);
}

TEST(ToneCurves, ShrinkLutTakesEveryStepAndDropsLowBits) {
  std::vector<uint16_t> full(65536), small(1024);
  for (size_t i = 0; i < full.size(); ++i) full[i] = uint16_t(65535 - i);
  ShrinkLut(small.data(), full.data(), 10);
  // 10 bits leave 1024 entries, so the index steps by 65536 / 1024 = 64 and the values lose 6
  // bits. Entry 0 is 65535 >> 6 = 1023; rounding would give 1024, which does not fit in 10 bits.
  for (size_t i = 0; i < small.size(); ++i) ASSERT_EQ(small[i], (65535 - (i << 6)) >> 6);
}

}  // namespace
}  // namespace bcam
