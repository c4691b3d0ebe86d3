// The kernels beside OpenCV (a test dependency only): demosaic quality on a
// photograph, rotation and mirror against cv::rotate and cv::flip, and the
// 4:2:2 input conversion against cv::cvtColor.
#include "kernels/demosaic/kernels.h"
#include "kernels/isa/image_rows.h"
#include "kernels/geometry/output_stage.h"
#include "kernels/test_images.h"
#include "kernels/raw/yuv_convert.h"
#include "foundation/log/log.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>

namespace bcam {
namespace {

// OpenCV's name of each pattern code (its names read the second row).
const int kCvBayerToBgr[4] = {cv::COLOR_BayerGB2BGR, cv::COLOR_BayerBG2BGR, cv::COLOR_BayerRG2BGR,
                              cv::COLOR_BayerGR2BGR};

TEST(Photograph, BilinearBesideOpenCv) {
  const test::Rgb<uint8_t> truth = test::ReadPpm(test::PhotoPath());
  ASSERT_EQ(truth.width, 256u);
  const uint32_t w = truth.width, h = truth.height;
  for (uint8_t code = 0; code < 4; ++code) {
    const std::vector<uint8_t> mosaic = test::Mosaic(truth, code);
    uint8_t table[16];
    BuildBayerChannelTable(true, table);
    std::vector<uint8_t> out(RowBytes8(w, 3) * h);
    DemosaicBilinear8Bgr(code, table, w, h, mosaic.data(), out.data(), 8, 3, true);
    test::Rgb<uint8_t> ours{w, h, std::vector<uint8_t>(size_t(w) * h * 3)}, theirs = ours;
    cv::Mat bgr;
    cv::cvtColor(cv::Mat(int(h), int(w), CV_8UC1, const_cast<uint8_t*>(mosaic.data())), bgr, kCvBayerToBgr[code]);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x)
        for (unsigned c = 0; c < 3; ++c) {
          ours.at(y, x, c) = out[y * RowBytes8(w, 3) + x * 3 + 2 - c];
          theirs.at(y, x, c) = bgr.at<cv::Vec3b>(int(y), int(x))[2 - c];
        }
    const double ourDb = test::Cpsnr(ours, truth, 8, 255), cvDb = test::Cpsnr(theirs, truth, 8, 255);
    std::printf("pattern %d: CPSNR bilinear %.2f dB, OpenCV bilinear %.2f dB\n", code, ourDb, cvDb);
    RecordProperty("cpsnr_" + std::to_string(code), std::to_string(ourDb) + " / " + std::to_string(cvDb));
    // Our green sites average with their upper-left green: a little below OpenCV.
    EXPECT_GT(ourDb, cvDb - 3.0);
    EXPECT_GT(ourDb, 25.0);
  }
}

// Strip the row padding: OpenCV images are unpadded and top-down.
template <typename T>
cv::Mat Unpadded(const std::vector<T>& im, uint32_t w, uint32_t h, uint32_t ch) {
  cv::Mat m(int(h), int(w), CV_MAKETYPE(sizeof(T) == 1 ? CV_8U : CV_16U, int(ch)));
  for (uint32_t y = 0; y < h; ++y)
    std::memcpy(m.ptr(int(y)), im.data() + y * PaddedRowSamples<T>(w, ch), size_t(w) * ch * sizeof(T));
  return m;
}

template <typename T>
void CheckAgainstOpenCv(uint32_t w, uint32_t h, uint32_t ch) {
  std::vector<T> im(RotatedImageBytes(w, h, ch, sizeof(T)) / sizeof(T));
  for (size_t i = 0; i < im.size(); ++i) im[i] = T(i * 2654435761u >> 7);
  const cv::Mat src = Unpadded(im, w, h, ch);
  auto same = [](const cv::Mat& a, const cv::Mat& b) {
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
  };
  std::vector<T> scratch(im.size());
  struct Case {
    int kind;  // 0 flip h, 1 flip v, 2 flip both, 3 rot90, 4 rot180, 5 rot270
  };
  for (int kind = 0; kind < 6; ++kind) {
    SCOPED_TRACE(testing::Message() << "kind " << kind << " " << w << "x" << h << "x" << ch << " " << sizeof(T));
    std::vector<T> mine = im;
    cv::Mat want;
    uint32_t ow = w, oh = h;
    if (kind < 3) {
      const uint8_t flags = kind == 0 ? FLIP_HORIZONTAL : kind == 1 ? FLIP_VERTICAL : FLIP_HORIZONTAL | FLIP_VERTICAL;
      if constexpr (sizeof(T) == 1)
        FlipImage8(flags, w, h, mine.data(), ch, false);
      else
        FlipImage16(flags, w, h, mine.data(), ch, false);
      cv::flip(src, want, kind == 0 ? 1 : kind == 1 ? 0 : -1);
    } else {
      // Our 90 degrees is counter-clockwise in memory order.
      const int how = kind == 3 ? cv::ROTATE_90_COUNTERCLOCKWISE : kind == 4 ? cv::ROTATE_180 : cv::ROTATE_90_CLOCKWISE;
      cv::rotate(src, want, how);
      if (kind != 4) std::swap(ow, oh);
      if constexpr (sizeof(T) == 1) {
        if (kind == 3) Rotate90Img8(mine.data(), scratch.data(), w, h, ch);
        if (kind == 4) Rotate180Img8(mine.data(), w, h, ch);
        if (kind == 5) Rotate270Img8(mine.data(), scratch.data(), w, h, ch);
      } else {
        if (kind == 3) Rotate90Img16(mine.data(), scratch.data(), w, h, ch);
        if (kind == 4) Rotate180Img16(mine.data(), w, h, ch);
        if (kind == 5) Rotate270Img16(mine.data(), scratch.data(), w, h, ch);
      }
    }
    EXPECT_TRUE(same(Unpadded(mine, ow, oh, ch), want));
  }
}

TEST(Geometry, RotateAndFlipEqualOpenCv) {
  for (auto [w, h] : {std::pair{4u, 3u}, {1u, 7u}, {37u, 70u}, {97u, 33u}})
    for (uint32_t ch : {1u, 3u, 4u}) {
      CheckAgainstOpenCv<uint8_t>(w, h, ch);
      CheckAgainstOpenCv<uint16_t>(w, h, ch);
    }
}

// The photograph as UYVY (BT.601 video range, chroma of each pixel pair
// averaged), decoded by ours and by OpenCV on the plain and the vector path:
// both use the same coefficients, ours truncating each term, so they stay
// within 2 levels; odd widths check the padded rows.
TEST(Yuv, UyvyBesideOpenCv) {
  const test::Rgb<uint8_t> photo = test::ReadPpm(test::PhotoPath());
  const uint32_t flags = LogFlagsNow();
  for (uint32_t w : {photo.width, photo.width - 2, 6u}) {
    const uint32_t h = photo.height;
    std::vector<uint8_t> uyvy(size_t(w) * h * 2);
    auto clip = [](double v) { return uint8_t(std::lround(std::min(255.0, std::max(0.0, v)))); };
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; x += 2) {
        double u = 0, v = 0, luma[2];
        for (uint32_t k = 0; k < 2; ++k) {
          const double r = photo.at(y, x + k, 0), g = photo.at(y, x + k, 1), b = photo.at(y, x + k, 2);
          luma[k] = 16 + 0.257 * r + 0.504 * g + 0.098 * b;
          u += (-0.148 * r - 0.291 * g + 0.439 * b) / 2;
          v += (0.439 * r - 0.368 * g - 0.071 * b) / 2;
        }
        uint8_t* g = &uyvy[(size_t(y) * w + x) * 2];
        g[0] = clip(128 + u), g[1] = clip(luma[0]), g[2] = clip(128 + v), g[3] = clip(luma[1]);
      }
    cv::Mat theirs;
    cv::cvtColor(cv::Mat(int(h), int(w), CV_8UC2, uyvy.data()), theirs, cv::COLOR_YUV2BGR_UYVY);
    for (bool vector : {false, true}) {
      SCOPED_TRACE(testing::Message() << "width " << w << (vector ? " vector" : " plain"));
      LogFlags = vector ? (flags | LOG_SIMD) : (flags & ~uint32_t(LOG_SIMD));
      std::vector<uint8_t> ours(RowBytes8(w, 3) * h);
      Uyvy2Rgb24(uyvy.data(), ours.data(), int(w), int(h));
      const cv::Mat mine = Unpadded(ours, w, h, 3);
      EXPECT_LE(cv::norm(mine, theirs, cv::NORM_INF), 2.0);
      EXPECT_LT(cv::norm(mine, theirs, cv::NORM_L1) / double(mine.total() * 3), 1.0);
      for (uint32_t y = 0; y < h; ++y)
        for (size_t i = size_t(w) * 3; i < RowBytes8(w, 3); ++i) ASSERT_EQ(ours[y * RowBytes8(w, 3) + i], 0);
    }
  }
  LogFlags = flags;
}

}  // namespace
}  // namespace bcam
