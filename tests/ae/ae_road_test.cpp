// Auto exposure on a streaming simulated camera through the C interface: the
// sensor's scene is as bright as the exposure the camera programmed into it
// (coarse integration lines); after a step of the scene's light the frames'
// mean comes back to the target and the camera reports a stable exposure.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "scene/deep_unit.h"

namespace bcam::test {
namespace {

constexpr uint16_t kCoarseTimeReg = 0x3012;

// A flat grey frame of 12-bit samples as bright as the integration lines
// the sensor holds: a third of the target (1920 of 4095) at the lines of
// the first frame it draws, times the light; with `bottomLight` the bottom
// half of the frame (rows from height / 2 on) that many times brighter.
class ExposedScene : public usbsim::SimScene {
 public:
  // The sensor owns the scene, the scene only looks at the sensor.
  explicit ExposedScene(const usbsim::SimSensor& sensor, double bottomLight = 1.0)
      : SimScene(kMono, 12), sensor_(sensor), bottomLight_(bottomLight) {}
  void SetLight(double light) { light_.store(light); }
  uint32_t FirstLines() const { return first_.load(); }
  void Draw(uint32_t, uint32_t width, uint32_t height, uint8_t* out) const override {
    const uint32_t lines = sensor_.Reg(kCoarseTimeReg);
    uint32_t none = 0;
    first_.compare_exchange_strong(none, std::max<uint32_t>(lines, 1));
    const double level = light_.load() * 640.0 * lines / first_.load();
    const uint32_t top = uint32_t(std::min(double(Max()), std::round(level)));
    const uint32_t bottom = uint32_t(std::min(double(Max()), std::round(level * bottomLight_)));
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) Put(out, size_t(y) * width + x, y < height / 2 ? top : bottom);
  }

 private:
  const usbsim::SimSensor& sensor_;
  const double bottomLight_;
  std::atomic<double> light_{1.0};
  mutable std::atomic<uint32_t> first_{0};
};

// The mean of the centre fifth of a delivered 24-bit frame (grey: one channel).
double CentreMean(const std::vector<uint8_t>& rgb, uint32_t w, uint32_t h) {
  const size_t stride = (size_t(w) * 3 + 3) & ~size_t{3};
  double sum = 0;
  size_t n = 0;
  for (uint32_t y = h * 2 / 5; y < h * 3 / 5; ++y)
    for (uint32_t x = w * 2 / 5; x < w * 3 / 5; ++x, ++n) sum += rgb[stride * y + size_t(x) * 3];
  return sum / double(n);
}

struct Reading {
  double mean;
  int stable;
};

TEST(AeRoad, FramesReturnToTheTargetAfterAStepOfTheLight) {
  scenetest::DeepUnit unit(true);
  auto scene = std::make_shared<ExposedScene>(*unit.sensor);
  unit.sensor->SetScene(scene);
  ASSERT_NE(unit.Open(), nullptr);
  HVaskcam h = unit.h;
  ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(h, 1), BRISOMATCAM_S_OK);
  ASSERT_GE(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_AUTOEXP_POLICY, 0), 0);  // time only: the scene ignores gain
  ASSERT_GE(Brisomatcam_put_AutoExpoTarget(h, 120), 0);
  std::vector<uint8_t> frame(1024 * 1024 * 3);
  auto next = [&]() -> Reading {
    VaskcamFrameInfoV4 info{};
    EXPECT_EQ(Brisomatcam_WaitImageV4(h, 10000, frame.data(), 0, 24, 0, &info), BRISOMATCAM_S_OK);
    int stable = -1;
    EXPECT_EQ(Brisomatcam_get_Option(h, BRISOMATCAM_OPTION_AUTOEXP_STABLE, &stable), BRISOMATCAM_S_OK);
    return {CentreMean(frame, info.width, info.height), stable};
  };
  // Stable for five frames in a row with the mean at the target.
  auto settle = [&](int limit) {
    int run = 0;
    for (int i = 0; i < limit && run < 5; ++i) {
      const Reading r = next();
      run = r.stable == 1 && std::abs(r.mean - 120.0) <= 6.0 ? run + 1 : 0;
    }
    return run >= 5;
  };

  ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                h, [](unsigned, void*) {}, nullptr),
            BRISOMATCAM_S_OK);

  EXPECT_TRUE(settle(200));
  const uint32_t lines = scene->FirstLines();
  const uint16_t settled = unit.sensor->Reg(kCoarseTimeReg);
  EXPECT_NEAR(settled, 3 * lines, 3 * lines / 20 + 2);

  scene->SetLight(2.0);  // twice the light
  bool left = false;
  for (int i = 0; i < 10 && !left; ++i) left = next().stable == 0;
  EXPECT_TRUE(left);
  EXPECT_TRUE(settle(200));
  EXPECT_NEAR(unit.sensor->Reg(kCoarseTimeReg), settled / 2, settled / 20 + 2);
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

