// A CNOXAL01 and a CNOXAL02 built by their factories stream over the
// simulated firmware and family-B bridge through the C interface: the
// delivered pixels are the scene the bridge sent, each frame's time stamp is
// the trailer's tick counter / 49.553 and its sequence number the
// trailer's; in software-trigger mode each trigger of n releases exactly n
// frames; the cooler switches and the temperature read reach the bridge.
#include <algorithm>
#include <vector>

#include "brisomatcam.h"
#include "support/await_image.h"
#include "models_usb/unit_bench.h"
#include "peers/usb_sim/sim_scene.h"

namespace bcam::unittest {
namespace {

constexpr uint32_t kNoxalW = 1600, kNoxalH = 1100;

struct StreamCase {
  const NoxalModel* model;
  uint8_t pattern;  // the scene's mosaic
  unsigned depth;   // 8, or 12 in 16-bit samples
  const char* name;
};

class NoxalStream : public ::testing::TestWithParam<StreamCase> {
 protected:
  NoxalStream()
      : scene(std::make_shared<usbsim::SimScene>(GetParam().pattern, GetParam().depth)),
        sim(*GetParam().model, usbsim::SimFamilyBConfig{.idMisses = 2, .scene = scene}) {}
  void SetUp() override {
    ASSERT_NE(sim.Open(), nullptr);
    ASSERT_EQ(sim.Dev().hrOpen, BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.bridge->IdReads(), 6u);  // the id after two wrong ones
    ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
    if (GetParam().depth > 8)
      ASSERT_GE(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_PIXEL_FORMAT, BRISOMATCAM_PIXELFORMAT_RAW12), 0);
  }
  HRESULT StartPull() {
    return Brisomatcam_StartPullModeWithCallback(
        sim.h, [](unsigned, void*) {}, nullptr);
  }
  // One frame, checked against the scene frame of the counter it shows and
  // the trailer the bridge sent with it; answers the device frame number.
  uint32_t PullChecked(unsigned waitMs = 10000) {
    VaskcamFrameInfoV4 info{};
    const HRESULT hr = test::AwaitImage(sim.h, waitMs, pixels.data(), 0, 0, 0, &info);
    EXPECT_EQ(hr, BRISOMATCAM_S_OK);
    if (hr != BRISOMATCAM_S_OK) return UINT32_MAX;
    EXPECT_EQ(info.width, kNoxalW);
    EXPECT_EQ(info.height, kNoxalH);
    const std::optional<uint32_t> counter =
        usbsim::ReadSceneCounter(usbsim::SceneView::Raw(pixels.data(), kNoxalW, kNoxalH, scene->BytesPerSample()));
    EXPECT_TRUE(counter.has_value());
    if (!counter) return UINT32_MAX;
    const std::vector<uint8_t> want = scene->Frame(*counter, kNoxalW, kNoxalH);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), pixels.begin())) << "frame " << *counter;
    EXPECT_EQ(info.flag & (BRISOMATCAM_FRAMEINFO_FLAG_SEQ | BRISOMATCAM_FRAMEINFO_FLAG_TIMESTAMP),
              BRISOMATCAM_FRAMEINFO_FLAG_SEQ | BRISOMATCAM_FRAMEINFO_FLAG_TIMESTAMP);
    EXPECT_EQ(info.seq, *counter);
    EXPECT_EQ(info.timestamp, uint64_t(double(sim.bridge->TicksOf(*counter)) / 49.553)) << *counter;
    return *counter;
  }

  std::shared_ptr<usbsim::SimScene> scene;
  NoxalSim sim;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kNoxalW * kNoxalH * 2);
};

TEST_P(NoxalStream, FramesCarryTheSceneAndTheTrailersTimeStamp) {
  for (int start = 0; start < 2; ++start) {
    ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
    uint32_t last = 0;
    for (int i = 0; i < 4; ++i) {
      const uint32_t frame = PullChecked();
      ASSERT_NE(frame, UINT32_MAX);
      if (i > 0) EXPECT_GT(frame, last);
      last = frame;
    }
    ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.bridge->Bridge(0x0a00), 0);  // the stop closes the gate
  }
}

TEST_P(NoxalStream, EachSoftwareTriggerReleasesExactlyItsCount) {
  ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_TRIGGER, BRISOMATCAM_TRIGGER_SOFTWARE), BRISOMATCAM_S_OK);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.bridge->Bridge(0x0a00), 0);  // nothing flows before a trigger
  VaskcamFrameInfoV4 info{};
  EXPECT_NE(Brisomatcam_WaitImageV4(sim.h, 300, pixels.data(), 0, 0, 0, &info), BRISOMATCAM_S_OK);
  for (const unsigned short n : {1, 3, 2}) {
    SCOPED_TRACE(n);
    const uint32_t sent = sim.bridge->FramesSent();
    ASSERT_EQ(Brisomatcam_Trigger(sim.h, n), BRISOMATCAM_S_OK);
    for (unsigned i = 0; i < n; ++i) ASSERT_NE(PullChecked(), UINT32_MAX) << i;
    EXPECT_NE(Brisomatcam_WaitImageV4(sim.h, 300, pixels.data(), 0, 0, 0, &info), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.bridge->FramesSent() - sent, n);
  }
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
}

TEST_P(NoxalStream, CoolerAndTemperatureThroughTheOptions) {
  // A failed temperature read before any good one is a failure.
  sim.bridge->FailRead(0x6000);
  short t = 0;
  EXPECT_EQ(Brisomatcam_get_Temperature(sim.h, &t), BRISOMATCAM_E_FAIL);
  EXPECT_EQ(Brisomatcam_get_Temperature(sim.h, &t), BRISOMATCAM_S_OK);
  EXPECT_EQ(t, 253);

  struct Case {
    int on;
    WordPairs cooler;
  } cases[] = {
      {1, {{0x2700, 0}, {0xb000, 0}, {0xd000, 0}, {0xa000, 0x30}, {0x2700, 1}}},
      {0, {{0x2700, 0}, {0xf000, 0}}},
  };
  for (const Case& c : cases) {
    const size_t from = sim.Mark();
    ASSERT_GE(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_TEC, c.on), 0);
    WordPairs seen = sim.Since(from);
    seen.erase(std::remove_if(seen.begin(), seen.end(), [](const auto& p) { return p.first == 0x6000; }),
               seen.end());  // temperature latches of the cooler control
    EXPECT_EQ(seen, c.cooler) << c.on;
  }
}

INSTANTIATE_TEST_SUITE_P(Units, NoxalStream,
                         ::testing::Values(StreamCase{&kNoxal01, usbsim::SimScene::kMono, 8, "NOXAL01"},
                                           StreamCase{&kNoxal02, 2, 8, "NOXAL02"},
                                           StreamCase{&kNoxal01, usbsim::SimScene::kMono, 12, "NOXAL01_12bit"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bcam::unittest
