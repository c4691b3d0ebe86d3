// The brightness figures against an independent reference (the samples of
// the rectangle gathered, sorted and averaged), and their edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

#include "foundation/config/option_ids.h"
#include "pipeline/statistics/image_statistics.h"
#include "support/log_capture.h"

namespace bcam::test {
namespace {

// The samples of rectangle r (image rows top row first), clipped.
template <class T>
std::vector<int64_t> Gather(const std::vector<T>& img, int32_t w, int32_t h, const PlRect& r) {
  std::vector<int64_t> v;
  for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, h); ++y)
    for (int32_t x = std::max(r.left, 0); x < std::min(r.right, w); ++x) v.push_back(img[size_t(y) * w + x]);
  return v;
}

int64_t MeanOfBrightest(std::vector<int64_t> v, unsigned percent) {
  std::sort(v.begin(), v.end(), std::greater<>());
  const size_t n = std::max<size_t>(v.size() * percent / 100, 1);
  return std::accumulate(v.begin(), v.begin() + n, int64_t{0}) / int64_t(n);
}

TEST(Brightness, MatchesTheReferenceOnRandomImages) {
  std::mt19937 rng(11);
  const PlRect rects[] = {{0, 0, 37, 23}, {5, 3, 20, 9}, {-4, -2, 10, 40}, {30, 20, 90, 90}};
  for (const PlRect& r : rects) {
    const int32_t w = 37, h = 23;
    std::vector<uint8_t> img8(size_t(w) * h);
    std::vector<uint16_t> img12(size_t(w) * h);
    for (auto& v : img8) v = uint8_t(rng());
    for (auto& v : img12) v = uint16_t(rng() & 0xFFF);
    const auto s8 = Gather(img8, w, h, r), s12 = Gather(img12, w, h, r);
    const int64_t n = int64_t(s8.size());
    EXPECT_EQ(AvgIntensityByte(w, h, r, img8.data()), std::accumulate(s8.begin(), s8.end(), int64_t{0}) / n);
    EXPECT_EQ(AvgIntensityUshort(w, h, r, 12, img12.data()),
              std::min<int64_t>(std::accumulate(s12.begin(), s12.end(), int64_t{0}) / n >> 4, 255));
    std::vector<int32_t> hist8(256, 7);
    std::vector<uint32_t> hist12(4096, 7);
    for (unsigned percent : {1u, 10u, 50u, 99u}) {
      EXPECT_EQ(PeakAverageIntensityByte(uint8_t(percent), w, h, r, img8.data(), hist8.data()),
                MeanOfBrightest(s8, percent))
          << percent;
      EXPECT_EQ(PeakAverageIntensityUshort(uint8_t(percent), w, h, r, 12, img12.data(), hist12.data()),
                std::min<int64_t>(MeanOfBrightest(s12, percent) >> 4, 255))
          << percent;
    }
  }
}

TEST(Brightness, EdgeCases) {
  // Rows are the camera's, top row first: rectangle row 0 is buffer row 0.
  std::vector<uint8_t> rows = {10, 10, 200, 200};  // 2 x 2: buffer row 0 = 10, row 1 = 200
  EXPECT_EQ(AvgIntensityByte(2, 2, PlRect{0, 0, 2, 1}, rows.data()), 10);
  EXPECT_EQ(AvgIntensityByte(2, 2, PlRect{0, 1, 2, 2}, rows.data()), 200);

  // Entirely left of the image: -1, logged, the histogram untouched.
  {
    LogCapture log;
    std::vector<int32_t> hist(256, 3);
    EXPECT_EQ(PeakAverageIntensityByte(50, 2, 2, PlRect{-5, 0, 0, 2}, rows.data(), hist.data()), -1);
    EXPECT_EQ(hist, std::vector<int32_t>(256, 3));
    EXPECT_EQ(AvgIntensityByte(2, 2, PlRect{-5, 0, -1, 2}, rows.data()), -1);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back(), "AvgIntensityByte: bad, w = 2, h = 2, rc = [-5, 0, -1, 2]");
  }

  // 12-bit full scale: 4095 / 16 limited to 255.
  const std::vector<uint16_t> full(64, 4095);
  EXPECT_EQ(AvgIntensityUshort(8, 8, PlRect{0, 0, 8, 8}, 12, full.data()), 255);

  // Percent 1 of 50 pixels: the brightest sample alone; a top bin holding
  // more than n samples gives its value.
  std::vector<uint8_t> fifty(50, 20);
  fifty[17] = 240;
  std::vector<int32_t> hist(256);
  EXPECT_EQ(PeakAverageIntensityByte(1, 10, 5, PlRect{0, 0, 10, 5}, fifty.data(), hist.data()), 240);
  std::fill(fifty.begin(), fifty.begin() + 30, 180);
  EXPECT_EQ(PeakAverageIntensityByte(20, 10, 5, PlRect{0, 0, 10, 5}, fifty.data(), hist.data()), 180);

  // Samples at or above 2^depth stay inside the histogram (top bin).
  std::vector<uint16_t> high(16, 0xFFFF);
  std::vector<uint32_t> hist10(1024 + 1, 0xDEAD);
  EXPECT_EQ(PeakAverageIntensityUshort(50, 4, 4, PlRect{0, 0, 4, 4}, 10, high.data(), hist10.data()), 255);
  EXPECT_EQ(hist10[1024], 0xDEADu);
  EXPECT_EQ(hist10[1023], 16u);
}

