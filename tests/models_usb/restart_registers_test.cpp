// The register programs of the restart family as the bridge and sensor
// receive them: exposure with the frame-length halving, the reciprocal gain,
// the line length per speed, the window adjustment and the window program.
#include <algorithm>
#include <iterator>
#include <span>

#include "brisomatcam.h"
#include "models/restart_family/restart_tables.h"
#include "models_usb/unit_bench.h"

namespace bcam::unittest {
namespace {

using WritePairs = std::vector<std::pair<uint16_t, uint16_t>>;

// The exposure program: lines, frame length and halvings in a hold.
WritePairs ExposureProgram(uint32_t lines, uint32_t frame, uint8_t shift) {
  // Both 16-bit values go out as two bytes, high byte first, and the halving count goes to two
  // registers. The caller passes lines and frame already halved, so both must fit 16 bits here.
  // The expected list is compared whole and in order, so an extra or swapped write fails too.
  return {{0x0104, 1},
          {0x0202, uint16_t(lines >> 8)},
          {0x0203, uint16_t(lines & 0xFF)},
          {0x0340, uint16_t(frame >> 8)},
          {0x0341, uint16_t(frame & 0xFF)},
          {0x3100, shift},
          {0x3210, shift},
          {0x0104, 0}};
}

TEST(RestartExposure, LinesAndFrameLengthWithTheHalvings) {
  struct Case {
    const RestartModel* model;
    uint8_t mode;
    uint16_t speed;
    CamRect window;  // all zero: the member values at open (5880, the full window)
    uint32_t line;   // the line length the window leaves
    uint32_t us;
    uint32_t lines, frame;
    uint8_t shift;
  } cases[] = {
      {&K06V4(), 0, 2, {0, 0, 3264, 2448}, 16656, 100000, 1009, 2508, 0},
      // 4 x 160 + 3600 raised to 4600: 73043 lines, 73065 halved once.
      {&K06V4(), 0, 2, {0, 0, 160, 2448}, 4600, 2000000, 36521, 36532, 1},
      {&QX02V4(), 0, 2, {0, 0, 3584, 2748}, 17936, 100000, 937, 2808, 0},
      {&QX03(), 0, 0, {}, 5880, 10000, 286, 3100, 0},
      // 285714 lines, 285736 halved three times.
      {&QX03(), 0, 0, {}, 5880, 10000000, 35714, 35717, 3},
      {&K07V4(), 0, 0, {}, 5880, 1, 8, 2676, 0},  // the least is 8 lines
      {&K07V4(), 0, 0, {}, 5880, 0, 8, 2676, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.model->name << " " << c.us);
    // A new device for every case, because the cases without a window rely on the line length held
    // at open.
    RestartSim sim(*c.model);
    ASSERT_NE(sim.Open(), nullptr);
    // Without a window the case's mode and speed are not applied either; the device stays as it
    // was opened.
    if (!(c.window == CamRect{})) {
      sim.Ready(c.mode, c.speed);
      ASSERT_EQ(sim.Dev().ApplySensorRoi(c.window), BRISOMATCAM_S_OK);
    }
    // The exposure divides by this length, so a wrong one is caught here before it shows up as a
    // wrong line count.
    EXPECT_EQ(sim.Dev().GetLineLength(), c.line);
    // Marked after the window, whose program ends with an exposure of its own that must not count
    // as this one.
    const size_t from = sim.Mark();
    ASSERT_EQ(sim.Dev().bSetExpoTime(c.us), BRISOMATCAM_S_OK);
    EXPECT_EQ(SensorWrites(sim.Since(from)), ExposureProgram(c.lines, c.frame, c.shift));
  }
}

// The code is 1024 - 102400 / gain, cut to a whole number and split into high and low byte. Gain
// 150 gives 1024 - 682.67 = 341 = 0x155, and 5000 gives 1003 = 0x3EB. Gain 100 is code 0, and the
// 50 below it gives 0 as well instead of a negative code.
TEST(RestartGain, ReciprocalCodeInAHold) {
  struct Case {
    uint16_t gain;
    uint16_t high, low;
  } cases[] = {{100, 0, 0}, {200, 2, 0}, {400, 3, 0}, {5000, 3, 0xEB}, {150, 1, 0x55}, {50, 0, 0}};
  RestartSim sim(QX03());
  ASSERT_NE(sim.Open(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gain);
    const size_t from = sim.Mark();
    ASSERT_EQ(sim.Dev().bSetExpoGain(c.gain), BRISOMATCAM_S_OK);
    EXPECT_EQ(SensorWrites(sim.Since(from)), (WritePairs{{0x0104, 1}, {0x0204, c.high}, {0x0205, c.low}, {0x0104, 0}}));
  }
}

// In mode 0 the length is 9w + 1440 at level 0, 6w + 3600 at level 1 and 4w + 3600 at level 2,
// with w the window's width and 4600 the least at level 2. For 3264 columns that makes 30816,
// 23184 and 16656. At level 2, mode 1 uses 4w + 2500 and mode 2 uses 2w + 2500, the latter raised
// to at least 3000.
TEST(RestartSpeed, LineLengthPerLevelAndModeWithItsLeast) {
  struct Case {
    const RestartModel* model;
    uint8_t mode;
    CamRect window;  // all zero: the full window left at open
    uint16_t level;
    uint16_t line;
  } cases[] = {
      {&K06V4(), 0, {}, 0, 30816},
      {&K06V4(), 0, {}, 1, 23184},
      {&K06V4(), 0, {}, 2, 16656},
      {&K06V4(), 2, {0, 0, 100, 100}, 2, 3000},  // 2 x 100 + 2500 raised
      {&QX02V4(), 0, {}, 0, 33696},
      {&QX02V4(), 0, {}, 1, 25104},
      {&QX02V4(), 0, {}, 2, 17936},
      {&QX03(), 0, {}, 0, 36000},
      {&QX03(), 2, {0, 0, 240, 100}, 2, 3000},               // 2980 raised
      {&QX03(), 1, {0, 0, 1920, 1516}, 7, 4 * 1920 + 2500},  // levels above 2 take 2's rule
      {&K07V4(), 0, {0, 0, 320, 32}, 2, 4880},
      {&K07V4(), 0, {0, 0, 100, 32}, 2, 4600},  // 4000 raised
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.model->name << " mode " << int(c.mode) << " level " << c.level);
    RestartSim sim(*c.model);
    ASSERT_NE(sim.Open(), nullptr);
    sim.Ready(c.mode, 0);
    // Applied before the mark, since a window sends a speed program itself; only the one from
    // bSetSpeed is compared below.
    if (!(c.window == CamRect{})) ASSERT_EQ(sim.Dev().ApplySensorRoi(c.window), BRISOMATCAM_S_OK);
    const size_t from = sim.Mark();
    ASSERT_EQ(sim.Dev().bSetSpeed(c.level), BRISOMATCAM_S_OK);
    EXPECT_EQ(
        SensorWrites(sim.Since(from)),
        (WritePairs{{0x0104, 1}, {0x0342, uint16_t(c.line >> 8)}, {0x0343, uint16_t(c.line & 0xFF)}, {0x0104, 0}}));
    EXPECT_EQ(sim.Dev().GetLineLength(), c.line);
  }
}

TEST(RestartSpeed, AFailedWriteIsAnsweredAndTheLineLengthIsKept) {
  RestartSim sim(K08V4());
  ASSERT_NE(sim.Open(), nullptr);
  sim.Ready(0, 0);
  // The failure is set on the high byte of the line length, the second write of the program, so
  // the trace shows whether anything follows a failed write.
  sim.bridge->FailSensorWrite(0x0342);
  const size_t from = sim.Mark();
  EXPECT_LT(sim.Dev().bSetSpeed(1), 0);
  EXPECT_EQ(SensorWrites(sim.Since(from)), (WritePairs{{0x0104, 1}, {0x0342, 25104 >> 8}}));  // nothing after it
  // 25104 is 6 x 3584 + 3600, the length for level 1; level 0 would be 9 x 3584 + 1440 = 33696.
  EXPECT_EQ(sim.Dev().GetLineLength(), 25104u);  // stored before the writes
}

// A window grows to at least 320 x 32, to the right and down where there is room. At the border it
// is pushed back instead: in a mode 3264 wide, a left edge of 3200 becomes 3264 - 320 = 2944. Only
// four zeros ask for the full mode; {0, 0, 0, 6} counts as a window that is too small.
TEST(RestartWindow, AdjustedRequests) {
  struct Case {
    const RestartModel* model;
    uint8_t mode;
    CamRect in, out;
  } cases[] = {
      {&K06V4(), 0, {3, 5, 101, 7}, {0, 4, 320, 36}},
      {&QX02V4(), 0, {3, 5, 101, 7}, {0, 4, 320, 36}},
      // At the right and bottom border: no room there, the left and top move.
      {&K06V4(), 0, {3200, 2440, 3260, 2448}, {2944, 2416, 3264, 2448}},
      {&QX03(), 1, {1900, 1500, 1913, 1515}, {1600, 1484, 1920, 1516}},
      {&K07V4(), 2, {868, 650, 872, 654}, {552, 622, 872, 654}},
      {&QX03(), 0, {0, 0, 100, 10}, {0, 0, 320, 32}},
      {&QX03(), 2, {}, {0, 0, 960, 758}},  // all zero: the full mode
      {&K08V4(), 1, {0, 0, 0, 6}, {0, 0, 320, 32}},
      {&K06V4(), 0, {16, 8, 1016, 808}, {16, 8, 1016, 808}},  // aligned and large enough: kept
      {&K06V4(), 0, {-3, -1, 400, 300}, {0, -2, 400, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.model->name << " mode " << int(c.mode) << " (" << c.in.left << ", "
                                      << c.in.top << ", " << c.in.right << ", " << c.in.bottom << ")");
    RestartSim sim(*c.model);
    ASSERT_NE(sim.Open(), nullptr);
    // The index alone is set, without Ready, because the adjustment needs no more of the layer
    // than the mode whose size bounds the window.
    sim.Layer().resolutionIndex = c.mode;
    const size_t from = sim.Mark();
    CamRect out{}, again{};
    // The result is written through the first argument, and that same pointer is returned.
    EXPECT_EQ(sim.Dev().bAdjustRoi(&out, &c.in), &out);
    EXPECT_EQ(out, c.out);
    // Adjusting an adjusted window keeps it.
    sim.Dev().bAdjustRoi(&again, &out);
    EXPECT_EQ(again, out);
    EXPECT_EQ(sim.Mark(), from);  // no device access
  }
}

// Offsets and extents on the sensor are scaled by the mode's reduction, while the output sizes are
// not. CKORVE06V4 in mode 1 with {16, 10, 656, 410} has w = 640, h = 400 and k = 2: the window
// starts at 424 + 32 = 456 and 318 + 20 = 338, ends at 456 + 2 x 648 - 1 = 1751 and 338 + 2 x 408
// - 1 = 1153, and is put out as 648 x 408.
TEST(RestartWindow, SensorAndBridgeWindowPerModelAndMode) {
  struct Case {
    const RestartModel* model;
    uint8_t mode;
    CamRect rect;  // all zero: the full mode
  } cases[] = {
      {&K06V4(), 0, {}}, {&K06V4(), 1, {16, 10, 656, 410}}, {&K07V4(), 1, {8, 2, 1744, 1308}}, {&QX02V4(), 0, {}},
      {&QX03(), 0, {}},  {&QX03(), 2, {8, 4, 488, 404}},    {&K08V4(), 2, {0, 0, 896, 684}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.model->name << " mode " << int(c.mode));
    RestartSim sim(*c.model);
    ASSERT_NE(sim.Open(), nullptr);
    sim.Ready(c.mode, 0);
    const auto& m = sim.Model()->res[c.mode];
    // Repeats the device's rule that an all-zero rectangle means the full mode, so the expected
    // values come from the real size.
    const CamRect r = c.rect == CamRect{} ? CamRect{0, 0, int32_t(m.width), int32_t(m.height)} : c.rect;
    // k is the number of sensor pixels per output pixel along each axis: 1, 2 and 4 for modes 0, 1
    // and 2.
    const uint32_t w = uint32_t(r.right - r.left), h = uint32_t(r.bottom - r.top), k = 1u << c.mode;
    const uint32_t xs = c.model->origin[c.mode][0] + k * uint32_t(r.left);
    const uint32_t ys = c.model->origin[c.mode][1] + k * uint32_t(r.top);
    const size_t from = sim.Mark();
    ASSERT_EQ(sim.Dev().ApplySensorRoi(c.rect), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.bridge->SensorWord(0x0344), xs);
    EXPECT_EQ(sim.bridge->SensorWord(0x0346), ys);
    // The end registers name the last pixel inside the window, hence the - 1. The sensor puts out
    // 8 columns and 8 rows more than requested.
    EXPECT_EQ(sim.bridge->SensorWord(0x0348), xs + k * (w + 8) - 1);
    EXPECT_EQ(sim.bridge->SensorWord(0x034A), ys + k * (h + 8) - 1);
    EXPECT_EQ(sim.bridge->SensorWord(0x034C), w + 8);
    EXPECT_EQ(sim.bridge->SensorWord(0x034E), h + 8);
    EXPECT_EQ(sim.bridge->SensorWord(0x040C), w + 8);
    EXPECT_EQ(sim.bridge->SensorWord(0x040E), h + 8);
    // The bridge and its format get the requested size, without the 8 extra columns and rows the
    // sensor sends.
    EXPECT_EQ(sim.bridge->BridgeWord(0x2724), w);
    EXPECT_EQ(sim.bridge->BridgeWord(0x2726), h);
    EXPECT_EQ(sim.bridge->Format(), (std::pair<uint16_t, uint16_t>{uint16_t(w), uint16_t(h)}));
    EXPECT_EQ(sim.Dev().WindowWidth(), w);
    EXPECT_EQ(sim.Dev().WindowHeight(), h);
    // The window's registers come once, after the sensor tables.
    const Events got = sim.Since(from);
    // 0x0405 stands in for the whole window list; a second hit would mean the list was sent twice.
    EXPECT_EQ(std::count(got.begin(), got.end(), SimC2630Event{SimC2630Kind::Sensor, 0x0405, 0x10}), 1);
  }
}

// The full window of CKORVE06V4 in mode 0, write by write: 23 sensor pairs
// without a hold, then the 11 bridge registers, then the speed and the
// exposure for the new window.
TEST(RestartWindow, Mode0FullWindowOfKorve06V4) {
  RestartSim sim(K06V4());
  ASSERT_NE(sim.Open(), nullptr);
  sim.Ready(0, 0);
  ASSERT_EQ(sim.Dev().ApplySensorRoi(CamRect{}), BRISOMATCAM_S_OK);
  const Events got = sim.Since(0);
  // The trace starts at the opening, so the comparison begins at the first window register and
  // ignores what was sent before it.
  const auto at = std::find(got.begin(), got.end(), SimC2630Event{SimC2630Kind::Sensor, 0x0344, 0x01});
  ASSERT_NE(at, got.end());
  // The byte order differs between the two chips. The sensor takes the high byte at the lower
  // address, as in 0x0C, 0xC8 for 3272; the bridge takes the low byte first, as in 0xC0, 0x0C for
  // 3264.
  const Events want = {
      {SimC2630Kind::Sensor, 0x0344, 0x01},
      {SimC2630Kind::Sensor, 0x0345, 0x88},  // 392
      {SimC2630Kind::Sensor, 0x0346, 0x01},
      {SimC2630Kind::Sensor, 0x0347, 0x26},  // 294
      {SimC2630Kind::Sensor, 0x0348, 0x0E},
      {SimC2630Kind::Sensor, 0x0349, 0x4F},  // 3663
      {SimC2630Kind::Sensor, 0x034A, 0x0A},
      {SimC2630Kind::Sensor, 0x034B, 0xBD},  // 2749
      {SimC2630Kind::Sensor, 0x034C, 0x0C},
      {SimC2630Kind::Sensor, 0x034D, 0xC8},  // 3272
      {SimC2630Kind::Sensor, 0x034E, 0x09},
      {SimC2630Kind::Sensor, 0x034F, 0x98},  // 2456
      {SimC2630Kind::Sensor, 0x0401, 0},
      {SimC2630Kind::Sensor, 0x0404, 0},
      {SimC2630Kind::Sensor, 0x0405, 0x10},
      {SimC2630Kind::Sensor, 0x0408, 0},
      {SimC2630Kind::Sensor, 0x0409, 0},
      {SimC2630Kind::Sensor, 0x040A, 0},
      {SimC2630Kind::Sensor, 0x040B, 0},
      {SimC2630Kind::Sensor, 0x040C, 0x0C},
      {SimC2630Kind::Sensor, 0x040D, 0xC8},
      {SimC2630Kind::Sensor, 0x040E, 0x09},
      {SimC2630Kind::Sensor, 0x040F, 0x98},
      {SimC2630Kind::Bridge, 0x27E5, 0xE9},
      {SimC2630Kind::Bridge, 0x27E6, 0x0B},
      {SimC2630Kind::Bridge, 0x2710, 0x73},
      {SimC2630Kind::Bridge, 0x2720, 4},
      {SimC2630Kind::Bridge, 0x2721, 0},
      {SimC2630Kind::Bridge, 0x2722, 4},
      {SimC2630Kind::Bridge, 0x2723, 0},
      {SimC2630Kind::Bridge, 0x2724, 0xC0},
      {SimC2630Kind::Bridge, 0x2725, 0x0C},
      {SimC2630Kind::Bridge, 0x2726, 0x90},
      {SimC2630Kind::Bridge, 0x2727, 0x09},
      // 9 x 3264 + 1440 = 30816
      {SimC2630Kind::Sensor, 0x0104, 1},
      {SimC2630Kind::Sensor, 0x0342, 0x78},
      {SimC2630Kind::Sensor, 0x0343, 0x60},
      {SimC2630Kind::Sensor, 0x0104, 0},
  };
  // Makes sure the trace is long enough before the range below is taken from it.
  ASSERT_GE(size_t(got.end() - at), want.size());
  EXPECT_EQ(Events(at, at + long(want.size())), want);
  // Then the exposure for the new line length.
  unsigned us = 0;
  // The exposure time is whatever the camera holds after opening, so it is asked for and the
  // expected lines are computed from it.
  ASSERT_EQ(Brisomatcam_get_ExpoTime(sim.h, &us), BRISOMATCAM_S_OK);
  // Adding half a line length rounds to the nearest line. At 10000 us this would be (1680000 +
  // 15408) / 30816 = 55 lines, and the frame would stay at 2508.
  const uint32_t lines = std::max<uint32_t>(8, uint32_t((uint64_t(us) * 168 + 30816 / 2) / 30816));
  const Events after(at + long(want.size()), at + long(want.size()) + 8);
  EXPECT_EQ(SensorWrites(after), ExposureProgram(lines, std::max<uint32_t>(lines + 22, 2448 + 60), 0));
}

TEST(RestartWindow, AWindowOutsideTheModeIsRefusedBeforeAnyWrite) {
  // In order: 8 columns too wide, 2 rows too tall, a negative left, a negative top, no width, a
  // top below the bottom, and a window that begins where the mode ends.
  const CamRect refused[] = {
      {0, 0, 3272, 2448}, {0, 0, 3264, 2450}, {-8, 0, 320, 32},    {0, -2, 320, 32},
      {320, 0, 320, 32},  {0, 40, 320, 32},   {3264, 0, 3584, 32},
  };
  RestartSim sim(K06V4());
  ASSERT_NE(sim.Open(), nullptr);
  sim.Ready(0, 0);
  for (const CamRect& r : refused) {
    SCOPED_TRACE(::testing::Message() << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom);
    const size_t from = sim.Mark();
    EXPECT_EQ(sim.Dev().ApplySensorRoi(r), BRISOMATCAM_E_INVALIDARG);
    // An equal event count shows that neither sensor nor bridge was touched, so a refused window
    // leaves the running one in place.
    EXPECT_EQ(sim.Mark(), from);
  }
}

// The shape of the shared tables: the start-up table's 204 registers lie in
// the stated groups in the stated order, ascending within each, none twice
// and none written by another program; its named first and last pairs.
TEST(RestartTables, StartUpTableShapeAndNamedPairs) {
  struct Group {
    uint16_t first, last;
  };
  // The order is the table's own, not numeric: the 0x3C0A group follows the 0xB7EF one. A group
  // moved in the table has to move here too.
  const Group groups[] = {
      {0x3C7E, 0x3C7F}, {0x38A8, 0x38AB}, {0x5078, 0x5078}, {0x55D4, 0x55EB}, {0x575C, 0x5767}, {0x5974, 0x5975},
      {0x5F10, 0x5F2D}, {0x5F5C, 0x5F5C}, {0x6A22, 0x6A23}, {0x7BA8, 0x7BA9}, {0x886B, 0x886B}, {0x9002, 0x9004},
      {0x9214, 0x9247}, {0x9380, 0x938D}, {0x9827, 0x983F}, {0x994F, 0x994F}, {0x9A48, 0x9A67}, {0xA2C9, 0xA2CD},
      {0xB249, 0xB24F}, {0xB290, 0xB2FB}, {0xB759, 0xB76B}, {0xB7B3, 0xB7C3}, {0xB7EF, 0xB7F9}, {0x3C0A, 0x3C23},
      {0x3E35, 0x3E35}, {0x3F4A, 0x3F4B}, {0x3F26, 0x3F26},
  };
  const std::span<const RegPair> t = kRestartStartupTable;
  ASSERT_EQ(t.size(), 204u);
  size_t g = 0;
  std::vector<uint16_t> seen;
  for (size_t i = 0; i < t.size(); ++i) {
    // g is captured by reference, so the same test follows the loop below to the next group. As g
    // never goes back, a register out of place runs past the last group and fails the assertion.
    const auto in = [&](uint16_t reg) { return reg >= groups[g].first && reg <= groups[g].last; };
    while (g < std::size(groups) && !in(t[i].reg)) ++g;
    ASSERT_LT(g, std::size(groups)) << i;
    // The neighbours are compared only when both lie in the current group; a step into a new group
    // may go down in address.
    if (i > 0 && in(t[i - 1].reg)) EXPECT_LT(t[i - 1].reg, t[i].reg) << i;
    EXPECT_LE(t[i].value, 0xFF) << i;
    seen.push_back(t[i].reg);
  }
  // Equal registers have to be neighbours for adjacent_find, and the binary search at the end of
  // this test needs the sorted order as well.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  const WritePairs first = {{0x3C7E, 0x02}, {0x3C7F, 0x02}, {0x38A8, 0x1F}, {0x38A9, 0xFF},
                            {0x38AA, 0x1F}, {0x38AB, 0xFF}, {0x5078, 0x01}, {0x55D4, 0x00}};
  const WritePairs last = {{0x3C20, 0x00}, {0x3C21, 0x00}, {0x3C22, 0x3F}, {0x3C23, 0x0A},
                           {0x3E35, 0x01}, {0x3F4A, 0x03}, {0x3F4B, 0xBF}, {0x3F26, 0x00}};
  // With 204 pairs, index 196 is the first of the last eight.
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ((std::pair<uint16_t, uint16_t>{t[i].reg, t[i].value}), first[i]) << i;
    EXPECT_EQ((std::pair<uint16_t, uint16_t>{t[196 + i].reg, t[196 + i].value}), last[i]) << i;
  }
  // No other program of a start writes its registers.
  RestartSim sim(K06V4());
  ASSERT_NE(sim.Open(), nullptr);
  sim.Ready(0, 0);
  ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
  const WritePairs writes = SensorWrites(sim.Since(0));
  // The parts are the clock, start-up, output and mode tables, the window list, the speed and
  // exposure programs, and one final write: 291 in all. The fixed total also pins the positions
  // used below.
  ASSERT_EQ(writes.size(), 17 + 204 + 24 + 10 + 23 + 4 + 8 + 1u);
  // Positions 17 to 220 are the start-up table itself and are left out; each other write must miss
  // its registers.
  for (size_t i = 0; i < writes.size(); ++i)
    if (i < 17 || i >= 17 + 204) EXPECT_FALSE(std::binary_search(seen.begin(), seen.end(), writes[i].first)) << i;
}

