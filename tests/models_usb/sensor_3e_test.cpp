// The 0x3E sensor family: CKORVE02V2 on the CCmos bridge and CKORVE02V3
// behind the C2630 bridge. Their formulas (the exposure with the line-length
// doubling, the 37.125 MHz timing, the gains), their tables, the slots on
// the bench against the simulated sensors, and both models opened by their
// simulated ids through the C interface with the sensor filming the scene
// raw: every resolution streams the scene (CKORVE02V3's smaller ones the
// centre of the full frame), a region while streaming is cut from the
// frame, and a sensor that never answers fails the start in its bound.
#include <algorithm>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "foundation/log/log.h"
#include "models/chip_id_poll.h"
#include "models/sensor_0457/tables.h"
#include "models/sensor_3e/ckorve02v2.h"
#include "models/sensor_3e/ckorve02v3.h"
#include "models/sensor_3e/formulas.h"
#include "models/sensor_3e/tables.h"
#include "models_usb/road_cut.h"
#include "models_usb/silent_sensor.h"
#include "models_usb/unit_bench.h"
#include "port/clock.h"
#include "support/log_capture.h"

namespace bcam::unittest {
namespace {

// Checks two image-sensor drivers in widening steps: pure formula functions first, then register
// tables, then the driver slots, then whole cameras through the C interface. The expected numbers
// carry over from step to step, so a changed line length or table row shows up in the bench traces
// as well as in its own test. The bench tests set the layer's mode, skip and speed first, because
// a start reads them, then compare the writes the simulated peer recorded after a mark. The first
// unit's trace comes from the sensor itself, the second's from a bridge that also records its own
// registers, reads and formats.
constexpr uint16_t kKorve02V2Pid = 0x11FC, kKorve02V3Pid = 0x151B;

// ---- Formulas ----

TEST(Sensor3eFormulas, ExposureRaisesShortCountsAndDoublesTheLineAbove4095) {
  // The wanted values are exposure lines, frame length and line length. A 6000-count line lasts
  // 125 us here, so 10000 us gives 80 lines. The frame is the lines plus 6 but at least 1000: 995
  // + 6 = 1001 is the first to pass that floor.
  struct Case {
    uint32_t us;
    int32_t line;
    Exposure3e want;
  } cases[] = {
      {100, 6000, {6, 1000, 6000}},          // 1 line raised to 6
      {600000, 6000, {2400, 2406, 12000}},   // 4800 halved once
      {10000, 6000, {80, 1000, 6000}},       //
      {124375, 6000, {995, 1001, 6000}},     // the first frame longer than 1000
      {2000000, 4200, {2857, 2863, 33600}},  // the row's maximum at level 1: halved three times
      {5000, 0, {6, 1000, 0}},               // no line length yet
  };
  // Each halving of the line count doubles the line length, which keeps the exposure time. At 4200
  // counts (87.5 us), 2000000 us is 22857 lines, then 11428, 5714 and 2857, while the line grows
  // to 4200 * 8 = 33600. The row with line length 0 must yield the minimum counts and not divide
  // by it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.us) + " us at " + std::to_string(c.line));
    EXPECT_EQ(ExposureOf3e(c.us, c.line), c.want);
  }
}

// 5000000 us at 40000 counts needs 6000 lines. That is above 4095, but the doubled line of 80000
// does not fit a 16-bit register, so the count is clamped and the exposure comes out shorter than
// asked.
TEST(Sensor3eFormulas, ADoubledLineNeverPassesSixteenBits) {
  test::LogCapture log;
  // 40000 doubled would pass 0xFFFF: the lines stop at the register's 4095.
  EXPECT_EQ(ExposureOf3e(5000000, 40000), (Exposure3e{4095, 4101, 40000}));
  // The clamped request is reported in exactly one log line.
  EXPECT_EQ(log.Lines().size(), 1u);
}

// At 37.125 counts per us, 10000 us over a 2200-count line is 168.75, cut to 168 lines. The
// register value counts half lines, so it is twice that, 336, and the frame stays at its floor of
// 1125.
TEST(Sensor3eFormulas, BridgedTimingAtTheSensorClock) {
  struct Case {
    uint32_t us;
    uint16_t line;
    Timing3eBridged want;
    std::vector<uint16_t> exposure;  // 0x3E00, 0x3E01, 0x3E02
  } cases[] = {
      {10000, 2200, {2200, 168, 1125, 336}, {0, 0x15, 0}},
      // 33750 lines: e passes 16 bits and 0x3E00 takes its bit 16.
      {2000000, 2200, {2200, 33750, 33750, 67500}, {16, 0x7A, 0xC0}},
      // Past the 64406 lines that fit: the line stretches (2883 raised to even).
      {5000000, 2200, {2884, 64363, 64363, 128726}, {31, 0x6D, 0x60}},
      {100, 5000, {5000, 0, 1125, 0}, {0, 0, 0}},
  };
  // The half-line value is split over three registers: bits 12 and up, the middle eight bits, and
  // the low four bits shifted into the upper nibble. For 67500 = 0x107AC that gives 0x10, 0x7A and
  // 0xC0. In the stretched case 185625000 counts over a 2884-count line leave 64363 lines.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.us) + " us at " + std::to_string(c.line));
    const Timing3eBridged t = TimingOf3eBridged(c.us, c.line);
    EXPECT_EQ(t, c.want);
    const std::vector<RegPair> pairs = TimingPairs3eBridged(t);
    // A fatal check, because the lines below index up to pair 10.
    ASSERT_EQ(pairs.size(), 11u);
    // Pairs 6 and 7 hold the frame length high byte first, and the value sent is 4 more than the
    // computed one: 1125 goes out as 1129.
    EXPECT_EQ(pairs[6].value << 8 | pairs[7].value, int(c.want.frameLength + 4));
    EXPECT_EQ((std::vector<uint16_t>{pairs[8].value, pairs[9].value, pairs[10].value}), c.exposure);
  }
}

