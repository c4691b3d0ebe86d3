// The 0x0457 sensor of CKORVE05V4 and CQX01V4 behind the C2630 bridge: its
// formulas (exposure with the line-length doubling, gain, line length,
// window), its tables, the slots on the bench, and both models (with
// CQX02V2, bridged the same way) opened by their simulated ids through the
// C interface with the sensor filming the scene raw: every resolution and reduction streams the scene, a region
// while streaming restarts bridge and sensor and shows the scene cut there,
// a still at another resolution and back, and a silent sensor.
#include <algorithm>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "models/chip_id_poll.h"
#include "models/restart_family/restart_tables.h"
#include "models/sensor_0457/bridged.h"
#include "models/sensor_0457/fpga.h"
#include "models/family_a/c2630_unit.h"
#include "models/sensor_0457/formulas.h"
#include "models/sensor_0457/tables.h"
#include "models_usb/road_cam.h"
#include "models_usb/silent_sensor.h"
#include "models_usb/unit_bench.h"
#include "port/clock.h"
#include "support/log_capture.h"

namespace bcam::unittest {
namespace {

constexpr uint16_t kKorve05V4Pid = 0x137B, kQx01V4Pid = 0x1346, kQx01V5Pid = 0x1380;

// ---- Formulas ----

TEST(Sensor0457Formulas, ExposureLinesAndTheDoubling) {
  struct Case {
    uint32_t us;
    uint16_t line, lines, lineAfter;
  } cases[] = {
      {10000, 5880, 325, 5880},
      {10000, 12936, 147, 12936},
      {2000000, 12936, 29580, 12936},
      {2000000, 3599, 53160, 7198},   // 106321 halved once
      {5000000, 3599, 33225, 28792},  // halved three times
      {0, 5880, 0, 5880},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.us) + " us at " + std::to_string(c.line));
    const Exposure0457 e = ExposureOf0457(c.us, c.line);
    EXPECT_EQ(e.lines, c.lines);
    EXPECT_EQ(e.lineLength, c.lineAfter);
  }
}

