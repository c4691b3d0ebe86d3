// CQX02, CKORVE08's window engine on a 72-tick clock: its register
// programs as the sensor receives them (exposure, window, gain, a start
// without a reset, a stop that leaves the sensor alone; its chip-id poll with
// CKORVE06's in korve_registers_test), and its road through
// the C interface with the sensor filming the scene raw: every resolution and
// reduction, a region while streaming, re-sent on the grab thread with a
// new speed, a still at another resolution and back. CQX02V2, the same
// sensor behind the C2630 bridge: its programs as bridge and sensor see
// them (its road runs with the other bridged units' in sensor_0457_test).
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "brisomatcam.h"
#include "models/chip_id_poll.h"
#include "models/cmos8/cqx01v2.h"
#include "models/korve_window/cqx02v2.h"
#include "models_usb/road_cam.h"
#include "models_usb/unit_bench.h"
#include "support/log_capture.h"

namespace bcam::unittest {
namespace {

const UnitModel& Qx02() { return kUnitModels[3]; }

TEST(Qx02Registers, ExposureCountsAt72TicksPerMicrosecond) {
  struct Case {
    uint8_t mode;
    bool skip;
    uint16_t line;
    uint32_t us;
    uint16_t rows;
  } cases[] = {
      {0, true, 10168, 10000, 71},  // (720000 + 5084) / 10168
      {1, false, 5584, 10000, 64},  // binning doubles the divisor: 11168
      {1, true, 5584, 10000, 129},  // skipping does not
      {2, false, 2992, 0, 0},
  };
  UnitSim sim(Qx02());
  ASSERT_NE(sim.Open(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.mode) << " skip " << c.skip << " line " << c.line);
    sim.SetState(c.mode, c.skip, 0);
    sim.Dev().lineLength = c.line;
    const size_t from = sim.sensor->WriteCount();
    ASSERT_EQ(sim.Dev().bSetExpoTime(c.us), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.Since(from), (Pairs{{0x3012, c.rows}}));
  }
}

TEST(Qx02Registers, WindowAndLineLengthAreCKorve08s) {
  struct Case {
    uint8_t mode;
    bool skip;
    uint16_t speed;
    CamRect rect;
    Pairs want;  // the registers checked, in any order
  } cases[] = {
      {0,
       true,
       0,
       CamRect{},
       {{0x0344, 72}, {0x0348, 3655}, {0x0346, 8}, {0x034A, 2755}, {0x300A, 2891}, {0x300C, 10168}}},
      {0, true, 5, {0, 0, 100, 100}, {{0x034C, 100}, {0x300C, 1648}}},  // 2w + 440 = 640 raised
      {1,
       false,
       0,
       {10, 4, 410, 204},
       {{0x0344, 100},
        {0x0348, 897},
        {0x0346, 24},
        {0x034A, 421},
        {0x3040, 0x4C3},
        {0x3016, 0x222},
        {0x300A, 426},
        {0x300C, 2800}}},
      {2, true, 5, CamRect{}, {{0x0344, 80}, {0x0348, 3657}, {0x3040, 0x1C7}, {0x300A, 900}, {0x300C, 2096}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " speed " << c.speed);
    UnitSim sim(Qx02());
    ASSERT_NE(sim.Open(), nullptr);
    sim.SetState(c.mode, c.skip, c.speed);
    ASSERT_EQ(sim.Dev().ApplySensorRoi(c.rect), BRISOMATCAM_S_OK);
    const Pairs got = sim.Since(0);
    for (const auto& [reg, value] : c.want)
      EXPECT_EQ(ValuesOf(got, reg), std::vector<uint16_t>{value}) << std::hex << reg;
  }
}

TEST(Qx02Registers, GainCodesOfTheFourChannels) {
  UnitSim sim(Qx02());
  ASSERT_NE(sim.Open(), nullptr);
  const std::pair<uint16_t, Pairs> cases[] = {
      {100, {{0x0104, 0x0100}, {0x3056, 0x1069}, {0x3058, 0x1078}, {0x305A, 0x10D2}, {0x305C, 0x1069}, {0x0104, 0}}},
      {300, {{0x0104, 0x0100}, {0x3056, 0x11CE}, {0x3058, 0x11DA}, {0x305A, 0x11FC}, {0x305C, 0x11CE}, {0x0104, 0}}},
  };
  for (const auto& [gain, want] : cases) {
    const size_t from = sim.sensor->WriteCount();
    ASSERT_EQ(sim.Dev().bSetExpoGain(gain), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.Since(from), want) << gain;
  }
}

// The clock table (0x0306 := 48) and the output table, no reset before them.
const Pairs kQx02Start = {{0x0100, 0},      {0x0104, 0x0100}, {0x0300, 4},     {0x0302, 1}, {0x0308, 8},
                          {0x030A, 1},      {0x0304, 4},      {0x0306, 48},    {0x0104, 0}, {0x31AE, 0x0301},
                          {0x3064, 0x0805}, {0x3170, 0x0071}, {0x301A, 0x10DE}};

TEST(Qx02Start, TheStartWalksItsTablesWithoutAResetAndTheStopWritesNothing) {
  for (uint8_t mode : {0, 2}) {  // one clock in every mode
    SCOPED_TRACE(int(mode));
    UnitSim sim(Qx02());
    ASSERT_NE(sim.Open(), nullptr);
    sim.SetState(mode, true, 0);
    const int64_t t0 = sim.pump.NowMs();
    ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
    const int64_t took = sim.pump.NowMs() - t0;
    EXPECT_GE(took, 20);  // the clock table's sleep
    EXPECT_LT(took, 100);
    EXPECT_EQ(sim.Since(0), kQx02Start);
    const size_t before = sim.sensor->WriteCount();
    ASSERT_EQ(sim.Dev().HookStopStream(), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.sensor->WriteCount(), before);
  }
}

TEST(Qx02Start, ASensorThatNeverAnswersFailsTheStartWithinTwoSeconds) {
  usbsim::SimSensorConfig mute;
  mute.neverIdentifies = true;
  UnitSim sim(Qx02(), mute);
  ASSERT_NE(sim.Open(), nullptr);
  test::LogCapture log;
  const int64_t t0 = sim.pump.NowMs();
  EXPECT_EQ(Brisomatcam_StartPullModeWithCallback(
                sim.h, [](unsigned, void*) {}, nullptr),
            kChipIdFailed);
  const int64_t took = sim.pump.NowMs() - t0;
  EXPECT_GE(took, 2000);
  EXPECT_LT(took, 2200);
  EXPECT_EQ(sim.sensor->WriteCount(), 0u);  // nothing written: no table, and a stop without a reset
  const std::vector<std::string> lines = log.Lines();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.rfind("InitSensor: chipid timeout", 0) == 0; }),
            lines.end());
}

