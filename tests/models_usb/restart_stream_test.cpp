// Every restart-family model built by its factory over the simulated
// firmware and C2630 bridge, through the C interface: it streams the
// scene's frames pixel for pixel at each resolution, takes a raw still at
// another resolution and goes on streaming, and after a new region while
// streaming (the whole restart seen by the bridge) streams the region.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "support/await_image.h"
#include "models_usb/unit_bench.h"
#include "peers/usb_sim/sim_scene.h"
#include "usb/device/cam.h"

namespace bcam::unittest {
namespace {

class RestartStream : public ::testing::TestWithParam<const RestartModel*> {
 protected:
  RestartStream()
      : scene(std::make_shared<usbsim::SimScene>(1, 8)), sim(*GetParam(), usbsim::SimC2630Config{.scene = scene}) {}
  void SetUp() override {
    ASSERT_NE(sim.Open(), nullptr);
    ASSERT_EQ(sim.Dev().hrOpen, BRISOMATCAM_S_OK);
    ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
  }
  HRESULT Start() {
    return Brisomatcam_StartPullModeWithCallback(
        sim.h,
        [](unsigned code, void* ctx) {
          auto* self = static_cast<RestartStream*>(ctx);
          if (code == 5) self->stills.fetch_add(1);
          if (code == CAM_EVENT_NO_FRAME) self->noFrames.fetch_add(1);
        },
        this);
  }
  // One frame (or still) of w x h, checked against the scene frame of the
  // counter it shows.
  void PullChecked(uint32_t w, uint32_t h, bool still = false) {
    VaskcamFrameInfoV4 info{};
    HRESULT hr = BRISOMATCAM_E_PENDING;
    if (still) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      while ((hr = Brisomatcam_PullImageV4(sim.h, pixels.data(), 1, 8, 0, &info)) == BRISOMATCAM_E_PENDING &&
             std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      hr = test::AwaitImage(sim.h, 20000, pixels.data(), 0, 8, 0, &info);
    }
    ASSERT_EQ(hr, BRISOMATCAM_S_OK);
    ASSERT_EQ(info.width, w);
    ASSERT_EQ(info.height, h);
    const std::optional<uint32_t> counter = usbsim::ReadSceneCounter(usbsim::SceneView::Raw(pixels.data(), w, h, 1));
    ASSERT_TRUE(counter.has_value());
    const std::vector<uint8_t> want = scene->Frame(*counter, w, h);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), pixels.begin())) << w << " x " << h << ", frame " << *counter;
  }

  std::shared_ptr<usbsim::SimScene> scene;
  RestartSim sim;
  std::atomic<int> stills{0}, noFrames{0};
  std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(3840) * 3040);
};

TEST_P(RestartStream, EveryResolutionStreamsTheScene) {
  const VaskcamModelV2* m = sim.Model();
  for (unsigned r = 0; r < m->preview; ++r) {
    SCOPED_TRACE(r);
    ASSERT_EQ(Brisomatcam_put_eSize(sim.h, r), BRISOMATCAM_S_OK);
    ASSERT_EQ(Start(), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.bridge->Format(),
              (std::pair<uint16_t, uint16_t>{uint16_t(m->res[r].width), uint16_t(m->res[r].height)}));
    for (int i = 0; i < 2; ++i) PullChecked(m->res[r].width, m->res[r].height);
    ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
  }
}

TEST_P(RestartStream, StillThenANewRegionWhileStreaming) {
  const VaskcamModelV2* m = sim.Model();
  ASSERT_EQ(Brisomatcam_put_eSize(sim.h, 2), BRISOMATCAM_S_OK);
  ASSERT_EQ(Start(), BRISOMATCAM_S_OK);
  const uint32_t vw = m->res[2].width, vh = m->res[2].height;
  PullChecked(vw, vh);

  // A raw still at resolution 1: the bridge is stopped, the still's mode
  // programmed from scratch and the video mode again afterwards.
  size_t from = sim.Mark();
  ASSERT_EQ(Brisomatcam_SnapR(sim.h, 1, 1), BRISOMATCAM_S_OK);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  VaskcamFrameInfoV4 info{};
  while (stills.load() < 1 && std::chrono::steady_clock::now() < end)
    Brisomatcam_PullImageV4(sim.h, pixels.data(), 0, 8, 0, &info);
  ASSERT_EQ(stills.load(), 1);
  PullChecked(m->res[1].width, m->res[1].height, true);
  const Events still = sim.Since(from);
  const auto formats = [](const Events& e) {
    std::vector<std::pair<uint16_t, uint16_t>> out;
    for (const SimC2630Event& x : e)
      if (x.kind == SimC2630Kind::Format) out.emplace_back(x.a, x.b);
    return out;
  };
  const std::vector<std::pair<uint16_t, uint16_t>> stillFormats = {
      {uint16_t(m->res[1].width), uint16_t(m->res[1].height)}, {uint16_t(vw), uint16_t(vh)}};
  EXPECT_EQ(formats(still), stillFormats);
  PullChecked(vw, vh);

  // A region while streaming: the camera restarts around it and the window
  // change runs the whole start-up for it.
  from = sim.Mark();
  const unsigned x = 64, y = 40, w = 480, h = 320;
  ASSERT_EQ(Brisomatcam_put_Roi(sim.h, x, y, w, h), BRISOMATCAM_S_OK);
  PullChecked(w, h);
  PullChecked(w, h);
  const Events got = sim.Since(from);
  const auto four = std::find(got.begin(), got.end(), SimC2630Event{SimC2630Kind::Legacy, 4});
  ASSERT_NE(four, got.end());
  const Events restart(four, got.end());
  const KindRuns runs = Runs(restart), want = StartUpRuns(4 + 8 + 4 + 1, true);
  ASSERT_GE(runs.size(), want.size());
  EXPECT_EQ(KindRuns(runs.begin(), runs.begin() + long(want.size())), want);
  EXPECT_EQ(restart[2], (SimC2630Event{SimC2630Kind::Format, uint16_t(w), uint16_t(h)}));
  EXPECT_EQ(sim.bridge->BridgeWord(0x2724), w);
  EXPECT_EQ(sim.bridge->BridgeWord(0x2726), h);
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
}