TEST(Sensor0457Formulas, ADoubledLineNeverPassesSixteenBits) {
  test::LogCapture log;
  // 40000 doubled would pass 0xFFFF: the lines stop at their maximum.
  const Exposure0457 e = ExposureOf0457(20000000, 40000);
  EXPECT_EQ(e.lineLength, 40000);
  EXPECT_EQ(e.lines, 0xFFFF);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(Sensor0457Formulas, GainCodes) {
  const std::pair<uint16_t, uint16_t> cases[] = {{100, 0x2000}, {150, 0x2008}, {199, 0x2010},
                                                 {200, 0x2010}, {300, 0x3010}, {500, 0x5010}};
  for (const auto& [gain, code] : cases) EXPECT_EQ(GainCodeOf0457(gain), code) << gain;
}

TEST(Sensor0457Formulas, LineLengthOfASpeedLevel) {
  const struct {
    uint16_t base, level, line;
  } cases[] = {{5880, 0, 25872}, {5880, 2, 12936}, {3000, 1, 8400}, {1636, 2, 3599}, {1636, 7, 3599}};
  for (const auto& c : cases) EXPECT_EQ(LineLengthOf0457(c.base, c.level), c.line) << c.base << " " << c.level;
}

TEST(Sensor0457Formulas, WindowOfEachMode) {
  struct Case {
    uint32_t w, h, c, d;
    uint8_t mode;
    bool bin;
    std::vector<uint16_t> values;  // 0x0344, 0x0348, 0x0346, 0x034A, 0x034C, 0x034E, 0x3040, 0x300A
    uint16_t base, offset;
  } cases[] = {
      {2592, 1944, 0, 0, 0, true, {4, 2603, 4, 1955, 2600, 1952, 0x4041, 2092}, 5880, 4},
      {480, 320, 96, 64, 1, true, {196, 1161, 132, 777, 484, 324, 0x48C3, 394}, 3000, 2},
      {480, 320, 96, 64, 1, false, {196, 1161, 132, 777, 484, 324, 0x40C3, 394}, 3000, 2},
      {320, 200, 8, 10, 2, true, {36, 1325, 44, 853, 324, 204, 0x49C7, 244}, 1636, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    const Window0457 win = WindowOf0457(c.w, c.h, c.c, c.d, c.mode, c.bin);
    ASSERT_EQ(win.pairs.size(), 10u);
    EXPECT_EQ(win.pairs.front().reg, 0x0104);
    EXPECT_EQ(win.pairs.front().value, 0x0100);
    EXPECT_EQ(win.pairs.back().reg, 0x0104);
    EXPECT_EQ(win.pairs.back().value, 0);
    const uint16_t regs[] = {0x0344, 0x0348, 0x0346, 0x034A, 0x034C, 0x034E, 0x3040, 0x300A};
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(win.pairs[i + 1].reg, regs[i]);
      EXPECT_EQ(win.pairs[i + 1].value, c.values[i]) << std::hex << regs[i];
    }
    EXPECT_EQ(win.baseLineLength, c.base);
    EXPECT_EQ(win.bridgeOffset, c.offset);
  }
}

// ---- Tables ----

TEST(Sensor0457Tables, TheBridgeTableDiffersFromTheOtherSensorsInThreeRegisters) {
  ASSERT_EQ(k0457BridgeTable.size(), 70u);
  ASSERT_EQ(kRestartBridgeTable.size(), 70u);
  Pairs differ;
  for (size_t i = 0; i < 70; ++i) {
    EXPECT_EQ(k0457BridgeTable[i].reg, kRestartBridgeTable[i].reg) << i;
    if (k0457BridgeTable[i].value != kRestartBridgeTable[i].value)
      differ.emplace_back(k0457BridgeTable[i].reg, k0457BridgeTable[i].value);
  }
  EXPECT_EQ(differ, (Pairs{{0x27D0, 0x23}, {0x27F5, 0x20}, {0x275A, 0x03}}));
}

TEST(Sensor0457Tables, TheStartUpTablesNamedRowsAndTheFpgaRule) {
  const Pairs start = Written(k0457StartupTable);
  ASSERT_EQ(k0457StartupTable.size(), 292u);
  ASSERT_EQ(start.size(), 292u);  // no sleeps
  EXPECT_EQ(Pairs(start.begin(), start.begin() + 6),
            (Pairs{{0x301A, 0x0210}, {0x3042, 0}, {0x3044, 0x4580}, {0x30EE, 0x1136}, {0x3120, 1}, {0x3F2C, 0x442E}}));
  EXPECT_EQ(Pairs(start.end() - 12, start.end()), (Pairs{{0x3016, 0x0101},
                                                         {0x317A, 0x416E},
                                                         {0x3F3C, 3},
                                                         {0x301A, 0x0210},
                                                         {0x301E, 0x00A8},
                                                         {0x301A, 0x0218},
                                                         {0x30EE, 0x1136},
                                                         {0x3F2C, 0x442E},
                                                         {0x301A, 0x0210},
                                                         {0x301E, 0x001A},
                                                         {0x301A, 0x0218},
                                                         {0x3120, 5}}));
  // The middle touches none of the registers the other programs write.
  const uint16_t others[] = {0x0103, 0x0104, 0x0344, 0x0346, 0x0348, 0x034A, 0x034C,
                             0x034E, 0x300A, 0x300C, 0x3012, 0x3040, 0x305E};
  for (auto it = start.begin() + 6; it != start.end() - 12; ++it)
    EXPECT_EQ(std::count(std::begin(others), std::end(others), it->first), 0) << std::hex << it->first;

  // The FPGA revision's table: without the first pair and the last nine,
  // the read mode before the last two left.
  Pairs rule(start.begin() + 1, start.end() - 9);
  rule.insert(rule.end() - 2, {0x3040, 0x0041});
  EXPECT_EQ(Written(k0457FpgaStartup), rule);
  EXPECT_EQ(k0457FpgaStartup.size(), 283u);

  EXPECT_EQ(Written(k0457PllTable),
            (Pairs{{0x0300, 5}, {0x0302, 1}, {0x0304, 0x0303}, {0x0306, 0x785D}, {0x0308, 10}, {0x030A, 1}}));
  ASSERT_EQ(k0457FpgaPllTable.size(), 7u);
  EXPECT_EQ(Written(k0457FpgaPllTable), Written(k0457PllTable));
  EXPECT_EQ(k0457FpgaPllTable.back().reg, kSleepReg);
  EXPECT_EQ(k0457FpgaPllTable.back().value, 10);
}

// ---- Slots on the bench ----

class Bridged0457Sim : public Cmos8Bench<C0457Bridged> {
 public:
  explicit Bridged0457Sim(uint16_t pid = kKorve05V4Pid, const usbsim::SimC2630Config& config = {})
      : Cmos8Bench(pid, FixturePeer(&test::PeerOptions::c2630, config), 0x0001) {}
  Events Since(size_t from) const { return c2630->Events(from); }
  size_t Mark() const { return c2630->EventCount(); }
};

TEST(Bridged0457, StartProgramsTheFullWindowThenStreams) {
  Bridged0457Sim sim(kQx01V4Pid);
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
  const Pairs w = SensorWrites(sim.Since(0));
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(w.front(), (std::pair<uint16_t, uint16_t>{0x0103, 1}));
  EXPECT_EQ(w.back(), (std::pair<uint16_t, uint16_t>{0x301A, 0x021C}));
  EXPECT_EQ(sim.c2630->SensorValue(0x034C), 2600);
  EXPECT_EQ(sim.c2630->SensorValue(0x300A), 2092);
  EXPECT_EQ(sim.Dev().GetLineLength(), 5880u);
  EXPECT_EQ(sim.c2630->BridgeWord(0x2720), 4);
  EXPECT_EQ(sim.c2630->BridgeWord(0x2724), 2592);
  EXPECT_EQ(sim.c2630->BridgeWord(0x2726), 1944);
}

TEST(Bridged0457, SpeedAndExposureWriteTheLineAndItsDoubling) {
  Bridged0457Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(1, true, 1);
  ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
  size_t from = sim.Mark();
  ASSERT_EQ(sim.Dev().bSetSpeed(1), BRISOMATCAM_S_OK);  // base 3000
  EXPECT_EQ(SensorWrites(sim.Since(from)), (Pairs{{0x300C, 8400}}));
  // A long exposure at level 2 of mode 2 (3599) doubles the line before the lines.
  sim.SetState(2, true, 2);
  ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
  ASSERT_EQ(sim.Dev().bSetSpeed(2), BRISOMATCAM_S_OK);
  from = sim.Mark();
  ASSERT_EQ(sim.Dev().bSetExpoTime(2000000), BRISOMATCAM_S_OK);
  EXPECT_EQ(SensorWrites(sim.Since(from)), (Pairs{{0x300C, 7198}, {0x3012, 53160}}));
  // It stays doubled until the next speed.
  from = sim.Mark();
  ASSERT_EQ(sim.Dev().bSetExpoTime(10000), BRISOMATCAM_S_OK);
  EXPECT_EQ(SensorWrites(sim.Since(from)), (Pairs{{0x3012, 265}}));
  ASSERT_EQ(sim.Dev().bSetSpeed(2), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Dev().LineLength(), 3599);
  from = sim.Mark();
  ASSERT_EQ(sim.Dev().bSetExpoGain(150), BRISOMATCAM_S_OK);
  EXPECT_EQ(SensorWrites(sim.Since(from)), (Pairs{{0x305E, 0x2008}}));
}

TEST(Bridged0457, AdjustsToStepsOf8AndItsMinimum) {
  Bridged0457Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  const std::pair<CamRect, CamRect> cases[] = {
      {{100, 10, 300, 20}, {96, 10, 416, 42}},
      {{0, 0, 0, 0}, {0, 0, 2592, 1944}},
      {{2500, 1931, 2592, 1944}, {2272, 1912, 2592, 1944}},  // widened towards the room
  };
  for (const auto& [in, want] : cases) {
    CamRect out{};
    EXPECT_EQ(*sim.Dev().bAdjustRoi(&out, &in), want);
  }
}

TEST(Bridged0457, ARegionOutsideTheModeIsRefusedBeforeAnyWrite) {
  Bridged0457Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(1, true, 0);
  const CamRect bad[] = {{0, 0, 1304, 972}, {100, 100, 100, 400}, {0, 900, 320, 1000}};
  for (const CamRect& r : bad) {
    const size_t from = sim.Mark();
    EXPECT_EQ(sim.Dev().ApplySensorRoi(r), BRISOMATCAM_E_INVALIDARG);
    EXPECT_TRUE(sim.Since(from).empty());
  }
}

TEST(Bridged0457, AStartUpFailureReturnsAtOnce) {
  Bridged0457Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  sim.c2630->FailSensorWrite(0x0306);  // in the clock table
  EXPECT_LT(sim.Dev().InitSensor(), 0);
  const Pairs w = SensorWrites(sim.Since(0));
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(w.back(), (std::pair<uint16_t, uint16_t>{0x0306, 0x785D}));
}

TEST(Bridged0457, AWindowRestartWithASilentSensorEndsAfterOneLogLine) {
  Bridged0457Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
  sim.c2630->SetChipId(0x0456);
  test::LogCapture log;
  const size_t from = sim.Mark();
  EXPECT_EQ(sim.Dev().ApplySensorRoi({0, 0, 640, 480}), kChipIdFailed);
  const Events e = sim.Since(from);
  EXPECT_TRUE(SensorWrites(e).empty());
  EXPECT_EQ(e.back().kind, SimC2630Kind::Read);
  EXPECT_EQ(sim.c2630->LegacyMode(), 2);
  const std::vector<std::string> lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("chipid") != std::string::npos; }),
            1);
  EXPECT_EQ(lines.back(), "bApplyRoi: chipid timeout, chipid = 0x0456");
}

