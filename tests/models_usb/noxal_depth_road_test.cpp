// A monochrome CNOXAL01 opened by its simulated id, its bridge filming the
// 8-bit test scene in the raw form (as the simulated-camera runner's
// --raw does), switched between 8 and 12 bits while it streams: every
// frame delivered after the switch is the bridge's frame of the new depth,
// raw and processed in each output form, checked against the scene's
// reference (support/scene_checks.h), never one of the old depth or a mix.
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "support/await_image.h"
#include "support/deepened_scene.h"
#include "support/scene_checks.h"
#include "support/tone_reference.h"
#include "models_usb/unit_bench.h"

namespace bcam::unittest {
namespace {

constexpr uint32_t kDepthW = 1600, kDepthH = 1100;
constexpr unsigned kRawOutput = 0xFFFFFFFFu;

struct DepthCase {
  unsigned output;  // an OPTION_RGB code, or kRawOutput
  int bits;         // what a pull asks for
  const char* name;
};

class NoxalDepthRoad : public ::testing::TestWithParam<DepthCase> {
 protected:
  void SetUp() override {
    ASSERT_NE(sim.OpenById(), nullptr);
    ASSERT_TRUE(sim.road.Film({.raw = true}));
    const bool raw = GetParam().output == kRawOutput;
    ASSERT_GE(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_RAW, raw ? 1 : 0), 0);
    if (!raw) ASSERT_GE(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_RGB, int(GetParam().output)), 0);
    shallow.scene = sim.road.scene;
    shallow.look = test::DefaultLook(*RowOf(sim.Model()));
    deep = shallow;
    deep.scene = std::make_shared<test::DeepenedScene>(sim.road.scene, 12);
    pixels.assign(size_t(kDepthW) * kDepthH * 8, 0);
  }
  // One frame pulled and checked against `road`; "" when it holds.
  std::string PullChecked(const test::RoadScene& road, uint32_t& counter) {
    VaskcamFrameInfoV4 info{};
    const HRESULT hr = test::AwaitImage(sim.h, 10000, pixels.data(), 0, GetParam().bits, 0, &info);
    if (hr != BRISOMATCAM_S_OK) return "no frame, hr " + std::to_string(hr);
    if (info.width != kDepthW || info.height != kDepthH)
      return "a frame of " + std::to_string(info.width) + " x " + std::to_string(info.height);
    if (GetParam().output == kRawOutput) return test::CheckRawFrame(road, pixels.data(), kDepthW, kDepthH, counter);
    const test::OutputForm form = test::FormOf(GetParam().output);
    const size_t stride = test::PaddedRowBytes(kDepthW, form.channels, form.bytesPerSample);
    return test::CheckProcessedFrame(
        road, test::DeliveredFrame{pixels.data(), kDepthW, kDepthH, stride, GetParam().output}, counter);
  }
  // `n` frames, each the reference of `road`, their counters rising.
  void PullRun(const test::RoadScene& road, unsigned n) {
    std::vector<uint32_t> counters;
    for (unsigned i = 0; i < n; ++i) {
      uint32_t counter = 0;
      const std::string diff = PullChecked(road, counter);
      EXPECT_EQ(diff, "") << "frame " << i << " after the switch";
      if (!diff.empty()) return;
      counters.push_back(counter);
    }
    EXPECT_EQ(test::CheckCounters(counters, false), "");
  }
  // Whether the 8-bit frames of this output can be checked (a 16-bit
  // output of an 8-bit pipeline has no reference here).
  bool ShallowChecked() const { return test::FormOf(GetParam().output).bytesPerSample == 1; }

  NoxalSim sim{kNoxal01};
  test::RoadScene shallow, deep;
  std::vector<uint8_t> pixels;
};

TEST_P(NoxalDepthRoad, EveryFrameAfterADepthSwitchIsOfTheNewDepth) {
  ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                sim.h, [](unsigned, void*) {}, nullptr),
            BRISOMATCAM_S_OK);
  if (ShallowChecked()) PullRun(shallow, 2);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_BITDEPTH, 1), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.bridge->Bridge(0x0200), 1);
    PullRun(deep, 6);
    if (!ShallowChecked()) break;
    ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_BITDEPTH, 0), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.bridge->Bridge(0x0200), 0);
    PullRun(shallow, 6);
  }
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
}

INSTANTIATE_TEST_SUITE_P(Outputs, NoxalDepthRoad,
                         ::testing::Values(DepthCase{kRawOutput, 0, "raw"},
                                           DepthCase{BRISOMATCAM_RGB_RGB24, 24, "RGB24"},
                                           DepthCase{BRISOMATCAM_RGB_RGB48, 48, "RGB48"},
                                           DepthCase{BRISOMATCAM_RGB_GRAY16, 16, "GRAY16"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bcam::unittest