// A window change whose sensor does not answer ends there and leaves the
// bridge stopped: the no-frame event reports the stream's end, and the next
// window change with the sensor back brings the frames again.
TEST_P(RestartStream, ASilentWindowTimeOutStopsTheFramesUntilTheNextChange) {
  const VaskcamModelV2* m = sim.Model();
  ASSERT_EQ(Brisomatcam_put_eSize(sim.h, 2), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_NOFRAME_TIMEOUT, 500), BRISOMATCAM_S_OK);
  ASSERT_EQ(Start(), BRISOMATCAM_S_OK);
  PullChecked(m->res[2].width, m->res[2].height);
  sim.bridge->SetChipId(0x0576);
  EXPECT_EQ(sim.Dev().ApplySensorRoi(CamRect{}), kChipIdFailed);
  EXPECT_EQ(sim.bridge->LegacyMode(), 2);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  VaskcamFrameInfoV4 info{};
  while (noFrames.load() == 0 && std::chrono::steady_clock::now() < end)
    Brisomatcam_PullImageV4(sim.h, pixels.data(), 0, 8, 0, &info);  // the frames taken before it
  EXPECT_GT(noFrames.load(), 0);
  sim.bridge->SetChipId(0x0577);
  EXPECT_EQ(sim.Dev().ApplySensorRoi(CamRect{}), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.bridge->LegacyMode(), 3);
  PullChecked(m->res[2].width, m->res[2].height);
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
}

// Window restarts on the grab thread (the window marked for re-sending)
// while the caller's thread writes exposure after exposure: the unit runs
// one register program at a time, so every restart reaches the bridge whole,
// with no write of the caller inside it.
TEST_P(RestartStream, GrabThreadRestartsAndCallerExposuresDoNotInterleave) {
  const VaskcamModelV2* m = sim.Model();
  ASSERT_EQ(Brisomatcam_put_eSize(sim.h, 2), BRISOMATCAM_S_OK);
  // Only the newest frame is kept: the frames the test does not pull never
  // hold the grab thread back.
  ASSERT_EQ(Brisomatcam_put_RealTime(sim.h, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(Start(), BRISOMATCAM_S_OK);
  PullChecked(m->res[2].width, m->res[2].height);
  const size_t from = sim.Mark();
  auto restarts = [&] {
    const Events e = sim.Since(from);
    return std::count(e.begin(), e.end(), SimC2630Event{SimC2630Kind::Legacy, 3});
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const auto before = restarts();
    sim.Dev().roiPending = 1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    uint32_t us = 1000;
    while (restarts() == before && std::chrono::steady_clock::now() < end) {
      ASSERT_EQ(sim.Dev().bSetExpoTime(us += 37), BRISOMATCAM_S_OK);
      std::this_thread::yield();
    }
    ASSERT_GT(restarts(), before);
    PullChecked(m->res[2].width, m->res[2].height);
  }
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
  const Events got = sim.Since(from);
  const KindRuns want = StartUpRuns(4 + 8 + 4 + 1, true);
  size_t seen = 0;
  for (auto it = got.begin(); (it = std::find(it, got.end(), SimC2630Event{SimC2630Kind::Legacy, 4})) != got.end();
       ++it) {
    const KindRuns runs = Runs(Events(it, got.end()));
    ASSERT_GE(runs.size(), want.size());
    EXPECT_EQ(KindRuns(runs.begin(), runs.begin() + long(want.size())), want) << "restart " << seen;
    ++seen;
  }
  EXPECT_EQ(seen, 3u);
}

std::string ModelName(const ::testing::TestParamInfo<const RestartModel*>& info) { return info.param->name; }

INSTANTIATE_TEST_SUITE_P(Models, RestartStream,
                         ::testing::Values(&kRestartModels[0], &kRestartModels[1], &kRestartModels[2],
                                           &kRestartModels[3], &kRestartModels[4]),
                         ModelName);

}  // namespace
}  // namespace bcam::unittest