TEST(Sensor3eFormulas, Gains) {
  // The gain in percent becomes sixteenths, split into a high and a low byte: 1700 gives 272 =
  // 0x110, so 1 and 0x10.
  const std::pair<uint16_t, std::vector<uint16_t>> v2[] = {{100, {0, 0x10}}, {1000, {0, 0xA0}}, {1700, {1, 0x10}}};
  for (const auto& [gain, want] : v2) {
    std::vector<uint16_t> got;
    for (const RegPair& p : GainOf3e(gain)) got.push_back(p.value);
    EXPECT_EQ(got, want) << gain;
  }
  // A coarse code and a fine value in which 32 stands for one times the coarse step. The coarse
  // code moves on at 200, 400 and 800, where the fine value falls back to 32. Above 800 there is
  // no further coarse step, so the fine value runs on to 64 at 1600.
  const std::pair<uint16_t, Gain3eBridged> v3[] = {{100, {3, 32}},  {199, {3, 63}},  {200, {7, 32}},  {399, {7, 63}},
                                                   {400, {15, 32}}, {799, {15, 62}}, {800, {31, 32}}, {1600, {31, 64}}};
  for (const auto& [gain, want] : v3) EXPECT_EQ(GainOf3eBridged(gain), want) << gain;
}

TEST(Sensor3eFormulas, LineLengthsOfTheSpeedLevels) {
  EXPECT_EQ(LineLengthOf3e(0), 6000u);
  EXPECT_EQ(LineLengthOf3e(1), 4200u);
  EXPECT_EQ(LineLengthOf3e(2), 3000u);
  EXPECT_EQ(LineLengthOf3eBridged(0), 5000);
  EXPECT_EQ(LineLengthOf3eBridged(1), 3000);
  EXPECT_EQ(LineLengthOf3eBridged(2), 2200);
  // A level beyond the table gets the line length of the last level.
  EXPECT_EQ(LineLengthOf3eBridged(9), 2200);
}

// ---- Tables ----