// ---- Through the C interface ----

// The units behind the C2630 bridge whose sensor has an output window:
// their bin bit of the read mode, the whole frame of mode 1, and the steps
// a window restart sends between its bridge hand-overs.
struct BridgedModel {
  const char* name;
  uint16_t pid;
  uint16_t binBit;
  uint32_t fullW, fullH;
  TraceStep bridge, read, table;
  uint16_t columnOrigin;
  TraceStep stream;
  uint16_t gainReg;
};
constexpr BridgedModel Of0457(const char* name, uint16_t pid) {
  return {name,
          pid,
          0x800,
          1296,
          972,
          {SimC2630Kind::Bridge, 0x2708, 0xF1},
          {SimC2630Kind::Read, 0x0000, 0x04},
          {SimC2630Kind::Sensor, 0x0103, 1},
          4,
          {SimC2630Kind::Sensor, 0x301A, 0x021C},
          0x305E};
}
const BridgedModel kModels[] = {
    Of0457("KORVE05V4", kKorve05V4Pid),
    Of0457("QX01V4", kQx01V4Pid),
    {"QX02V2",
     0x1237,
     0x400,
     1832,
     1374,
     {SimC2630Kind::Bridge, 0x275A, 0x00},
     {SimC2630Kind::Read, 0x3000, 0x2C},
     {SimC2630Kind::Sensor, 0x316C, 0x0429},
     92,
     {SimC2630Kind::Sensor, 0x301A, 0x50DC},
     0x3056},
};