TEST(Qx02Open, OpensWithoutTheInterfaceSelectionOfCKorve08) {
  for (const auto& [unit, setUps] : {std::pair<int, uint32_t>{2, 1}, {3, 0}}) {
    SCOPED_TRACE(kUnitModels[unit].name);
    UnitSim sim(kUnitModels[unit]);
    ASSERT_NE(sim.Open(), nullptr);
    ASSERT_NE(sim.Transport(), nullptr);
    EXPECT_EQ(sim.Transport()->InterfaceSetUps(), setUps);
  }
}

TEST(Qx02Open, ARegionWithoutAreaOrOutsideTheModeIsRefusedBeforeAnyWrite) {
  struct Case {
    const char* name;
    unsigned x, y, w, h;
  } cases[] = {
      {"no width", 0, 0, 0, 64},
      {"no height", 0, 0, 64, 0},
      {"past the right", 3584, 0, 64, 64},
      {"past the bottom", 0, 2700, 64, 64},
      {"wider than the mode", 0, 0, 3592, 64},
  };
  UnitSim sim(Qx02());
  ASSERT_NE(sim.OpenById(), nullptr);
  ASSERT_EQ(Brisomatcam_put_eSize(sim.h, 0), BRISOMATCAM_S_OK);
  for (const Case& c : cases) {
    const size_t before = sim.sensor->WriteCount();
    EXPECT_LT(Brisomatcam_put_Roi(sim.h, c.x, c.y, c.w, c.h), 0) << c.name;
    EXPECT_EQ(sim.sensor->WriteCount(), before) << c.name;
  }
}

// ---- The road ----

