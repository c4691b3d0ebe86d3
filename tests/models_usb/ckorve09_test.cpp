// CKORVE09 on the bench against the simulated sensor, in both hardware
// variants: the variant byte at open, the start's programs, the window of
// each mode with the variant's offsets and read-mode bits, the line lengths,
// the exposure and gain codes, the bin/skip change through standby, and a
// sensor that never answers.
#include <optional>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "camera/buffers/frame_buffers.h"
#include "models/chip_id_poll.h"
#include "models/korve_window/ckorve09.h"
#include "models_usb/road_cut.h"
#include "models_usb/unit_bench.h"
#include "port/clock.h"
#include "support/log_capture.h"

namespace bcam::unittest {
namespace {

constexpr uint16_t kKorve09Pid = 0x6014;

// With silent set the sensor never identifies itself; scene turns on the test picture that the
// streaming tests compare pixels with.
test::PeerOptions Korve09Peer(bool variant1, bool silent = false, bool scene = false) {
  test::PeerOptions o;
  o.testScene = scene;
  o.variant = variant1 ? 1 : 0;
  o.sensor.neverIdentifies = silent;
  return o;
}

// The camera of one variant: variant 1 answers the open-time query with 1.
class Korve09Sim : public Cmos8Bench<CKORVE09> {
 public:
  // At the default revision 0x0100 variant 1 sends the window mode with an OUT request; 0x00FF
  // gets the older IN form.
  explicit Korve09Sim(bool variant1, bool silent = false, uint16_t revision = 0x0100)
      : Cmos8Bench(kKorve09Pid, Korve09Peer(variant1, silent), revision) {}
  Pairs Since(size_t from) const { return sensor->Pairs(from); }
  size_t Mark() const { return sensor->WriteCount(); }
  // The window requests 0x2f seen: IN or OUT and the mode.
  std::vector<std::pair<bool, uint16_t>> WindowRequests() const {
    std::vector<std::pair<bool, uint16_t>> v;
    for (const usbsim::SimRequest& r : fw->Requests())
      if (r.request == 0x2f) v.emplace_back(r.in, r.value);
    return v;
  }
};

TEST(Korve09, TheVariantByteComesFromTheOpenQuery) {
  for (const bool v1 : {false, true}) {
    Korve09Sim sim(v1);
    ASSERT_NE(sim.Open(), nullptr);
    EXPECT_EQ(sim.Dev().GetDeviceFlag(), v1 ? 1 : 0);
  }
}

TEST(Korve09, TheWindowOfEachModeAndVariant) {
  // In mode 0 the window of variant 0 is 4383 - 288 + 1 = 4096 columns by 3319 - 32 + 1 = 3288
  // rows. Mode 1 pulls both end edges in by 2 and mode 2 by 6. Variant 1 starts 2 columns earlier
  // and ends 2 later, its output is 4 columns wider in every mode, and its read mode has bit 0x200
  // set where variant 0 has it clear.
  struct Case {
    bool v1;
    uint8_t mode;
    bool skip;
    Pairs want;  // x start, x end, y end, read mode, output width, height, frame length
  } cases[] = {
      {false,
       0,
       true,
       {{0x0344, 288}, {0x0348, 4383}, {0x034A, 3319}, {0x3040, 0x41}, {0x034C, 4096}, {0x034E, 3288}, {0x300A, 3434}}},
      {true,
       0,
       true,
       {{0x0344, 286},
        {0x0348, 4385},
        {0x034A, 3319},
        {0x3040, 0x241},
        {0x034C, 4100},
        {0x034E, 3288},
        {0x300A, 3434}}},
      {false,
       1,
       false,
       {{0x0344, 288},
        {0x0348, 4381},
        {0x034A, 3317},
        {0x3040, 0x8C3},
        {0x034C, 2048},
        {0x034E, 1644},
        {0x300A, 1800}}},
      {true,
       1,
       false,
       {{0x0344, 286},
        {0x0348, 4383},
        {0x034A, 3317},
        {0x3040, 0x6C3},
        {0x034C, 2052},
        {0x034E, 1644},
        {0x300A, 1800}}},
      {false,
       2,
       true,
       {{0x0344, 288}, {0x0348, 4377}, {0x034A, 3313}, {0x3040, 0x1C7}, {0x034C, 1024}, {0x034E, 822}, {0x300A, 980}}},
      {true,
       2,
       true,
       {{0x0344, 286}, {0x0348, 4379}, {0x034A, 3313}, {0x3040, 0x3C7}, {0x034C, 1028}, {0x034E, 822}, {0x300A, 980}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.v1) + " mode " + std::to_string(c.mode));
    Korve09Sim sim(c.v1);
    ASSERT_NE(sim.Open(), nullptr);
    sim.SetState(c.mode, c.skip, 0);
    sim.fw->ClearTrace();
    const size_t from = sim.Mark();
    sim.Dev().SetWindow();
    const Pairs w = sim.Since(from);
    // The listed registers are kept in the order they were written, so a changed order fails as
    // well as a changed value.
    Pairs got;
    for (const auto& [reg, value] : w)
      if (reg == 0x0344 || reg == 0x0348 || reg == 0x034A || reg == 0x3040 || reg == 0x034C || reg == 0x034E ||
          reg == 0x300A)
        got.emplace_back(reg, value);
    EXPECT_EQ(got, c.want);
    // SetWindow does not restart the sensor. Its caller has to write 0x0100 to register 0x0100
    // afterwards, as the start and the bin/skip change do.
    EXPECT_EQ(w.front(), (std::pair<uint16_t, uint16_t>{0x0100, 0}));  // left in standby
    EXPECT_EQ(w.back(), (std::pair<uint16_t, uint16_t>{0x0104, 0}));
    EXPECT_EQ(ValuesOf(w, 0x0346), (std::vector<uint16_t>{32}));
    // Variant 0 sets the row timing; variant 1 sends the mode to the camera first.
    EXPECT_EQ(ValuesOf(w, 0x3016), (c.v1 ? std::vector<uint16_t>{}
                                         : std::vector<uint16_t>{uint16_t(c.mode != 0 && !c.skip ? 0x212 : 0x111)}));
    using Requests = std::vector<std::pair<bool, uint16_t>>;
    EXPECT_EQ(sim.WindowRequests(), (c.v1 ? Requests{{false, c.mode}} : Requests{}));
  }
}

TEST(Korve09, AnOldRevisionAsksTheWindowWithAStatusByte) {
  Korve09Sim sim(true, false, 0x00FF);
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(1, true, 0);
  sim.fw->ClearTrace();
  sim.Dev().SetWindow();
  EXPECT_EQ(sim.WindowRequests(), (std::vector<std::pair<bool, uint16_t>>{{true, 1}}));
}

TEST(Korve09, LineLengthsAndExposures) {
  // The counts fit 48 clocks per microsecond on variant 0 and 36 on variant 1, divided by the line
  // length and cut: 10000 x 48 / 9300 = 51.6 gives 51, and 10000 x 36 / 8400 = 42.9 gives 42. 5 s
  // at a line of 2200 would be 109090 lines, so 0xFFFF is written instead.
  struct Case {
    bool v1;
    uint8_t mode;
    bool skip;
    uint16_t level;
    uint32_t line;
    uint32_t us;
    uint16_t lines;
  } cases[] = {
      {false, 0, true, 0, 9300, 10000, 51},
      {true, 1, false, 0, 8400, 10000, 42},  // doubled when binning
      {true, 1, true, 0, 4200, 10000, 85},
      {false, 1, false, 0, 5200, 10000, 92},  // variant 0 never doubles
      {true, 0, true, 5, 4500, 1000, 8},
      // 5 s at the fastest line: the count passes 16 bits and is held.
      {false, 2, true, 5, 2200, 5000000, 0xFFFF},
      {true, 2, true, 5, 1500, 5000000, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.v1) + " mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
    Korve09Sim sim(c.v1);
    ASSERT_NE(sim.Open(), nullptr);
    sim.SetState(c.mode, c.skip, c.level);
    size_t from = sim.Mark();
    ASSERT_EQ(sim.Dev().bSetSpeed(c.level), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.Dev().GetLineLength(), c.line);
    const Pairs speed = sim.Since(from);
    // Variant 0 changes the line length in standby, so a speed change interrupts its stream;
    // variant 1 writes the one register directly.
    EXPECT_EQ(speed, (c.v1 ? Pairs{{0x300C, uint16_t(c.line)}}
                           : Pairs{{0x0100, 0}, {0x300C, uint16_t(c.line)}, {0x0100, 0x0100}}));
    from = sim.Mark();
    test::LogCapture log;
    ASSERT_EQ(sim.Dev().bSetExpoTime(c.us), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.Since(from), (Pairs{{0x3012, c.lines}}));
    // Holding the count at its limit is reported in the log, while an exposure that fits leaves
    // the log empty.
    EXPECT_EQ(log.Lines().empty(), c.lines != 0xFFFF);
  }
  // Level 6 gives the same 4500 as level 5, so a level above 5 is held there.
  EXPECT_EQ(CKORVE09::LineLengthOf(true, 0, 6, false), 4500u);
}

TEST(Korve09, GainCodes) {
  // The codes fit gain x 1.05 steps, cut to a whole number, with the range in the top digit and
  // steps / range below it. Gain 200 gives 210 steps, range 2 and 210 / 2 = 105 = 0x69, so 0x2069.
  // Its blue is 303, which gives 318 steps, range 3 and 106, so 0x306A.
  const std::pair<uint16_t, std::vector<uint16_t>> cases[] = {
      // green 1, blue (x 1.515), red (x 1.56), green 2
      {100, {0x1069, 0x204F, 0x2051, 0x1069}},
      {200, {0x2069, 0x306A, 0x306D, 0x2069}},
      {300, {0x3069, 0x4077, 0x407A, 0x3069}},
      {400, {0x4069, 0x407E, 0x407E, 0x4069}},  // blue and red held at the top
  };
  for (const auto& [gain, want] : cases) {
    Korve09Sim sim(false);
    ASSERT_NE(sim.Open(), nullptr);
    const size_t from = sim.Mark();
    ASSERT_EQ(sim.Dev().bSetExpoGain(gain), BRISOMATCAM_S_OK);
    const Pairs w = sim.Since(from);
    ASSERT_EQ(w.size(), 6u) << gain;
    EXPECT_EQ((std::vector<uint16_t>{w[1].second, w[2].second, w[3].second, w[4].second}), want) << gain;
  }
  // The ranges' edges: 127, 254 and 381 steps start the next range; 507 is the top.
  const std::pair<uint32_t, uint16_t> edges[] = {{120, 0x107E}, {121, 0x203F}, {242, 0x3054},
                                                 {363, 0x405F}, {483, 0x407E}, {1000, 0x407E}};
  for (const auto& [x, code] : edges) EXPECT_EQ(CKORVE09::GainCode(x), code) << x;
}

TEST(Korve09, StartOfBothVariants) {
  for (const bool v1 : {false, true}) {
    SCOPED_TRACE(v1);
    Korve09Sim sim(v1);
    ASSERT_NE(sim.Open(), nullptr);
    sim.SetState(0, true, 0);
    sim.Layer().InitPipeLineStep1(0);
    const size_t from = sim.Mark();
    ASSERT_EQ(sim.Dev().HookStartStream(0, BRISOMATCAM_S_OK), BRISOMATCAM_S_OK);
    const Pairs w = sim.Since(from);
    ASSERT_GT(w.size(), 10u);
    EXPECT_EQ(w[0], (std::pair<uint16_t, uint16_t>{0x0103, 0x0100}));
    using Pair = std::pair<uint16_t, uint16_t>;
    EXPECT_EQ(w[1], (v1 ? Pair{0x0100, 0} : Pair{0x30E8, 0x8000}));
    EXPECT_EQ(ValuesOf(w, 0x0306), (std::vector<uint16_t>{uint16_t(v1 ? 48 : 128)}));
    EXPECT_EQ(ValuesOf(w, 0x0344), (std::vector<uint16_t>{uint16_t(v1 ? 286 : 288)}));
    EXPECT_EQ(ValuesOf(w, 0x301A).back(), v1 ? 0x001E : 0x10DE);
    // Streaming on last.
    EXPECT_EQ(Pairs(w.end() - 2, w.end()), (Pairs{{0x0100, 0}, {0x0100, 0x0100}}));
    const size_t stop = sim.Mark();
    ASSERT_EQ(sim.Dev().HookStopStream(), BRISOMATCAM_S_OK);
    // The start opens with this same write and then sends the window and the other registers anew,
    // so a stopped sensor needs the full start and not just streaming switched on.
    EXPECT_EQ(sim.Since(stop), (Pairs{{0x0103, 0x0100}}));
  }
}

TEST(Korve09, ABinSkipChangeRewritesWindowLineAndExposureInStandby) {
  Korve09Sim sim(true);
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(1, true, 0);
  sim.Layer().InitPipeLineStep1(1);
  // The setting is changed in the layer, and bSetBinSkipMode picks it up from there. The line
  // length doubles from 4200 to 8400, which halves the lines for the same time, 85 to 42 for 10
  // ms, so the exposure has to be written again along with the window.
  sim.Layer().skip = 0;  // binning now
  const size_t from = sim.Mark();
  (void)sim.Dev().bSetBinSkipMode();
  const Pairs w = sim.Since(from);
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(w.front(), (std::pair<uint16_t, uint16_t>{0x0100, 0}));
  EXPECT_EQ(ValuesOf(w, 0x3040), (std::vector<uint16_t>{0x6C3}));
  EXPECT_EQ(ValuesOf(w, 0x300C), (std::vector<uint16_t>{8400}));
  EXPECT_FALSE(ValuesOf(w, 0x3012).empty());
  // SetWindow leaves the sensor in standby, so the last write has to be the one that starts it
  // streaming again.
  EXPECT_EQ(ValuesOf(w, 0x0100).back(), 0x0100);
}

TEST(Korve09, ASensorThatNeverAnswersFailsTheStartAfterThreeSeconds) {
  const struct {
    bool failReads;
    const char* line;
  } cases[] = {{false, "InitSensor: chipid timeout, chipid = 0x0000"},
               {true, "InitSensor: chipid timeout, chipid = 0xffff"}};
  // The id in the log line tells the two cases apart: 0xffff when the read itself fails, 0x0000
  // when the read works but brings no id.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failReads);
    test::PeerOptions o = Korve09Peer(false, true);
    o.sensor.failChipIdRead = c.failReads;
    Cmos8Bench<CKORVE09> sim(kKorve09Pid, o);
    ASSERT_NE(sim.Open(), nullptr);
    test::LogCapture log;
    const int64_t before = port::NowMs();
    EXPECT_EQ(sim.Dev().InitSensor(), kChipIdFailed);
    const int64_t took = port::NowMs() - before;
    // Real time is measured, so each of the two cases costs three seconds. The upper bound leaves
    // 200 ms for the last poll.
    EXPECT_GT(took, 3000);
    EXPECT_LT(took, 3200);
    // Nothing may be written to a sensor that has not identified itself, during the open either,
    // since the list is taken from write 0.
    EXPECT_TRUE(sim.sensor->Pairs(0).empty());
    const std::vector<std::string> lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.line);
  }
}