// The bridge's older command set: the stream starts with bLegacyInit 3.
class BridgedRoad : public RoadCam<UnitBench<C2630Unit>> {
 public:
  explicit BridgedRoad(uint16_t pid) : RoadCam(pid, test::PeerOptions{}, uint16_t(0x0001)) {}
};

class Stream0457 : public ::testing::TestWithParam<BridgedModel> {};

TEST_P(Stream0457, EveryResolutionAndReductionStreamsTheScene) {
  BridgedRoad cam(GetParam().pid);
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  for (unsigned r = 0; r < cam.sim.Model()->preview; ++r) {
    for (const int skip : {0, 1}) {
      if (skip == 1 && r == 0) continue;
      SCOPED_TRACE(std::to_string(r) + (skip ? " skip" : " bin"));
      ASSERT_GE(Brisomatcam_put_Mode(cam.sim.h, skip), 0);
      ASSERT_EQ(Brisomatcam_put_eSize(cam.sim.h, r), BRISOMATCAM_S_OK);
      ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
      EXPECT_EQ((cam.sim.c2630->SensorValue(0x3040) & GetParam().binBit) != 0, r != 0 && skip == 0);
      for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(cam.PullWhole(r));
      ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
    }
  }
}

TEST_P(Stream0457, ARegionWhileStreamingRestartsTheBridgeThenAStillAndBack) {
  const BridgedModel& m = GetParam();
  BridgedRoad cam(m.pid);
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  const unsigned x = 96, w = 480, h = 320;
  ASSERT_NO_FATAL_FAILURE(cam.StreamRegion(1, x, 64, w, h));
  // The restart in its order: legacy 4, format, legacy 2, bridge table,
  // chip id, tables, window (its column counted from the right), stream on,
  // gain, legacy 3.
  const uint16_t column = uint16_t(2 * (m.fullW - x - w) + m.columnOrigin);
  EXPECT_TRUE(InOrder(cam.sim.c2630->Events(cam.traceFrom), {{SimC2630Kind::Legacy, 4},
                                                             {SimC2630Kind::Format, uint16_t(w), uint16_t(h)},
                                                             {SimC2630Kind::Legacy, 2},
                                                             m.bridge,
                                                             m.read,
                                                             m.table,
                                                             {SimC2630Kind::Sensor, 0x0344, column},
                                                             m.stream,
                                                             {SimC2630Kind::Sensor, m.gainReg, 0, true},
                                                             {SimC2630Kind::Legacy, 3}}));

  // A still at the full resolution, then the region again.
  ASSERT_NO_FATAL_FAILURE(cam.StillAndBack());
  ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
}