TEST(RestartTables, BridgeTableTogglesAndSizes) {
  const std::span<const RegPair> b = kRestartBridgeTable;
  ASSERT_EQ(b.size(), 70u);
  EXPECT_EQ(kRestartClockTable.size(), 17u);
  EXPECT_EQ(kRestartOutputTable.size(), 24u);
  // Equal sizes keep the length of a start the same in every mode.
  for (const auto& mode : kRestartModeTables) EXPECT_EQ(mode.size(), 10u);
  // 0x2660, 0x276C and 0x376C are pulsed: 1 then 0 in consecutive pairs.
  for (size_t i = 0; i < b.size(); ++i) {
    // The loop looks at the first half of a pulse only, so a lone 0 or a 1 without its 0 fails.
    if (b[i].reg != 0x2660 && b[i].reg != 0x276C && b[i].reg != 0x376C) continue;
    ASSERT_LT(i + 1, b.size());
    EXPECT_EQ(b[i].value, 1) << i;
    EXPECT_EQ(b[i + 1].reg, b[i].reg) << i;
    EXPECT_EQ(b[i + 1].value, 0) << i;
    // Steps over the closing 0, which would otherwise be taken for the start of another pulse and
    // fail the check for 1.
    ++i;
  }
  EXPECT_EQ(b.front().reg, 0x2708);
  // The table ends on a pulsed register, so by the loop above its last pair is the closing 0.
  EXPECT_EQ(b.back().reg, 0x376C);
}

}  // namespace
}  // namespace bcam::unittest