TEST(Brightness, YuvGmcyAndDeviceSums) {
  // Two rows of 4 pixels; Y table doubles.
  std::vector<int32_t> table(256);
  for (int i = 0; i < 256; ++i) table[i] = std::min(2 * i, 255);
  // VUYY: V, U, Ya, Yb per two pixels; UYVY: U, Y, V, Y.
  const std::vector<uint8_t> vuyy = {0, 0, 10, 20, 0, 0, 30, 40, 0, 0, 50, 60, 0, 0, 70, 80};
  EXPECT_EQ(AvgIntensityYuv(4, 2, PlRect{0, 0, 4, 2}, vuyy.data(), table.data(), PIXELFORMAT_VUYY),
            (20 + 40 + 60 + 80 + 100 + 120 + 140 + 160) / 8);
  // An odd start takes the whole group that holds it.
  EXPECT_EQ(AvgIntensityYuv(4, 2, PlRect{1, 0, 2, 1}, vuyy.data(), table.data(), PIXELFORMAT_VUYY), (20 + 40) / 1);
  const std::vector<uint8_t> uyvy = {0, 10, 0, 20, 0, 30, 0, 40, 0, 50, 0, 60, 0, 70, 0, 80};
  EXPECT_EQ(AvgIntensityYuv(4, 2, PlRect{1, 0, 3, 1}, uyvy.data(), table.data(), PIXELFORMAT_UYVY), (40 + 60) / 2);
  const std::vector<uint8_t> gmcy = {100, 100, 100, 100};
  EXPECT_EQ(AvgIntensityGmcy(2, 2, PlRect{0, 0, 2, 2}, gmcy.data()), 150);
  EXPECT_EQ(AvgIntensityGmcy(2, 2, PlRect{0, 0, 2, 2}, std::vector<uint8_t>(4, 250).data()), 255);

  // Sums behind a 4 x 4 RAW8 frame (16 bytes), and behind a packed one.
  EXPECT_EQ(IspSumsOffset(4, 4, PIXELFORMAT_RAW8, false), 16u);
  EXPECT_EQ(IspSumsOffset(4, 4, PIXELFORMAT_RGB888, true), 96u);
  EXPECT_EQ(IspSumsOffset(5, 3, PIXELFORMAT_RAW12PACK, false), 32u);  // 22 + 15 down to 16s
  EXPECT_EQ(IspSumsOffset(5, 3, PIXELFORMAT_RAW10PACK, false), 32u);  // 18 + 15 down to 16s
  std::vector<uint8_t> frame(16 + 24);
  const int64_t sums[3] = {1608, 1608, 1608};  // 100.5 per pixel in each channel
  std::memcpy(frame.data() + 16, sums, sizeof sums);
  EXPECT_EQ(GetAverageIntensityIsp(4, 4, PlRect{0, 0, 4, 4}, 8, frame.data(), PIXELFORMAT_RAW8, false), 100);
  EXPECT_EQ(GetAverageIntensityIsp(4, 4, PlRect{0, 0, 2, 2}, 10, frame.data(), PIXELFORMAT_RAW8, false),
            100);  // 400 >> 2
}

}  // namespace
}  // namespace bcam::test