INSTANTIATE_TEST_SUITE_P(Units, Stream0457, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Stream0457Silent, ASensorThatNeverAnswersFailsTheStartWithinItsBound) {
  ExpectSilentSensorFailsTheStart<C0457Bridged>(kKorve05V4Pid, 2001, "InitSensor: chipid timeout, chipid = 0x0456");
}

// ---- CQX01V5: the sensor on the CCmos protocol with the FPGA ----

// CQX01V5 on the bench, its FPGA answering the id unless told otherwise.
class FpgaSim : public Cmos8Bench<CQX01V5> {
 public:
  explicit FpgaSim(bool answersId = true) : Cmos8Bench(kQx01V5Pid) {
    if (!answersId) fw->FpgaRegisters().erase(0xFFFF);
    fw->FpgaRegisters()[0xFEFF] = 0x0107;
  }
  struct Mark {
    size_t requests, commands;
  };
  Mark Now() const { return {fw->Requests().size(), fw->Commands().size()}; }
  // The FPGA words (request 0x0d, decoded) sent since `from`.
  Pairs Fpga(const Mark& from) const {
    Pairs out;
    const std::vector<usbsim::SimCommand> c = fw->Commands();
    for (size_t i = from.commands; i < c.size(); ++i)
      if (c[i].request == 0x0d) out.emplace_back(uint16_t(c[i].code << 8 | c[i].sub), c[i].value);
    return out;
  }
  size_t RequestsOf(const Mark& from, uint8_t code) const {
    const std::vector<usbsim::SimRequest> r = fw->Requests();
    size_t n = 0;
    for (size_t i = from.requests; i < r.size(); ++i) n += r[i].request == code ? 1 : 0;
    return n;
  }
};