// The mean of a rectangle of the picture (rows from its top) in a delivered
// 24-bit grey frame whose rows are bottom-up or top-down.
double AreaMean(const std::vector<uint8_t>& rgb, uint32_t w, uint32_t h, bool bottomUp, const BrisomatcamRect& r) {
  const size_t stride = (size_t(w) * 3 + 3) & ~size_t{3};
  double sum = 0;
  size_t n = 0;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x, ++n)
      sum += rgb[stride * (bottomUp ? h - 1 - uint32_t(y) : uint32_t(y)) + size_t(x) * 3];
  return sum / double(n);
}

// The exposure rectangle counts rows from the picture's top, in both output
// row orders: over the dark top half of a picture whose bottom half has
// twice the light, auto exposure brings that area to the target and the
// bottom half comes out twice as bright.
TEST(AeRoad, TheRectanglesAreaReachesTheTargetInBothRowOrders) {
  for (int upsideDown : {1, 0}) {
    SCOPED_TRACE(upsideDown ? "bottom-up rows" : "top-down rows");
    scenetest::DeepUnit unit(true);
    auto scene = std::make_shared<ExposedScene>(*unit.sensor, 2.0);
    unit.sensor->SetScene(scene);
    ASSERT_NE(unit.Open(), nullptr);
    HVaskcam h = unit.h;
    const HRESULT order = Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_UPSIDE_DOWN, upsideDown);
    ASSERT_TRUE(order == BRISOMATCAM_S_OK || order == BRISOMATCAM_S_FALSE) << order;
    ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(h, 1), BRISOMATCAM_S_OK);
    ASSERT_GE(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_AUTOEXP_POLICY, 0), 0);
    ASSERT_GE(Brisomatcam_put_AutoExpoTarget(h, 120), 0);
    ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                  h, [](unsigned, void*) {}, nullptr),
              BRISOMATCAM_S_OK);
    int w = 0, hgt = 0;
    ASSERT_EQ(Brisomatcam_get_Size(h, &w, &hgt), BRISOMATCAM_S_OK);
    const BrisomatcamRect top{w / 8, hgt / 8, w * 3 / 8, hgt * 3 / 8};
    const BrisomatcamRect bottom{w / 8, hgt * 5 / 8, w * 3 / 8, hgt * 7 / 8};
    ASSERT_EQ(Brisomatcam_put_AEAuxRect(h, &top), BRISOMATCAM_S_OK);
    std::vector<uint8_t> frame(size_t(w) * hgt * 4);
    int run = 0;
    double topMean = 0, bottomMean = 0;
    for (int i = 0; i < 200 && run < 5; ++i) {
      VaskcamFrameInfoV4 info{};
      ASSERT_EQ(Brisomatcam_WaitImageV4(h, 10000, frame.data(), 0, 24, 0, &info), BRISOMATCAM_S_OK);
      int stable = -1;
      EXPECT_EQ(Brisomatcam_get_Option(h, BRISOMATCAM_OPTION_AUTOEXP_STABLE, &stable), BRISOMATCAM_S_OK);
      topMean = AreaMean(frame, info.width, info.height, upsideDown != 0, top);
      bottomMean = AreaMean(frame, info.width, info.height, upsideDown != 0, bottom);
      run = stable == 1 && std::abs(topMean - 120.0) <= 6.0 ? run + 1 : 0;
    }
    EXPECT_GE(run, 5) << "top " << topMean << ", bottom " << bottomMean;
    EXPECT_NEAR(bottomMean, 2 * topMean, 4.0);
    EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  }
}

}  // namespace
}  // namespace bcam::test