TEST(Korve09, AVariant1StillDeliversTheSecondOfTwoFrames) {
  const struct {
    bool v1;
    uint8_t snap;
    uint32_t frames;  // read for the frame
  } cases[] = {{true, 1, 2}, {true, 0, 1}, {false, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.v1) + " snap " + std::to_string(c.snap));
    Cmos8Bench<CKORVE09> sim(kKorve09Pid, Korve09Peer(c.v1, false, true));
    ASSERT_NE(sim.Open(), nullptr);
    sim.sensor->SetScene(sim.road.scene);
    ASSERT_TRUE(sim.road.Film({.raw = true}));
    sim.SetState(2, true, 0);
    ASSERT_EQ(sim.Dev().HookStartStream(2, BRISOMATCAM_S_OK), BRISOMATCAM_S_OK);
    const uint32_t w = 1024, h = 822;
    std::vector<uint8_t> memory(size_t(w) * h);
    // Reads one frame into the shared buffer and returns the number the scene drew into the
    // picture, so the difference of two results is the count of frames taken from the stream.
    const auto read = [&](uint8_t snap) {
      FrontBuffer b;
      b.data = b.allocation = memory.data();
      b.capacity = uint32_t(memory.size());
      b.snapMarker = snap;
      EXPECT_EQ(sim.Dev().HookReadFrame(sim.Layer(), &b, w, h, nullptr), 1);
      return usbsim::ReadSceneCounter(usbsim::SceneView::Raw(memory.data(), w, h, 1));
    };
    const std::optional<uint32_t> before = read(0);
    const std::optional<uint32_t> after = read(c.snap);
    ASSERT_TRUE(before.has_value() && after.has_value());
    EXPECT_EQ(*after - *before, c.frames);
    // The buffer must hold the later frame whole, with nothing left from the discarded one.
    EXPECT_EQ(memory, sim.road.scene->Frame(*after, w, h));
  }
}