bool Holds(std::span<const RegPair> t, size_t at, uint16_t reg, uint16_t value) {
  // The bounds check comes first, so a table that is too short fails the expectation instead of
  // being read past its end.
  return at < t.size() && t[at].reg == reg && t[at].value == value;
}

TEST(Sensor3eTables, TheNamedRowsAndLengths) {
  const std::span<const RegPair> s = k3eStartupTable;
  // The bench test of the start cuts its trace by these lengths, so a row added or removed here
  // moves the offsets there too.
  ASSERT_EQ(s.size(), 121u);
  EXPECT_TRUE(Holds(s, 0, 0x0103, 1));
  EXPECT_TRUE(Holds(s, 1, 0x0100, 0));
  EXPECT_TRUE(Holds(s, 120, 0x0100, 1));
  // With no sleep rows, the 121 rows make exactly 121 sensor writes.
  EXPECT_TRUE(std::none_of(s.begin(), s.end(), [](const RegPair& p) { return p.reg == kSleepReg; }));
  // Registers written twice keep the table's order: the early gain, the default later.
  const auto order = [&s](uint16_t reg) {
    std::vector<uint16_t> v;
    for (const RegPair& p : s)
      if (p.reg == reg) v.push_back(p.value);
    return v;
  };
  EXPECT_EQ(order(0x3E08), (std::vector<uint16_t>{0x7F, 0x03}));
  EXPECT_EQ(order(0x3E09), (std::vector<uint16_t>{0x1F, 0x10}));
  EXPECT_EQ(order(0x3213), (std::vector<uint16_t>{0x00, 0x02}));
  EXPECT_EQ(order(0x3211), (std::vector<uint16_t>{0x08}));
  EXPECT_EQ(order(0x320C), (std::vector<uint16_t>{0x07}));
  EXPECT_EQ(order(0x320D), (std::vector<uint16_t>{0x08}));
  EXPECT_EQ(order(0x3E01), (std::vector<uint16_t>{0x3E}));

  ASSERT_EQ(k3ePllTable.size(), 13u);
  // This row is a pause and not a register, so the 13 rows make 12 writes.
  EXPECT_TRUE(Holds(k3ePllTable, 2, kSleepReg, 10));
  EXPECT_TRUE(Holds(k3ePllTable, 12, 0x3908, 0));

  const std::span<const RegPair> b = k3eBridgedTable;
  ASSERT_EQ(b.size(), 68u);
  EXPECT_TRUE(Holds(b, 0, 0x0103, 1));
  EXPECT_TRUE(Holds(b, 1, 0x0100, 0));
  EXPECT_TRUE(Holds(b, 66, 0x36E9, 0x59));
  EXPECT_TRUE(Holds(b, 67, 0x36F9, 0x21));
  // Returns the value that stands after the whole table has run, since a later row overrides an
  // earlier one. 0xFFFF marks a register the table does not write; no byte value can equal it.
  const auto last = [&b](uint16_t reg) {
    uint16_t v = 0xFFFF;
    for (const RegPair& p : b)
      if (p.reg == reg) v = p.value;
    return v;
  };
  EXPECT_EQ(last(0x3208) << 8 | last(0x3209), 1920);
  EXPECT_EQ(last(0x320A) << 8 | last(0x320B), 1080);
  EXPECT_EQ(last(0x320E) << 8 | last(0x320F), 1125);
}

// ---- CKORVE02V2 on the bench ----

class Korve02V2Sim : public Cmos8Bench<CKORVE02V2> {
 public:
  // The peer is built without the test scene; these tests look at register traffic and not at
  // pictures.
  Korve02V2Sim() : Cmos8Bench(kKorve02V2Pid, FixturePeer(&test::PeerOptions::sensor, usbsim::Sim3eSensor({}))) {}
  Pairs Since(size_t from) const { return sensor->Pairs(from); }
  size_t Mark() const { return sensor->WriteCount(); }
};