class Qx02Road : public RoadCam<UnitSim> {
 public:
  Qx02Road() : RoadCam(Qx02()) {}
};

TEST(Qx02Stream, EveryResolutionAndReductionStreamsTheScene) {
  Qx02Road cam;
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  cam.StreamEveryResolution();
}

TEST(Qx02Stream, ARegionWhileStreamingThenASpeedOnTheGrabThreadThenAStill) {
  Qx02Road cam;
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  ASSERT_EQ(Brisomatcam_put_eSize(cam.sim.h, 2), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
  ASSERT_NO_FATAL_FAILURE(cam.PullWhole(2));
  const auto [fw, fh] = cam.Resolution(2);
  const unsigned x = 96, y = 40, w = 480, h = 320;
  ASSERT_EQ(Brisomatcam_put_Roi(cam.sim.h, x, y, w, h), BRISOMATCAM_S_OK);
  const uint32_t sensorY = cam.sim.Layer().upsideDown != 0 ? fh - y - h : y;
  for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(cam.PullChecked(w, h, fw, fh, x, sensorY));
  EXPECT_EQ(cam.sim.sensor->Reg(0x0344), 4 * x + 80);  // mode 2's steps

  // A new speed re-sends the region from the grab thread with the next
  // frame: level 1's line length for the region's width, 2w + 1000.
  const size_t from = cam.sim.sensor->WriteCount();
  ASSERT_GE(Brisomatcam_put_Speed(cam.sim.h, 1), 0);
  const std::optional<usbsim::SimSensorWrite> seen = AwaitSensorWrite(*cam.sim.sensor, 0x300C, from);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->value, 2 * w + 1000);
  EXPECT_NE(seen->thread, std::this_thread::get_id());
  ASSERT_NO_FATAL_FAILURE(cam.PullChecked(w, h, fw, fh, x, sensorY));

  // A still at the full resolution, then the region streams again.
  ASSERT_EQ(Brisomatcam_SnapR(cam.sim.h, 0, 1), BRISOMATCAM_S_OK);
  AwaitStill(cam.sim.h, cam.stills);
  ASSERT_EQ(cam.stills.load(), 1);
  ASSERT_NO_FATAL_FAILURE(cam.PullWhole(0, true));
  for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(cam.PullChecked(w, h, fw, fh, x, sensorY));
  ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
}

// ---- CQX02V2 behind the C2630 bridge ----

constexpr uint16_t kQx02V2Pid = 0x1237;

class Qx02V2Sim : public Cmos8Bench<CQX02V2> {
 public:
  explicit Qx02V2Sim(const usbsim::SimC2630Config& config = {})
      : Cmos8Bench(kQx02V2Pid, FixturePeer(&test::PeerOptions::c2630, config), 0x0001) {}
  Events Since(size_t from) const { return c2630->Events(from); }
  size_t Mark() const { return c2630->EventCount(); }
  // Opens through a copy of the row with the USB 3 flag.
  HVaskcam OpenUsb3() {
    usb3_ = *RowOf(Model());
    usb3_.model.flag |= MODEL_FLAG_USB30;
    return Open(&usb3_.model);
  }

 private:
  ModelRow usb3_{};
};

Pairs BridgeWrites(const Events& events) {
  Pairs out;
  for (const SimC2630Event& e : events)
    if (e.kind == SimC2630Kind::Bridge) out.emplace_back(e.a, e.b);
  return out;
}

