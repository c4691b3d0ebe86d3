// The photograph through the whole pipeline run beside OpenCV: colour order
// and quality of the demosaic, and rotation and mirror of the output stage
// against cv::rotate and cv::flip on the top-down picture.
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstring>

#include "kernels/test_images.h"
#include "pipeline/colour_run.h"

namespace bcam::test {
namespace {

// OpenCV's name of each pattern code (its names read the second row).
const int kCvBayerToBgr[4] = {cv::COLOR_BayerGB2BGR, cv::COLOR_BayerBG2BGR, cv::COLOR_BayerRG2BGR,
                              cv::COLOR_BayerGR2BGR};

// The RGB24 output of a run as an unpadded B,G,R picture, top row first
// whatever the orientation of the run.
cv::Mat Picture(const std::vector<uint8_t>& out, int w, int h, bool bgr, bool topDown) {
  cv::Mat m(h, w, CV_8UC3);
  const size_t stride = RowStride8(w, 3);
  for (int r = 0; r < h; ++r) {
    const uint8_t* src = out.data() + stride * size_t(topDown ? r : h - 1 - r);
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) m.at<cv::Vec3b>(r, x)[c] = src[x * 3 + (bgr ? c : 2 - c)];
  }
  return m;
}

Rgb<uint8_t> ToRgb(const cv::Mat& bgr) {
  Rgb<uint8_t> img{uint32_t(bgr.cols), uint32_t(bgr.rows), std::vector<uint8_t>(size_t(bgr.total()) * 3)};
  for (int y = 0; y < bgr.rows; ++y)
    for (int x = 0; x < bgr.cols; ++x)
      for (unsigned c = 0; c < 3; ++c) img.at(uint32_t(y), uint32_t(x), c) = bgr.at<cv::Vec3b>(y, x)[2 - c];
  return img;
}

bool Same(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

TEST(PipelinePhotograph, ColourOrderAndQualityBesideOpenCv) {
  const Rgb<uint8_t> truth = ReadPpm(PhotoPath());
  ASSERT_EQ(truth.width, 256u);
  const int w = int(truth.width), h = int(truth.height);
  auto row = MakeRow(0, 640, 480);
  for (uint8_t code = 0; code < 4; ++code)
    for (bool bgr : {true, false})
      for (bool topDown : {false, true}) {
        SCOPED_TRACE(testing::Message() << "code " << int(code) << " bgr " << bgr << " topDown " << topDown);
        const std::vector<uint8_t> mosaic = Mosaic(truth, code);
        const Frame f = RunFrame(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, {code, bgr, topDown}, mosaic, w, h);
        const Rgb<uint8_t> ours = ToRgb(Picture(f.out8, w, h, bgr, topDown));
        cv::Mat theirs;
        cv::cvtColor(cv::Mat(h, w, CV_8UC1, const_cast<uint8_t*>(mosaic.data())), theirs, kCvBayerToBgr[code]);
        const double ourDb = Cpsnr(ours, truth, 8, 255), cvDb = Cpsnr(ToRgb(theirs), truth, 8, 255);
        if (bgr && !topDown)
          std::printf("pattern %d through the run: CPSNR %.2f dB, OpenCV bilinear %.2f dB\n", code, ourDb, cvDb);
        // Exchanged red and blue would cost far more than the bilinear error.
        Rgb<uint8_t> swapped = ours;
        for (size_t i = 0; i < swapped.px.size(); i += 3) std::swap(swapped.px[i], swapped.px[i + 2]);
        EXPECT_GT(ourDb, 25.0);
        EXPECT_GT(ourDb, cvDb - 3.0);
        EXPECT_GT(ourDb, Cpsnr(swapped, truth, 8, 255) + 3.0);
      }
}

TEST(PipelinePhotograph, RotationAndMirrorEqualOpenCvOnThePicture) {
  const Rgb<uint8_t> truth = ReadPpm(PhotoPath());
  ASSERT_EQ(truth.width, 256u);
  // An odd crop: padded rows both ways.
  const int w = 101, h = 67;
  Rgb<uint8_t> crop{uint32_t(w), uint32_t(h), std::vector<uint8_t>(size_t(w) * h * 3)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (unsigned c = 0; c < 3; ++c) crop.at(y, x, c) = truth.at(uint32_t(y + 60), uint32_t(x + 70), c);
  const std::vector<uint8_t> mosaic = Mosaic(crop, 1);
  auto row = MakeRow(0, 640, 480);
  static int s_angle;
  static uint8_t s_mirror;
  for (bool topDown : {true, false}) {
    const Geometry g{1, true, topDown};
    const cv::Mat plain =
        Picture(RunFrame(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, g, mosaic, w, h).out8, w, h, true, topDown);
    struct Case {
      int angle;
      uint8_t mirror;
    };
    for (Case k : {Case{90, 0}, Case{180, 0}, Case{270, 0}, Case{0, FLIP_HORIZONTAL}, Case{0, FLIP_VERTICAL},
                   Case{0, FLIP_HORIZONTAL | FLIP_VERTICAL}}) {
      SCOPED_TRACE(testing::Message() << "topDown " << topDown << " angle " << k.angle << " mirror " << int(k.mirror));
      s_angle = k.angle;
      s_mirror = k.mirror;
      const Frame f = RunFrame<uint8_t>(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, g, mosaic, w, h, [](Pipeline8& p) {
        PL_SetRotate(&p, s_angle);
        p.settings.mirror = s_mirror;
      });
      const bool quarter = k.angle == 90 || k.angle == 270;
      const cv::Mat got = Picture(f.out8, quarter ? h : w, quarter ? w : h, true, topDown);
      cv::Mat want;
      if (k.angle == 180) {
        cv::rotate(plain, want, cv::ROTATE_180);
      } else if (quarter) {
        // The turn is made in memory order: counter-clockwise for 90 degrees
        // on a top-down image, clockwise as a bottom-up image is shown.
        const bool ccw = (k.angle == 90) == topDown;
        cv::rotate(plain, want, ccw ? cv::ROTATE_90_COUNTERCLOCKWISE : cv::ROTATE_90_CLOCKWISE);
      } else {
        cv::flip(plain, want, k.mirror == FLIP_HORIZONTAL ? 1 : k.mirror == FLIP_VERTICAL ? 0 : -1);
      }
      EXPECT_TRUE(Same(got, want));
    }
  }
}

}  // namespace
}  // namespace bcam::test