TEST(Korve02V2, StartRunsResetTablesWindowSpeedAndTheOutputEnd) {
  Korve02V2Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  // Mode 1 at speed level 1. The start takes both from the layer, so this must come before it.
  sim.SetState(1, true, 1);
  ASSERT_EQ(sim.Dev().HookStartStream(1, BRISOMATCAM_S_OK), BRISOMATCAM_S_OK);
  const Pairs w = sim.Since(0);
  ASSERT_GT(w.size(), 1u + 121 + 12 + 8);
  EXPECT_EQ(w[0], (std::pair<uint16_t, uint16_t>{0x0103, 1}));
  // The offsets follow from the lengths: one reset write, 121 start-up rows from 1, 12 clock
  // writes from 122, then 8 window writes from 134. The start-up table begins with a reset of its
  // own, so the trace opens with two.
  EXPECT_EQ(Pairs(w.begin() + 1, w.begin() + 122), Written(k3eStartupTable));
  EXPECT_EQ(Pairs(w.begin() + 122, w.begin() + 134), Written(k3ePllTable));
  // Size and origin go out high byte first: 0x0500 is 1280 and 0x02D0 is 720, with the origin at
  // 3, 3.
  EXPECT_EQ(Pairs(w.begin() + 134, w.begin() + 142), (Pairs{{0x3208, 0x05},
                                                            {0x3209, 0x00},
                                                            {0x320A, 0x02},
                                                            {0x320B, 0xD0},
                                                            {0x3210, 0},
                                                            {0x3211, 3},
                                                            {0x3212, 0},
                                                            {0x3213, 3}}));
  // The speed of level 1 (4200 = 0x1068), the exposure, the output end last.
  EXPECT_EQ(w[142], (std::pair<uint16_t, uint16_t>{0x320C, 0x10}));
  EXPECT_EQ(w[143], (std::pair<uint16_t, uint16_t>{0x320D, 0x68}));
  EXPECT_EQ(w.back(), (std::pair<uint16_t, uint16_t>{0x3228, 0}));
  EXPECT_EQ(sim.Dev().GetLineLength(), 4200u);
  EXPECT_EQ(sim.sensor->OutputSize(), (std::pair<uint32_t, uint32_t>{1280, 720}));

  // The stop resets the sensor.
  const size_t from = sim.Mark();
  // The trace after the mark must hold the reset and nothing else.
  ASSERT_EQ(sim.Dev().HookStopStream(), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Since(from), (Pairs{{0x0103, 1}}));
}

TEST(Korve02V2, TheExposureDoublesTheLineOnlyWhenItMust) {
  Korve02V2Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  // Writes the 6000-count line before the first mark, which is why the first step below shows no
  // line-length write.
  ASSERT_EQ(sim.Dev().bSetSpeed(0), BRISOMATCAM_S_OK);
  struct Step {
    uint32_t us;
    Pairs writes;
  } steps[] = {
      {100, {{0x3E01, 0}, {0x3E02, 0x60}, {0x320E, 0x03}, {0x320F, 0xE8}}},
      {600000, {{0x320C, 0x2E}, {0x320D, 0xE0}, {0x3E01, 0x96}, {0x3E02, 0}, {0x320E, 0x09}, {0x320F, 0x66}}},
      {610000, {{0x3E01, 0x98}, {0x3E02, 0x80}, {0x320E, 0x09}, {0x320F, 0x8E}}},  // still doubled: unwritten
      {10000, {{0x320C, 0x17}, {0x320D, 0x70}, {0x3E01, 0x05}, {0x3E02, 0}, {0x320E, 0x03}, {0x320F, 0xE8}}},
  };
  // The steps depend on their order, because the line length is written just when it differs from
  // the one in the sensor. 600000 us doubles it to 12000 = 0x2EE0, 610000 us keeps it, and 10000
  // us brings back 6000 = 0x1770. The line count sits four bits up in its two registers: 2400 =
  // 0x960 is sent as 0x96 and 0x00.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.us);
    const size_t from = sim.Mark();
    ASSERT_EQ(sim.Dev().bSetExpoTime(s.us), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.Since(from), s.writes);
  }
  const size_t from = sim.Mark();
  ASSERT_EQ(sim.Dev().bSetExpoGain(100), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Since(from), (Pairs{{0x3E08, 0}, {0x3E09, 0x10}}));
}