TEST(Qx02V2Registers, TheLineLengthFollowsTheRowAndTheExposureRoundsAtTheSpeedsClock) {
  struct Case {
    bool usb3;
    uint8_t mode;
    bool skip;
    uint16_t level;
    uint32_t us;
    uint32_t line;   // after the window
    Pairs exposure;  // what bSetExpoTime writes
    uint32_t after;  // the line length then
  } cases[] = {
      {false, 0, true, 0, 10000, 8200, {{0x3012, 55}}, 8200},  // 450000 / 8200 + 0.5
      {true, 0, true, 0, 10000, 3900, {{0x3012, 115}}, 3900},
      {false, 1, false, 2, 10000, 4200, {{0x3012, 171}}, 4200},  // 720000 / 4200 + 0.5
      {true, 1, false, 0, 10000, 2200, {{0x3012, 205}}, 2200},
      {true, 1, true, 0, 10000, 2040, {{0x3012, 221}}, 2040},
      {true, 2, false, 0, 10000, 2040, {{0x3012, 221}}, 2040},
      // 140000 lines at 84 ticks: halved twice, the line length doubled twice.
      {true, 2, true, 3, 2000000, 1200, {{0x300C, 4800}, {0x3012, 35000}}, 4800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "usb3 " << c.usb3 << " mode " << int(c.mode) << " skip " << c.skip);
    Qx02V2Sim sim;
    ASSERT_NE(c.usb3 ? sim.OpenUsb3() : sim.Open(), nullptr);
    EXPECT_EQ(sim.Dev().Usb2Row(), !c.usb3);
    sim.SetState(c.mode, c.skip, c.level);
    const auto [w, h] = std::pair{sim.Model()->res[c.mode].width, sim.Model()->res[c.mode].height};
    sim.Dev().SetWindow({uint16_t(w), uint16_t(h), 0, 0});
    EXPECT_EQ(sim.Dev().GetLineLength(), c.line);
    EXPECT_EQ(sim.c2630->SensorValue(0x300C), c.line);
    const size_t from = sim.Mark();
    ASSERT_EQ(sim.Dev().bSetExpoTime(c.us), BRISOMATCAM_S_OK);
    EXPECT_EQ(SensorWrites(sim.Since(from)), c.exposure);
    EXPECT_EQ(sim.Dev().GetLineLength(), c.after);
  }
}

TEST(Qx02V2Registers, SpeedGainAndRegionRule) {
  Qx02V2Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  size_t from = sim.Mark();
  ASSERT_EQ(sim.Dev().bSetSpeed(3), BRISOMATCAM_S_OK);
  EXPECT_EQ(SensorWrites(sim.Since(from)), (Pairs{{0x0100, 1}, {0x0306, 56}, {0x0100, 0x101}}));
  const std::pair<uint16_t, Pairs> gains[] = {
      {100, {{0x0104, 0x0100}, {0x3056, 0x1069}, {0x3058, 0x1078}, {0x305A, 0x10D2}, {0x305C, 0x1069}, {0x0104, 0}}},
      {300, {{0x0104, 0x0100}, {0x3056, 0x11CE}, {0x3058, 0x11DA}, {0x305A, 0x11FC}, {0x305C, 0x11CE}, {0x0104, 0}}},
  };
  for (const auto& [gain, want] : gains) {
    from = sim.Mark();
    ASSERT_EQ(sim.Dev().bSetExpoGain(gain), BRISOMATCAM_S_OK);
    EXPECT_EQ(SensorWrites(sim.Since(from)), want) << gain;
  }
  const std::pair<CamRect, CamRect> regions[] = {
      {{0, 0, 100, 20}, {0, 0, 192, 32}},
      {{3, 5, 101, 41}, {0, 4, 192, 42}},
      {{3600, 2740, 3664, 2748}, {3472, 2716, 3664, 2748}},  // widened towards the room
      {{0, 0, 0, 0}, {0, 0, 3664, 2748}},
  };
  for (const auto& [in, want] : regions) {
    CamRect out{};
    EXPECT_EQ(*sim.Dev().bAdjustRoi(&out, &in), want);
  }
  const CamRect bad[] = {{0, 0, 3672, 2748}, {100, 100, 100, 400}, {0, 2700, 192, 2760}};
  for (const CamRect& r : bad) {
    from = sim.Mark();
    EXPECT_EQ(sim.Dev().ApplySensorRoi(r), BRISOMATCAM_E_INVALIDARG);
    EXPECT_TRUE(sim.Since(from).empty());
  }
}