TEST(Fpga0457, SpeedWritesTheFrameSizeThenTheLine) {
  FpgaSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  FpgaSim::Mark from = sim.Now();
  const size_t sensorFrom = sim.sensor->WriteCount();
  ASSERT_EQ(sim.Dev().bSetSpeed(0), BRISOMATCAM_S_OK);
  // P = 1944 x 324 = 629856.
  EXPECT_EQ(sim.Fpga(from), (Pairs{{0xB600, 1}, {0x5A00, 0}, {0x5C00, 19683}, {0x5E00, 0}}));
  EXPECT_EQ(sim.sensor->Pairs(sensorFrom), (Pairs{{0x300C, 25872}}));
  // Real time: the FPGA does not buffer.
  ASSERT_GE(sim.Dev().bSetRealtime(1), 0);
  from = sim.Now();
  ASSERT_EQ(sim.Dev().bSetSpeed(2), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Fpga(from).front(), (std::pair<uint16_t, uint16_t>{0xB600, 0}));
  EXPECT_EQ(sim.Dev().LineLength(), 12936);
}

TEST(Fpga0457, AdjustsToStepsOf16AndItsMinimum) {
  FpgaSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  const std::pair<CamRect, CamRect> cases[] = {
      {{10, 10, 100, 100}, {0, 0, 368, 304}},
      {{0, 0, 0, 0}, {0, 0, 2592, 1944}},
      {{2500, 1900, 2590, 1940}, {2224, 1640, 2592, 1944}},  // brought back into the frame
  };
  for (const auto& [in, want] : cases) {
    CamRect out{};
    EXPECT_EQ(*sim.Dev().bAdjustRoi(&out, &in), want);
  }
  // Mode 2 (648 x 486): both far edges come back to the frame.
  sim.SetState(2, true, 0);
  const CamRect in{272, 176, 645, 484};
  CamRect out{};
  EXPECT_EQ(*sim.Dev().bAdjustRoi(&out, &in), (CamRect{272, 176, 648, 486}));
}

TEST(Fpga0457, StartUpPollsTheFpgaThenStreams) {
  FpgaSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  const FpgaSim::Mark from = sim.Now();
  ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Dev().FpgaVersion(), 0x0107);
  EXPECT_EQ(sim.RequestsOf(from, 0x0c), 2u);  // the id at once, the version
  EXPECT_EQ(sim.RequestsOf(from, 0x22), 1u);
  const Pairs fpga = sim.Fpga(from);
  EXPECT_NE(std::find(fpga.begin(), fpga.end(), std::pair<uint16_t, uint16_t>{0xA200, 2592 / 4}), fpga.end());
  EXPECT_NE(std::find(fpga.begin(), fpga.end(), std::pair<uint16_t, uint16_t>{0xA400, 1944}), fpga.end());
  EXPECT_EQ(fpga.back(), (std::pair<uint16_t, uint16_t>{0x2000, 2}));
  const Pairs w = sim.sensor->Pairs(0);
  ASSERT_GE(w.size(), 2u);
  EXPECT_EQ(w.front(), (std::pair<uint16_t, uint16_t>{0x0103, 1}));
  EXPECT_EQ(Pairs(w.end() - 2, w.end()), (Pairs{{0x301A, 0x0002}, {0x301A, 0x0214}}));
  EXPECT_EQ(sim.sensor->Reg(0x034C), 2600);
}