TEST(Korve02V2, AFailingWriteEndsItsProgramAtOnce) {
  Korve02V2Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  sim.sensor->FailWrite(0x3D01);  // in the clock table
  EXPECT_LT(sim.Dev().HookStartStream(0, BRISOMATCAM_S_OK), 0);
  // The simulated sensor records the refused write too, so it must be the last entry: nothing may
  // follow it.
  EXPECT_EQ(sim.Since(0).back(), (std::pair<uint16_t, uint16_t>{0x3D01, 1}));
  // A failed window write ends the window quietly; the start goes on.
  sim.sensor->ClearTrace();
  sim.sensor->FailWrite(0x320A);
  EXPECT_EQ(sim.Dev().HookStartStream(0, BRISOMATCAM_S_OK), BRISOMATCAM_S_OK);
  // 0x320B is the window row right after the refused one. The trace spans the whole start, so its
  // absence shows that the rest of the window was dropped.
  const std::vector<uint16_t> after = ValuesOf(sim.Since(0), 0x320B);
  EXPECT_TRUE(after.empty());
  // Unlike the window, the exposure hands a failed write back to its caller.
  sim.sensor->FailWrite(0x3E02);
  EXPECT_LT(sim.Dev().bSetExpoTime(1000), 0);
}

// ---- CKORVE02V3 on the bench ----

class Korve02V3Sim : public Cmos8Bench<CKORVE02V3> {
 public:
  explicit Korve02V3Sim(const usbsim::SimC2630Config& config = {})
      : Cmos8Bench(kKorve02V3Pid, FixturePeer(&test::PeerOptions::c2630, config), 0x0001) {}
  Events Since(size_t from) const { return c2630->Events(from); }
  size_t Mark() const { return c2630->EventCount(); }
};

TEST(Korve02V3, StartRunsTheBridgeTheIdTheTablesAndTheFormat) {
  Korve02V3Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 2);
  sim.Layer().InitPipeLineStep1(0);  // as a start: the speed reaches the unit
  // Marked after the pipeline step, so that what this step sends stays out of the trace.
  const size_t start = sim.Mark();
  ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
  const Events e = sim.Since(start);
  // Other events may stand between the listed ones. The two reads form the chip id 0xCB17, and
  // they come before the first sensor write. The window is sent with 4 spare pixels each way, 1924
  // by 1084, hence 0x84 in 0x3209. The exposure entry accepts any value, as just its place before
  // the stream-on write matters here.
  EXPECT_TRUE(InOrder(e, {{SimC2630Kind::Format, 1920, 1080},
                          {SimC2630Kind::Legacy, 2},
                          {SimC2630Kind::Bridge, 0x2708, 0xF1},
                          {SimC2630Kind::Bridge, 0x376C, 0},
                          {SimC2630Kind::Read, 0x3107, 0xCB},
                          {SimC2630Kind::Read, 0x3108, 0x17},
                          {SimC2630Kind::Sensor, 0x0103, 1},
                          {SimC2630Kind::Sensor, 0x0103, 1},
                          {SimC2630Kind::Sensor, 0x36F9, 0x21},
                          {SimC2630Kind::Sensor, 0x3209, 0x84},
                          {SimC2630Kind::Sensor, 0x320A, 0x04},
                          {SimC2630Kind::Bridge, 0x2710, 0x73},
                          {SimC2630Kind::Bridge, 0x2727, 0x04},
                          {SimC2630Kind::Sensor, 0x3E02, 0, true},
                          {SimC2630Kind::Sensor, 0x3908, 0},
                          {SimC2630Kind::Sensor, 0x0100, 1}}));
  // The bridge table is the one of the 0x0457 units, whole.
  std::vector<std::pair<uint16_t, uint16_t>> bridge;
  // The bridge gets further writes after its table, so collecting stops at the table's 70.
  for (const SimC2630Event& x : e)
    if (x.kind == SimC2630Kind::Bridge && bridge.size() < 70) bridge.emplace_back(x.a, x.b);
  EXPECT_EQ(bridge, Written(k0457BridgeTable));
  EXPECT_EQ(sim.c2630->SensorWord(0x3208), 1924);
  EXPECT_EQ(sim.c2630->SensorWord(0x320A), 1084);
  // The bridge takes the centre of the slightly larger sensor window: (1084 - 1080) / 2 = 2 rows
  // down.
  EXPECT_EQ(sim.c2630->BridgeWord(0x2722), 2);
  EXPECT_EQ(sim.Dev().GetLineLength(), 2200u);
  // The speed writes nothing; the exposure writes the timing of its line.
  size_t from = sim.Mark();
  ASSERT_EQ(sim.Dev().bSetSpeed(0), BRISOMATCAM_S_OK);
  // The new level is just remembered here; its 5000-count line reaches the sensor with the next
  // exposure. A speed change without an exposure after it leaves the old line in place.
  EXPECT_TRUE(sim.Since(from).empty());
  ASSERT_EQ(sim.Dev().bSetExpoTime(10000), BRISOMATCAM_S_OK);
  EXPECT_EQ(SensorWord(sim.Since(from), 0x320C), 5000);
  from = sim.Mark();
  ASSERT_EQ(sim.Dev().bSetExpoGain(800), BRISOMATCAM_S_OK);
  EXPECT_EQ(SensorWrites(sim.Since(from)), (Pairs{{0x3E08, 31}, {0x3E09, 32}}));
}