TEST(Qx02V2Start, TheStartWalksItsTablesThenTheWindowThenStreams) {
  Qx02V2Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(1, false, 0);
  ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
  const Events e = sim.Since(0);
  EXPECT_EQ(e.front(), (SimC2630Event{SimC2630Kind::Format, 1832, 1374}));
  // CQX01V2's bridge table with its one difference, 0x275A := 0.
  Pairs bridge(kQx01V2BridgeTable.size());
  std::transform(kQx01V2BridgeTable.begin(), kQx01V2BridgeTable.end(), bridge.begin(), [](const RegPair& p) {
    return std::pair{p.reg, p.reg == 0x275A ? uint16_t(0) : p.value};
  });
  bridge.erase(std::remove_if(bridge.begin(), bridge.end(), [](const auto& p) { return p.first == kSleepReg; }),
               bridge.end());
  const Pairs sentToBridge = BridgeWrites(e);
  ASSERT_GE(sentToBridge.size(), bridge.size());
  EXPECT_EQ(Pairs(sentToBridge.begin(), sentToBridge.begin() + ptrdiff_t(bridge.size())), bridge);
  EXPECT_NE(std::find(e.begin(), e.end(), SimC2630Event{SimC2630Kind::Read, 0x3000, 0x2C}), e.end());

  const Pairs w = SensorWrites(e);
  const Pairs clock = {{0x0100, 0}, {0x0104, 0x0100}, {0x0300, 4}, {0x0302, 1},     {0x0308, 8}, {0x030A, 1},
                       {0x0304, 4}, {0x0306, 32},     {0x0104, 0}, {0x316C, 0x0429}};  // and the sensor table's first
  ASSERT_GE(w.size(), clock.size());
  EXPECT_EQ(Pairs(w.begin(), w.begin() + ptrdiff_t(clock.size())), clock);
  EXPECT_EQ(Pairs(w.end() - 2, w.end()), (Pairs{{0x301D, 0x0100}, {0x301A, 0x50DC}}));
  // The window of mode 1, binning, through the USB 2 row.
  const std::pair<uint16_t, uint16_t> window[] = {{0x0344, 92},           {0x0348, 2 * 1832 + 97}, {0x0346, 4},
                                                  {0x034A, 2 * 1374 + 9}, {0x034C, 1836},          {0x034E, 1378},
                                                  {0x3040, 0x6C3},        {0x300A, 1378 + 226}};
  for (const auto& [reg, value] : window) EXPECT_EQ(sim.c2630->SensorValue(reg), value) << std::hex << reg;
  // The bridge block's high bytes go unmasked: 4200 >> 8.
  EXPECT_EQ(sim.c2630->BridgeReg(0x2741), 4200 & 0xFF);
  EXPECT_EQ(sim.c2630->BridgeReg(0x2742), 4200 >> 8);
  EXPECT_EQ(sim.c2630->BridgeWord(0x2743), 4200 - 1836);
  EXPECT_EQ(sim.c2630->BridgeWord(0x2715), 6000);
  EXPECT_EQ(sim.c2630->BridgeWord(0x2724), 1832);
  EXPECT_EQ(sim.c2630->BridgeWord(0x2726), 1374);
}

TEST(Qx02V2Start, AStartUpFailureReturnsAtOnce) {
  Qx02V2Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  sim.c2630->FailSensorWrite(0x3E40);  // in the sensor table
  EXPECT_LT(sim.Dev().InitSensor(), 0);
  const Pairs w = SensorWrites(sim.Since(0));
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(w.back(), (std::pair<uint16_t, uint16_t>{0x3E40, 0xDC05}));
}

TEST(Qx02V2Start, ASensorThatNeverAnswersFailsTheStartWithinTwoSeconds) {
  usbsim::SimC2630Config mute;
  mute.neverIdentifies = true;
  Qx02V2Sim sim(mute);
  ASSERT_NE(sim.OpenById(), nullptr);
  test::LogCapture log;
  const int64_t t0 = sim.pump.NowMs();
  EXPECT_EQ(Brisomatcam_StartPullModeWithCallback(
                sim.h, [](unsigned, void*) {}, nullptr),
            kChipIdFailed);
  const int64_t took = sim.pump.NowMs() - t0;
  EXPECT_GT(took, 2000);
  EXPECT_LT(took, 2400);  // the poll's bound, and the bridge's settling before it
  EXPECT_TRUE(SensorWrites(sim.Since(0)).empty());
  const std::vector<std::string> lines = log.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "InitSensor: chipid timeout, chipid = 0x2c00"), lines.end());
}

// Its road (every resolution and reduction, a region while streaming with
// the restart in the bridge's trace, a still and back) runs with the other
// bridged units' in sensor_0457_test.

}  // namespace
}  // namespace bcam::unittest