TEST(Fpga0457, AnFpgaThatNeverAnswersStartsAfterThirtyReads) {
  for (const bool invalid : {false, true}) {
    SCOPED_TRACE(invalid ? "invalid replies" : "another id");
    FpgaSim sim(false);
    ASSERT_NE(sim.Open(), nullptr);
    if (invalid) {
      sim.fw->FpgaRegisters()[0xFFFF] = CQX01V5::kFpgaId;
      sim.fw->fpgaStatus = 7;  // never trusted
    }
    sim.SetState(0, true, 0);
    test::LogCapture log;
    const FpgaSim::Mark from = sim.Now();
    const int64_t before = port::NowMs();
    EXPECT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
    const int64_t took = port::NowMs() - before;
    EXPECT_EQ(sim.RequestsOf(from, 0x0c), 31u);  // 30 id reads and the version
    // 30 pauses of 30 ms, then the start-up's own waits.
    EXPECT_GE(took, 900 + 100 + 10 + 30 + 10);
    EXPECT_LT(took, 900 + 300);
    const std::vector<std::string> lines = log.Lines();
    const auto count = [&lines](const std::string& l) { return std::count(lines.begin(), lines.end(), l); };
    EXPECT_EQ(count("InitSensor: fpga id 0x0000 after 30 reads, going on"), 1);
    EXPECT_EQ(count("bReadFPGA: err, 0x52"), invalid ? 30 : 0);
  }
}

TEST(Fpga0457, AWindowChangesLiveAndAStillToTheSameIndexSendsNothing) {
  FpgaSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(1, false, 0);
  ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
  FpgaSim::Mark from = sim.Now();
  ASSERT_EQ(sim.Dev().ApplySensorRoi({96, 48, 576, 400}), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.RequestsOf(from, 0x01), 0u);  // no legacy request
  EXPECT_EQ(sim.RequestsOf(from, 0x11), 0u);  // no format
  EXPECT_EQ(sim.RequestsOf(from, 0x0c), 0u);  // no poll
  const Pairs fpga = sim.Fpga(from);
  const Pairs window(fpga.begin(), fpga.begin() + 4);
  EXPECT_EQ(window, (Pairs{{0xA200, 120}, {0xA400, 352}, {0xA600, 0}, {0xA800, 0}}));
  EXPECT_EQ(Pairs(fpga.end() - 2, fpga.end()), (Pairs{{0xB200, 1}, {0xB200, 0}}));
  // The column offset counts from the left; binning at mode 1.
  EXPECT_EQ(sim.sensor->Reg(0x0344), 2 * 96 + 4);
  EXPECT_EQ(sim.sensor->Reg(0x0346), 2 * 48 + 4);
  EXPECT_EQ(sim.sensor->Reg(0x3040), 0x48C3);
  EXPECT_EQ(sim.Dev().ApplySensorRoi({0, 0, 1300, 972}), BRISOMATCAM_E_INVALIDARG);

  from = sim.Now();
  ASSERT_EQ(sim.Dev().HookSwitchStillRes(1, 1, 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Now().requests, from.requests);
}

// CQX01V5 through the C interface, its FPGA answering.
class Qx01V5Road : public RoadCam<UnitBench<CQX01V5>> {
 public:
  Qx01V5Road() : RoadCam(kQx01V5Pid) {}
};

TEST(Fpga0457Stream, EveryResolutionAndReductionStreamsTheScene) {
  Qx01V5Road cam;
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  cam.StreamEveryResolution();
}

TEST(Fpga0457Stream, ARegionWhileStreamingChangesLiveThenAStillAndBack) {
  Qx01V5Road cam;
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  // The window's edges on the FPGA's steps of 16 as the sensor counts its
  // rows (a flipped picture counts them from the bottom).
  const unsigned x = 96;
  ASSERT_NO_FATAL_FAILURE(cam.StreamRegion(1, x, cam.sim.Layer().upsideDown != 0 ? 44 : 48, 480, 320));
  // Live: neither the legacy handshake nor a format, and the column from
  // the left.
  const std::vector<usbsim::SimRequest> r = cam.sim.fw->Requests();
  for (size_t i = cam.requestsFrom; i < r.size(); ++i) {
    EXPECT_NE(r[i].request, 0x01) << i;
    EXPECT_NE(r[i].request, 0x11) << i;
  }
  EXPECT_EQ(cam.sim.sensor->Reg(0x0344), 2 * x + 4);

  // A still at the full resolution, then the region again.
  ASSERT_NO_FATAL_FAILURE(cam.StillAndBack());
  ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::unittest