TEST(Korve02V3, TheSmallerResolutionsAreTheBridgesCentreCrops) {
  const struct {
    uint8_t mode;
    uint16_t w, h, x, y;
  } cases[] = {{1, 1280, 960, 320, 60}, {2, 1280, 720, 320, 180}};
  // The origins centre the crop in 1920 by 1080: (1920 - 1280) / 2 = 320 across, and (1080 - 960)
  // / 2 = 60 or (1080 - 720) / 2 = 180 down. Each mode gets a fresh unit, so no register value
  // carries over from the one before.
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mode));
    Korve02V3Sim sim;
    ASSERT_NE(sim.Open(), nullptr);
    sim.SetState(c.mode, true, 0);
    ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.c2630->Format(), (std::pair<uint16_t, uint16_t>{c.w, c.h}));
    // The sensor keeps the table's full window; only the bridge crops.
    EXPECT_EQ(sim.c2630->SensorWord(0x3208), 1920);
    EXPECT_EQ(sim.c2630->SensorWord(0x320A), 1080);
    EXPECT_EQ(sim.c2630->BridgeWord(0x2720), c.x);
    EXPECT_EQ(sim.c2630->BridgeWord(0x2722), c.y);
    EXPECT_EQ(sim.c2630->BridgeWord(0x2724), c.w);
    EXPECT_EQ(sim.c2630->BridgeWord(0x2726), c.h);
  }
}

TEST(Korve02V3, TheSensorTakesNoRegionWindow) {
  Korve02V3Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  // Filled with ones, so that a result left untouched cannot pass for the empty rectangle expected
  // below.
  CamRect out{1, 1, 1, 1};
  const CamRect in{100, 100, 500, 400};
  EXPECT_EQ(*sim.Dev().bAdjustRoi(&out, &in), CamRect{});
  const size_t from = sim.Mark();
  // Applying a region succeeds without any traffic to the bridge, so the cut has to happen on the
  // received frame.
  EXPECT_EQ(sim.Dev().ApplySensorRoi(in), BRISOMATCAM_S_OK);
  EXPECT_TRUE(sim.Since(from).empty());
}

