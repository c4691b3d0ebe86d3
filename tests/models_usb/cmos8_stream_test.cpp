// The CCmos units on the 8-bit-address sensor design opened by their
// simulated ids through the C interface, their sensor filming the scene in
// its raw form: every resolution and bin/skip choice streams the scene, a
// region while streaming gives the scene cut at the requested rectangle, a
// still at another resolution returns the scene and the stream goes on,
// CKORVE03's crop shows the 800 x 600 window at its offsets after the next
// start, and CKORVE04's new speed reaches the sensor with the next frame on
// the grab thread.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "models/chip_id_poll.h"
#include "models_usb/road_cam.h"
#include "models_usb/silent_sensor.h"
#include "models_usb/unit_bench.h"
#include "peers/usb_sim/sim_scene.h"
#include "port/clock.h"
#include "support/log_capture.h"
#include "support/scene_checks.h"

namespace bcam::unittest {
namespace {

using Cmos8Road = RoadCam<Cmos8Sim>;

struct RoadModel {
  const char* name;
  uint16_t pid;
};
const RoadModel kRoadModels[] = {{"KORVE02", kKorve02Pid}, {"KORVE04", kKorve04Pid}, {"KORVE03", kKorve03Pid},
                                 {"KORVE05", kKorve05Pid}, {"KORVE01", kKorve01Pid}, {"QX01", kQx01Pid}};

class Cmos8Stream : public ::testing::TestWithParam<RoadModel> {};

TEST_P(Cmos8Stream, EveryResolutionAndReductionStreamsTheScene) {
  Cmos8Road cam(GetParam().pid);
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  cam.StreamEveryResolution();
}

INSTANTIATE_TEST_SUITE_P(Units, Cmos8Stream, ::testing::ValuesIn(kRoadModels),
                         [](const auto& info) { return std::string(info.param.name); });

struct RegionCase {
  const char* name;
  uint16_t pid;
  unsigned resolution;
  int skip;  // -1: the row has no bin/skip
  unsigned x, y, w, h;
};
const RegionCase kRegionCases[] = {
    {"KORVE04", kKorve04Pid, 1, -1, 64, 40, 480, 320},
    {"KORVE05Bin", kKorve05Pid, 1, 0, 96, 60, 400, 300},
    {"QX01Skip", kQx01Pid, 2, 1, 32, 20, 256, 200},
    {"QX01Full", kQx01Pid, 0, -1, 512, 400, 640, 480},
};

class Cmos8Region : public ::testing::TestWithParam<RegionCase> {};

TEST_P(Cmos8Region, ARegionWhileStreamingIsTheSceneCutThere) {
  const RegionCase& c = GetParam();
  Cmos8Road cam(c.pid);
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  if (c.skip >= 0) ASSERT_GE(Brisomatcam_put_Mode(cam.sim.h, c.skip), 0);
  ASSERT_EQ(Brisomatcam_put_eSize(cam.sim.h, c.resolution), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
  ASSERT_NO_FATAL_FAILURE(cam.PullWhole(c.resolution));
  ASSERT_EQ(Brisomatcam_put_Roi(cam.sim.h, c.x, c.y, c.w, c.h), BRISOMATCAM_S_OK);
  const auto [fw, fh] = cam.Resolution(c.resolution);
  // A camera with bottom-up output counts the region's rows from the bottom.
  const uint32_t sensorY = cam.sim.Layer().upsideDown != 0 ? fh - c.y - c.h : c.y;
  for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(cam.PullChecked(c.w, c.h, fw, fh, c.x, sensorY));
  ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
}

INSTANTIATE_TEST_SUITE_P(Units, Cmos8Region, ::testing::ValuesIn(kRegionCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Cmos8Still : public ::testing::TestWithParam<RoadModel> {};

TEST_P(Cmos8Still, AStillAtAnotherResolutionThenTheStreamGoesOn) {
  Cmos8Road cam(GetParam().pid);
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  ASSERT_EQ(Brisomatcam_put_eSize(cam.sim.h, 2), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
  ASSERT_NO_FATAL_FAILURE(cam.PullWhole(2));
  // A region of the video resolution, kept across the still.
  const auto [fw, fh] = cam.Resolution(2);
  const unsigned x = 48, y = 24, w = 240, h = 160;
  ASSERT_EQ(Brisomatcam_put_Roi(cam.sim.h, x, y, w, h), BRISOMATCAM_S_OK);
  const uint32_t sensorY = cam.sim.Layer().upsideDown != 0 ? fh - y - h : y;
  ASSERT_NO_FATAL_FAILURE(cam.PullChecked(w, h, fw, fh, x, sensorY));
  ASSERT_EQ(Brisomatcam_SnapR(cam.sim.h, 1, 1), BRISOMATCAM_S_OK);
  AwaitStill(cam.sim.h, cam.stills);
  ASSERT_EQ(cam.stills.load(), 1);
  ASSERT_NO_FATAL_FAILURE(cam.PullWhole(1, true));
  for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(cam.PullChecked(w, h, fw, fh, x, sensorY));
  ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
}

INSTANTIATE_TEST_SUITE_P(Units, Cmos8Still,
                         ::testing::Values(RoadModel{"KORVE04", kKorve04Pid}, RoadModel{"KORVE05", kKorve05Pid},
                                           RoadModel{"QX01", kQx01Pid}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cmos8Korve03, TheCropShowsItsWindowAfterTheNextStart) {
  Cmos8Road cam(kKorve03Pid);
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  ASSERT_EQ(Brisomatcam_put_eSize(cam.sim.h, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
  ASSERT_NO_FATAL_FAILURE(cam.PullWhole(1));  // the whole window, reduced
  ASSERT_EQ(Brisomatcam_put_RoiMode(cam.sim.h, 1, 400, 250), BRISOMATCAM_S_OK);
  ASSERT_NO_FATAL_FAILURE(cam.PullWhole(1));  // nothing changes before the next start
  ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
  for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(cam.PullChecked(800, 600, 1600, 1200, 400, 250));
  ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
}

TEST(Cmos8Korve03, ItsStillSwitchReprogramsTheWindowAtTheSlot) {
  // The row offers no still resolution: the slot itself shows the switch.
  Cmos8Road cam(kKorve03Pid);
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  cam.sim.Layer().speedLevel = 4;
  const size_t from = cam.sim.Mark();
  ASSERT_EQ(cam.sim.Dev().HookSwitchStillRes(0, 1, 0), BRISOMATCAM_S_OK);
  const Pairs entering = cam.sim.Since(from);
  // Speed 0's blanking and clock, the exposure at level 0, the window, the restart.
  EXPECT_EQ(Pairs(entering.begin(), entering.begin() + 3), (Pairs{{0x05, 899}, {0x06, 100}, {0x0A, 0x8002}}));
  EXPECT_EQ(entering.back(), (std::pair<uint16_t, uint16_t>{kCmos8Restart, 1}));
  EXPECT_EQ(ValuesOf(entering, kCmos8ColumnSize), std::vector<uint16_t>{1599});
}

TEST(Cmos8Korve04, ANewSpeedReachesTheSensorWithTheNextFrameOnTheGrabThread) {
  Cmos8Road cam(kKorve04Pid);
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  ASSERT_EQ(Brisomatcam_put_RealTime(cam.sim.h, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_eSize(cam.sim.h, 2), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
  ASSERT_NO_FATAL_FAILURE(cam.PullWhole(2));
  for (const auto& [level, clock] : {std::pair<unsigned short, uint16_t>{3, 0x8000}, {1, 0x8001}}) {
    SCOPED_TRACE(level);
    const size_t from = cam.sim.Mark();
    const uint32_t frameAtCall = cam.sim.fw->CurrentFrame();
    ASSERT_GE(Brisomatcam_put_Speed(cam.sim.h, level), 0);
    const std::optional<usbsim::SimSensorWrite> seen = AwaitSensorWrite(*cam.sim.sensor, kCmos8PixelClock, from);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->value, clock);
    EXPECT_NE(seen->thread, std::this_thread::get_id());
    EXPECT_GE(seen->frame, frameAtCall);
    ASSERT_NO_FATAL_FAILURE(cam.PullWhole(2));
  }
  ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
}

TEST(Cmos8Korve01, ASensorWithAnotherIdFailsTheStartAtOnce) {
  usbsim::SimSensorConfig config;
  config.chipIdWord = 0x8244;
  Cmos8Road cam(kKorve01Pid, config);
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  const size_t before = cam.sim.Mark();
  EXPECT_EQ(cam.Start(), kChipIdFailed);
  EXPECT_EQ(cam.sim.sensor->ChipIdReads(), 1u);
  // Nothing of the start-up after the read: only the stop's reset.
  EXPECT_EQ(cam.sim.Since(before), (Pairs{{kCmos8Reset, 1}}));
}

// ---- CQX01V2 behind the C2630 bridge ----

// The bridge's older command set: the stream starts with bLegacyInit 3.
class Qx01V2Road : public RoadCam<UnitBench<CQX01V2>> {
 public:
  Qx01V2Road() : RoadCam(kQx01V2Pid, test::PeerOptions{}, uint16_t(0x0001)) {}
};

TEST(Qx01V2Stream, EveryResolutionAndReductionStreamsTheScene) {
  Qx01V2Road cam;
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  cam.StreamEveryResolution();
}

TEST(Qx01V2Stream, ARegionWhileStreamingRestartsTheBridgeThenAStill) {
  Qx01V2Road cam;
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  const unsigned x = 96, w = 480, h = 320;
  ASSERT_NO_FATAL_FAILURE(cam.StreamRegion(1, x, 64, w, h));
  const size_t from = cam.traceFrom;
  const int32_t sensorY = cam.region.top;
  const Events e = cam.sim.c2630->Events(from);
  const auto four = std::find(e.begin(), e.end(), SimC2630Event{SimC2630Kind::Legacy, 4});
  ASSERT_NE(four, e.end());
  EXPECT_NE(std::find(four, e.end(), SimC2630Event{SimC2630Kind::Format, uint16_t(w), uint16_t(h)}), e.end());
  EXPECT_NE(std::find(four, e.end(), SimC2630Event{SimC2630Kind::Sensor, kCmos8Restart, 1}), e.end());
  // The columns right of the window give the column start (mode 1: 2 c + 16).
  EXPECT_EQ(cam.sim.c2630->SensorValue(kCmos8ColumnStart), 2 * (1280 - x - w) + 16);
  EXPECT_EQ(cam.sim.c2630->SensorValue(kCmos8RowStart), 2 * sensorY + 54);

  // A still at the full resolution, then the region streams again.
  ASSERT_NO_FATAL_FAILURE(cam.StillAndBack());
  ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
}

TEST(Qx01V2Stream, ASensorThatNeverAnswersFailsTheStartWithinItsBound) {
  ExpectSilentSensorFailsTheStart<CQX01V2>(kQx01V2Pid, 2001, "InitSensor: chipid timeout, chipid = 0x0000");
}

}  // namespace
}  // namespace bcam::unittest
