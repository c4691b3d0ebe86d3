// The stand-alone demosaic export beside OpenCV's bilinear Bayer-to-BGR:
// within 1 on every pixel off the two-pixel border (OpenCV rounds its means,
// the export truncates), for every phase and both sample widths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "brisomatcam.h"

namespace {

// OpenCV's name of each phase code (its names read the second row).
const int kCvBayerToBgr[4] = {cv::COLOR_BayerGB2BGR, cv::COLOR_BayerBG2BGR, cv::COLOR_BayerRG2BGR,
                              cv::COLOR_BayerGR2BGR};
const char* const kFourCC[4] = {"GBRG", "RGGB", "BGGR", "GRBG"};

unsigned Code(const char* s) {
  return unsigned(uint8_t(s[0])) | unsigned(uint8_t(s[1])) << 8 | unsigned(uint8_t(s[2])) << 16 |
         unsigned(uint8_t(s[3])) << 24;
}

template <class T>
void CompareInterior(int depth, int outBits) {
  const int w = 64, h = 46;  // 8-bit rows of 192 bytes, 16-bit rows of 384: no padding
  std::mt19937 rng(9);
  std::vector<T> raw(size_t(w) * h);
  for (T& v : raw) v = T(rng() % (1u << depth));
  for (int code = 0; code < 4; ++code) {
    SCOPED_TRACE(kFourCC[code]);
    std::vector<T> ours(size_t(w) * h * 3);
    Brisomatcam_deBayerV2(Code(kFourCC[code]), w, h, raw.data(), ours.data(), uint8_t(depth), uint8_t(outBits));
    cv::Mat theirs;
    cv::cvtColor(cv::Mat(h, w, sizeof(T) == 1 ? CV_8UC1 : CV_16UC1, raw.data()), theirs, kCvBayerToBgr[code]);
    int worst = 0;
    for (int y = 2; y < h - 2; ++y)
      for (int x = 2; x < w - 2; ++x)
        for (int c = 0; c < 3; ++c) {
          const int a = ours[(size_t(y) * w + x) * 3 + c];
          const int b = theirs.ptr<T>(y)[x * 3 + c];
          worst = std::max(worst, std::abs(a - b));
          ASSERT_LE(std::abs(a - b), 1) << x << ", " << y << ", " << c;
        }
    EXPECT_GT(worst, 0);  // the rounding differs somewhere: the comparison saw real means
  }
}

TEST(StandaloneDeBayer, InteriorWithinOneOfOpenCvBilinear) {
  CompareInterior<uint8_t>(8, 24);
  CompareInterior<uint16_t>(12, 48);
}

}  // namespace