TEST(Korve02V3, ASensorThatNeverAnswersFailsAfterTwoSecondsWithTheLongLog) {
  usbsim::SimC2630Config config;
  config.neverIdentifies = true;
  Korve02V3Sim sim(config);
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  test::LogCapture log;
  // The bench runs on a pumped manual clock, so the bounds below measure simulated time.
  const int64_t before = port::NowMs();
  EXPECT_EQ(sim.Dev().InitSensor(), kChipIdFailed);
  const int64_t took = port::NowMs() - before;
  EXPECT_GE(took, 2000);
  EXPECT_LT(took, 2200);
  // No table may reach a sensor whose id has not been confirmed.
  EXPECT_TRUE(SensorWrites(sim.Since(0)).empty());
  const std::vector<std::string> lines = log.Lines();
  ASSERT_FALSE(lines.empty());
  // 0xcb16 is what the simulated sensor answers and 0xcb17 what the driver expects.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "InitSensor: chipid mismatch, chipid = 0xcb16, id = 0xcb17"),
            lines.end());
  // The timeout must be the last line logged, after the mismatches of the poll.
  EXPECT_EQ(lines.back(), "InitSensor: chipid timeout, chipid = 0xcb16, id = 0xcb17");
  // The lenient flag passes any id.
  sim.c2630->ClearTrace();
  // Set after the timed part, since with this flag the first start would have passed as well. The
  // sensor still answers with the wrong id.
  LogFlags = LogFlagsNow() | LOG_LENIENT;
  EXPECT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
}

// ---- Through the C interface ----

TEST(Stream3e, Korve02V2StreamsEveryResolutionAndARegionCutFromTheFrame) {
  RoadCut<CKORVE02V2> cam(kKorve02V2Pid);
  // A fatal failure inside a helper returns from that helper alone; this wrapper ends the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  // The model must not claim a region in hardware, which matches the cut being made from the full
  // frame.
  EXPECT_EQ(cam.sim.Model()->flag & MODEL_FLAG_ROI_HARDWARE, 0u);
  ASSERT_NO_FATAL_FAILURE(cam.StreamEveryResolution());
  ASSERT_NO_FATAL_FAILURE(cam.StreamCut(0, 320, 240, 480, 320));
  // The sensor still reads its whole frame.
  EXPECT_EQ(cam.sim.sensor->OutputSize(), (std::pair<uint32_t, uint32_t>{1280, 960}));
  ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
}

TEST(Stream3e, Korve02V3StreamsTheFullFrameAndItsCentreCrops) {
  RoadCut<CKORVE02V3> cam(kKorve02V3Pid);
  ASSERT_NO_FATAL_FAILURE(cam.Open());
  EXPECT_EQ(cam.sim.Model()->flag & MODEL_FLAG_ROI_HARDWARE, 0u);
  const struct {
    unsigned res;
    uint32_t x, y;
  } cases[] = {{0, 0, 0}, {1, 320, 60}, {2, 320, 180}};
  // The size is set while the stream is stopped, hence the stop at the end of each round.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.res);
    ASSERT_EQ(Brisomatcam_put_eSize(cam.sim.h, c.res), BRISOMATCAM_S_OK);
    ASSERT_EQ(cam.Start(), BRISOMATCAM_S_OK);
    const auto [w, h] = cam.Resolution(c.res);
    // The scene is compared at the full 1920 by 1080 with the crop's origin, so a scaled picture
    // or a wrong offset fails. A second frame checks that the stream goes on.
    for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(cam.PullChecked(w, h, 1920, 1080, c.x, c.y));
    ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
  }
  // A region while streaming: the frame's part, no restart of the bridge.
  ASSERT_NO_FATAL_FAILURE(cam.StreamCut(0, 640, 300, 480, 320));
  // Mode 4 opens the bracket of a bridge restart, so its absence from the trace shows that the
  // region was changed without one.
  EXPECT_FALSE(InOrder(cam.sim.c2630->Events(cam.traceFrom), {{SimC2630Kind::Legacy, 4}}));
  ASSERT_EQ(Brisomatcam_Stop(cam.sim.h), BRISOMATCAM_S_OK);
}

TEST(Stream3e, Korve02V3WithASilentSensorFailsTheStartWithinItsBound) {
  // The helper adds the upper bound of 2500 ms. No timeout line is passed, so the log goes
  // unchecked here; the bench test above covers its text.
  ExpectSilentSensorFailsTheStart<CKORVE02V3>(kKorve02V3Pid, 2000);
}

}  // namespace
}  // namespace bcam::unittest
