// Pseudo-colour palettes and pixels: the blend, the maps against their
// breakpoint tables (the perceptual maps are checked against their published
// data by tests/kernels/pseudo_maps_check.py), the 16-bit palettes and the
// kernels' sample order and index rules.
#include "kernels/colour/pseudo_colour.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace bcam {
namespace {

using Rgb3 = std::array<int, 3>;

// Gathers one entry across the three channel planes, red first, whatever sample order the pixel
// kernels write.
Rgb3 Entry(const PseudoPalettes& p, int i) { return {p.p8[0][i], p.p8[1][i], p.p8[2][i]}; }
Rgb3 Entry16(const PseudoPalettes& p, int i) { return {p.p16[0][size_t(i)], p.p16[1][size_t(i)], p.p16[2][size_t(i)]}; }

// Builds for three-channel output. Only the blend tests, selector -1, pass start and end; a
// depth16 of 0 serves the tests that read p8 alone.
PseudoPalettes Built(int8_t selector, uint8_t depth16 = 0, uint32_t start = 0, uint32_t end = 0) {
  PseudoPalettes p;
  BuildPseudoPalettes(selector, start, end, 3, depth16, p);
  return p;
}

TEST(PseudoPalettes, BlendAndSelectors) {
  // Red sits in the low byte of a colour and blue in bits 16 to 23. The 0x80 in the top byte marks
  // the colour as set: the start 0x000000FF below lacks it and gives no palette. Entry 128 is red
  // 255 - 128 = 127 and blue 128.
  const PseudoPalettes blend = Built(-1, 0, 0x800000FF, 0x80FF0000);
  ASSERT_TRUE(blend.active);
  EXPECT_EQ(Entry(blend, 0), (Rgb3{255, 0, 0}));
  EXPECT_EQ(Entry(blend, 255), (Rgb3{0, 0, 255}));
  EXPECT_EQ(Entry(blend, 128), (Rgb3{127, 0, 128}));
  EXPECT_FALSE(Built(-1, 0, 0x000000FF, 0x80FF0000).active) << "a colour never set";
  EXPECT_FALSE(Built(0).active);
  EXPECT_FALSE(Built(27).active);
  PseudoPalettes grey;
  // Selector 5 is valid, as Built(5) shows below; the channel count of 1 alone keeps the palette
  // inactive.
  BuildPseudoPalettes(5, 0, 0, 1, 0, grey);
  EXPECT_FALSE(grey.active) << "grey output";

  const PseudoPalettes winter = Built(5);
  // Blue is 127 here, while the map table in CountsEndsAndBreakpoints expects 128 from the same
  // stop: that test rounds to nearest, the palette does not.
  EXPECT_EQ(Entry(winter, 255), (Rgb3{0, 255, 127}));
  EXPECT_EQ(Entry(winter, 0), (Rgb3{0, 0, 255}));
  const PseudoPalettes red = Built(24);
  // Two stops spread over 256 entries must give back the index itself, so an interpolation that
  // falls just short of v would show as v - 1.
  for (int v : {0, 1, 128, 255}) EXPECT_EQ(Entry(red, v), (Rgb3{v, 0, 0}));
}

TEST(PseudoPalettes, SixteenBitPalettes) {
  const PseudoPalettes autumn = Built(4, 12);
  ASSERT_TRUE(autumn.active);
  // The palette has one entry for each value of the depth, 2^12 here and 2^10 for the blend below,
  // and full scale is the depth's maximum, not 65535.
  ASSERT_EQ(autumn.p16[0].size(), 4096u);
  EXPECT_EQ(Entry16(autumn, 4095), (Rgb3{4095, 4095, 0}));
  EXPECT_EQ(Entry16(autumn, 0), (Rgb3{4095, 0, 0}));
  const PseudoPalettes blend = Built(-1, 10, 0x800000FF, 0x80FF0000);
  ASSERT_EQ(blend.p16[2].size(), 1024u);
  EXPECT_EQ(Entry16(blend, 0), (Rgb3{1023, 0, 0}));
  EXPECT_EQ(Entry16(blend, 1023), (Rgb3{0, 0, 1023}));
  EXPECT_EQ(Entry16(blend, 512), (Rgb3{511, 0, 512}));
}

// Every map's stops have its listed count and ends; maps given by
// breakpoints pass through each breakpoint.
TEST(PseudoMaps, CountsEndsAndBreakpoints) {
  const struct {
    int selector;
    const char* name;
    int stops;
    Rgb3 first255, last255;  // x 255, rounded
  } maps[] = {{1, "Spot", 256, {63, 67, 77}, {255, 255, 255}},
              {2, "Spring", 64, {255, 0, 255}, {255, 255, 0}},
              {3, "Summer", 64, {0, 128, 102}, {255, 255, 102}},
              {4, "Autumn", 64, {255, 0, 0}, {255, 255, 0}},
              {5, "Winter", 11, {0, 0, 255}, {0, 255, 128}},
              {6, "Bone", 64, {0, 0, 0}, {255, 255, 255}},
              {7, "Jet", 256, {0, 0, 128}, {128, 0, 0}},
              {8, "Rainbow", 64, {255, 0, 0}, {170, 0, 255}},
              {9, "Deepgreen", 64, {0, 0, 0}, {255, 255, 255}},
              {10, "Ocean", 64, {0, 0, 0}, {255, 255, 255}},
              {11, "Cool", 64, {0, 255, 255}, {255, 0, 255}},
              {12, "Hsv", 64, {255, 0, 0}, {255, 0, 0}},
              {13, "Pink", 64, {0, 0, 0}, {255, 255, 255}},
              {14, "Hot", 64, {0, 0, 0}, {255, 255, 255}},
              {15, "Parula", 9, {53, 42, 135}, {249, 251, 14}},
              {16, "Magma", 256, {0, 0, 4}, {252, 253, 191}},
              {17, "Inferno", 256, {0, 0, 4}, {252, 255, 164}},
              {18, "Plasma", 256, {13, 8, 135}, {240, 249, 33}},
              {19, "Viridis", 256, {68, 1, 84}, {253, 231, 37}},
              {20, "Cividis", 256, {0, 34, 78}, {254, 232, 56}},
              {21, "Twilight", 510, {226, 217, 226}, {226, 217, 226}},
              {22, "Twshifted", 510, {48, 20, 55}, {47, 20, 54}},
              {23, "Turbo", 256, {48, 18, 59}, {122, 4, 3}},
              {24, "Red", 2, {0, 0, 0}, {255, 0, 0}},
              {25, "Green", 2, {0, 0, 0}, {0, 255, 0}},
              {26, "Blue", 2, {0, 0, 0}, {0, 0, 255}}};
  for (const auto& m : maps) {
    const PseudoMapStops* s = PseudoMap(m.selector);
    ASSERT_NE(s, nullptr) << m.selector;
    EXPECT_STREQ(s->name, m.name);
    // The count must stop the test on a mismatch, since at(n) below indexes the stops by the
    // listed count.
    ASSERT_EQ(s->Count(), m.stops) << m.name;
    const int n = m.stops - 1;
    // Stops are fractions of full scale; lround takes a half upwards, so 0.5 * 255 = 127.5
    // compares as 128.
    auto at = [&](int k) {
      return Rgb3{int(std::lround(s->r[size_t(k)] * 255)), int(std::lround(s->g[size_t(k)] * 255)),
                  int(std::lround(s->b[size_t(k)] * 255))};
    };
    EXPECT_EQ(at(0), m.first255) << m.name;
    EXPECT_EQ(at(n), m.last255) << m.name;
  }
  EXPECT_EQ(PseudoMap(0), nullptr);
  EXPECT_EQ(PseudoMap(27), nullptr);
  // Breakpoints of two maps, and the straight lines between them.
  const PseudoMapStops* jet = PseudoMap(7);
  EXPECT_FLOAT_EQ(jet->r[159], 0.994118f);
  EXPECT_FLOAT_EQ(jet->g[223], 0.001961f);
  EXPECT_NEAR(jet->b[64], 1.0f, 1e-6);
  const PseudoMapStops* bone = PseudoMap(6);
  EXPECT_FLOAT_EQ(bone->g[24], 0.335317f);
  // Stop 20 lies on the line from 0 at stop 0 to 0.652778 at stop 47, which gives about 0.277778.
  EXPECT_NEAR(bone->r[20], 0.652778f * 20 / 47, 1e-6);
  // Twshifted is Twilight turned: stop k = stop (254 - k) mod 510.
  const PseudoMapStops* tw = PseudoMap(21);
  const PseudoMapStops* ts = PseudoMap(22);
  // Adding 510 before the second % is needed because C++ keeps the sign of a negative remainder: k
  // = 255 gives -1, then stop 509, and k = 509 gives -255, then stop 255.
  for (int k : {0, 1, 254, 255, 509}) EXPECT_EQ(ts->g[size_t(k)], tw->g[size_t(((254 - k) % 510 + 510) % 510)]) << k;
  // Spot holds multiples of 1/255 in pairs; Pink rises in every channel.
  const PseudoMapStops* spot = PseudoMap(1);
  for (size_t k = 0; k + 1 < 256; k += 2) EXPECT_EQ(spot->r[k], spot->r[k + 1]) << k;
  const PseudoMapStops* pink = PseudoMap(13);
  // The comparison is strict, so a flat step in any channel fails too.
  for (size_t k = 1; k < 64; ++k) {
    EXPECT_GT(pink->r[k], pink->r[k - 1]);
    EXPECT_GT(pink->g[k], pink->g[k - 1]);
    EXPECT_GT(pink->b[k], pink->b[k - 1]);
  }
}

TEST(PseudoColourPixels, IndexesAndSampleOrder) {
  const PseudoPalettes red = Built(24);
  std::vector<double> l[3];
  const double weights[3] = {0.299, 0.587, 0.114};
  // The tables cover all 65536 sample values, so a 16-bit sample can index them without a range
  // check.
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 65536; ++v) l[c].push_back(weights[c] * v);
  // The pointers are taken after the tables are filled, since push_back may move a vector's
  // storage.
  const double* const luma[3] = {l[0].data(), l[1].data(), l[2].data()};
  // Grey mode: sample 0 indexes; B,G,R order puts red in sample 2.
  std::vector<uint8_t> bgr = {200, 9, 9, 50, 60, 70, 0, 0};
  // The pixels index with 200 and 50, and their other samples are ignored and overwritten. Two
  // pixels take 6 bytes; the last two bytes are row padding and stay 0.
  PseudoColour8(bgr.data(), 2, 1, 3, true, true, red, luma);
  EXPECT_EQ(bgr, (std::vector<uint8_t>{0, 0, 200, 0, 0, 50, 0, 0}));
  // Colour mode: the luma sum, truncated.
  std::vector<uint8_t> rgba = {10, 20, 30, 7};
  // The sum 18.15 indexes entry 18, and the fourth sample keeps its 7. Weights applied in B,G,R
  // order would give 21.85 and entry 21, so the result also checks the order.
  PseudoColour8(rgba.data(), 1, 1, 4, false, false, red, luma);
  EXPECT_EQ(rgba, (std::vector<uint8_t>{18, 0, 0, 7}));  // 2.99 + 11.74 + 3.42
  // 16-bit: samples above the depth are held at the palette's last entry.
  const PseudoPalettes red12 = Built(24, 12);
  std::vector<uint16_t> deep = {65535, 1, 1, 4095, 1, 1};
  // The false selects R,G,B order and the true after it grey mode. The second pixel shows the
  // mode: its sample 0 gives entry 4095, where the luma sum would give about 1225.
  PseudoColour16(deep.data(), 2, 1, 3, false, true, 12, red12, luma);
  EXPECT_EQ(deep, (std::vector<uint16_t>{4095, 0, 0, 4095, 0, 0}));
}

}  // namespace
}  // namespace bcam