// ---- Through the C interface ----

TEST(StreamKorve09, BothVariantsStreamEveryModeAndARegionCutFromTheFrame) {
  for (const bool v1 : {false, true}) {
    SCOPED_TRACE(v1);
    RoadCut<CKORVE09> cam(kKorve09Pid, Korve09Peer(v1, false, true), 0x0100);
    // A fatal failure inside a helper returns only from that helper; the wrapper ends this test
    // too, instead of going on with a camera that did not open.
    ASSERT_NO_FATAL_FAILURE(cam.Open());
    // The model has no hardware window, so the 640 x 480 region is cut from the mode's whole frame
    // after the sensor has sent it.
    EXPECT_EQ(cam.sim.Model()->flag & MODEL_FLAG_ROI_HARDWARE, 0u);
    ASSERT_NO_FATAL_FAILURE(cam.StreamEveryResolution());
    ASSERT_NO_FATAL_FAILURE(cam.StreamCut(1, 200, 100, 640, 480));
    // The sensor still reads the mode's whole window.
    EXPECT_EQ(cam.sim.sensor->OutputSize(), (std::pair<uint32_t, uint32_t>{2048, 1644}));
    ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
  }
}

TEST(StreamKorve09, AStillAtTheFullFrameAndBack) {
  RoadCut<CKORVE09> cam(kKorve09Pid, Korve09Peer(true, false, true), 0x0100);
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  // The preview runs at size 2 and the still asks for size 0, so the camera has to change mode and
  // come back; the last pull shows that the preview arrives at size 2 again.
  ASSERT_EQ(Brisomatcam_put_eSize(cam.sim.h, 2), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
  ASSERT_NO_FATAL_FAILURE(cam.PullWhole(2));
  ASSERT_EQ(Brisomatcam_SnapR(cam.sim.h, 0, 1), BRISOMATCAM_S_OK);
  AwaitStill(cam.sim.h, cam.stills);
  ASSERT_EQ(cam.stills.load(), 1);
  ASSERT_NO_FATAL_FAILURE(cam.PullWhole(0, true));
  ASSERT_NO_FATAL_FAILURE(cam.PullWhole(2));
  ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::unittest
