// Vignetting tables and the per-pixel map against the definitions: the
// corner radius, the gain inside the mid-point radius, the near-identity at
// gain 1, darkening with a negative amount, huge gains limited before
// truncation, grey pixels and rows taken from the middle of the frame.
#include "kernels/isa/image_rows.h"
#include "kernels/colour/vignetting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace bcam {
namespace {

TEST(VignetMap, RadiusDistancesAndGains) {
  const struct { uint32_t w, h, r; } radii[] = {{100, 100, 71}, {640, 480, 400}, {1, 1, 1}, {3, 1, 2}};
  for (const auto& c : radii) EXPECT_EQ(VignetRadius(c.w, c.h), c.r) << c.w << "x" << c.h;

  VignetMap map;
  BuildVignetMap(640, 480, 1.0, 0.1, map);
  ASSERT_EQ(map.gain.size(), 401u);
  EXPECT_EQ(map.distance[0], 400);  // the top-left pixel uses the last entry
  EXPECT_EQ(map.distance[240 * 640 + 320], 0);
  for (int32_t d : map.distance) EXPECT_LE(d, 400);

  BuildVignetMap(100, 100, 0.8, 0.25, map);
  ASSERT_EQ(map.gain.size(), 72u);
  for (size_t i = 0; i < map.gain.size(); ++i) {
    const double a = std::max(double(i) - 71 * 0.25, 0.0) / 71 * 0.8;
    EXPECT_EQ(map.gain[i], 1 / std::pow(std::cos(a), 4)) << i;
    if (i <= 17) EXPECT_EQ(map.gain[i], 1.0) << i;  // inside 17.75
  }
  BuildVignetMap(100, 100, -0.8, 0.0, map);
  EXPECT_LT(map.gain[71], 1.0);
  EXPECT_EQ(map.gain[0], 1.0);
}

TEST(VignetRows, PixelsOfTheAffineMap) {
  VignetMap one;
  BuildVignetMap(4, 1, 0.0, 0.0, one);
  // Gain 1: white loses one unit, each channel by its own row.
  std::vector<uint8_t> rgb = {255, 255, 255, 0, 0, 0, 10, 200, 30, 255, 0, 0};
  VignetRows8(rgb.data(), 4, 1, 0, 3, false, one);
  EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 6), (std::vector<uint8_t>{254, 254, 254, 0, 0, 0}));
  // A huge gain saturates bright pixels and keeps black at 0 (no overflow
  // into an integer): amount near 100 radians.
  VignetMap huge;
  BuildVignetMap(4, 1, 100.0, 0.0, huge);
  std::vector<uint16_t> deep = {4095, 2000, 100, 0, 0, 0};
  VignetRows16(deep.data(), 2, 1, 0, 3, true, 12, huge);
  for (uint16_t v : deep) EXPECT_LE(v, 4095);
  // Grey pixels take the red row with all three equal; the fourth sample of
  // 4-sample pixels and the padding stay.
  std::vector<uint8_t> grey = {255, 0, 128, 77};
  VignetRows8(grey.data(), 3, 1, 0, 1, false, one);
  EXPECT_EQ(grey, (std::vector<uint8_t>{254, 0, 127, 77}));
  std::vector<uint8_t> rgba = {255, 255, 255, 9, 255, 255, 255, 8};
  VignetRows8(rgba.data(), 2, 1, 0, 4, true, one);
  EXPECT_EQ(rgba[3], 9);
  EXPECT_EQ(rgba[7], 8);
}

TEST(VignetRows, RowsFromAnyFirstRowEqualTheWholeFrame) {
  const uint32_t w = 31, h = 17, ch = 3;
  VignetMap map;
  BuildVignetMap(w, h, 0.7, 0.05, map);
  std::mt19937 rng(5);
  std::vector<uint8_t> frame(RowBytes8(w, ch) * h);
  for (auto& v : frame) v = uint8_t(rng());
  auto whole = frame;
  VignetRows8(whole.data(), w, h, 0, ch, true, map);
  auto banded = frame;
  for (uint32_t y0 = 0; y0 < h; y0 += 5)
    VignetRows8(banded.data() + RowBytes8(w, ch) * y0, w, std::min(5u, h - y0), y0, ch, true, map);
  EXPECT_EQ(banded, whole);
  // Rows beyond the map's frame are left as they are.
  auto beyond = frame;
  VignetRows8(beyond.data(), w, 2, h, ch, true, map);
  EXPECT_EQ(beyond, frame);
}

}  // namespace
}  // namespace bcam
