// The CCmos units on the 8-bit-address sensor design, slot by slot, over
// the simulated firmware and the sensor of each unit's profile: the
// exposure, gain, speed and window programs write what the sensor expects
// (worked cases of each unit, long exposures at the register's width), the
// unit's request codes carry every transfer, the start-up programs stop at
// their first failing pair and regions are checked before any write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "models/chip_id_poll.h"
#include "models/cmos8/cmos8_data.h"
#include "models_usb/unit_bench.h"
#include "port/clock.h"
#include "support/log_capture.h"

namespace bcam::unittest {
namespace {

// How a case brings the unit's window members into place before the call.
enum class Setup : uint8_t {
  Mode,      // the mode program
  Window,    // the mode program, then bApplyRoi with `window` (all zero: the full mode)
  CropMode,  // CKORVE03's crop on at (0, 0), then its window
};

// One exposure program with its expected registers. `mode`, `skip` and `level` go to SetState
// before the unit's programs run, and `window` is read only under Setup::Window. `upper` tells two
// kinds of unit apart: -1 means register 0x08 must not be touched at all, while 0 means it must be
// written with 0.
struct ExposureCase {
  const char* name;
  uint16_t pid;
  uint8_t mode;
  bool skip;
  uint16_t level;
  Setup setup;
  CamRect window;
  uint32_t us;
  uint16_t shutter;  // 0x09
  int upper;         // 0x08 written last, -1: none written
};

// Where a unit has the upper word, the two registers together hold the line count: 89286 lines are
// 1 * 65536 + 23750, so 0x08 gets 1 and 0x09 gets 23750. Short exposures on those units still
// expect an explicit 0 in 0x08, since a 1 left by an earlier long exposure would add 65536 lines.
// Units with -1 have only the 16 bits of 0x09, so 0xFFFF is their longest exposure.
const ExposureCase kExposureCases[] = {
    {"Korve02Level1", kKorve02Pid, 0, true, 1, Setup::Mode, {}, 1000, 14, -1},
    {"Korve02Level0", kKorve02Pid, 0, true, 0, Setup::Mode, {}, 1000, 7, -1},
    {"Korve04Level3FullWindow", kKorve04Pid, 0, true, 3, Setup::Window, {}, 10000, 129, -1},
    // L = 1300: 73846 lines saturate instead of wrapping to 8310.
    {"Korve04NarrowLongSaturates", kKorve04Pid, 0, true, 5, Setup::Window, {0, 0, 32, 1536}, 2000000, 0xFFFF, -1},
    {"Korve03CropLevel0", kKorve03Pid, 1, true, 0, Setup::CropMode, {}, 1000, 8, -1},
    {"Korve05Level0Full", kKorve05Pid, 0, true, 0, Setup::Mode, {}, 10000, 34, 0},
    // D = 1008: 89286 lines, the upper word 1.
    {"Korve05SkipNarrowLong", kKorve05Pid, 2, true, 6, Setup::Window, {0, 0, 8, 480}, 2000000, 23750, 1},
    {"Korve01Index0Level2", kKorve01Pid, 0, true, 2, Setup::Mode, {}, 1000, 14, -1},
    {"Korve01Index1Level0", kKorve01Pid, 1, true, 0, Setup::Mode, {}, 1000, 11, -1},
    {"Qx01Mode0Level0", kQx01Pid, 0, true, 0, Setup::Mode, {}, 10000, 34, 0},
    {"Qx01Mode1BinLevel6", kQx01Pid, 1, false, 6, Setup::Mode, {}, 10000, 216, 0},
    // 91304 rows: 0x08 = 1, 0x09 = 25768.
    {"Qx01Mode2SkipLevel6Long", kQx01Pid, 2, true, 6, Setup::Mode, {}, 2000000, 25768, 1},
};

class Cmos8Exposure : public ::testing::TestWithParam<ExposureCase> {};

// The programs of the setup decide the line length, so the same time gives different counts: 1000
// us is 14 lines on CKORVE02 at level 1 and 7 at level 0. A change to a unit's window or speed
// program can therefore fail this test without any change to its exposure code.
TEST_P(Cmos8Exposure, WritesTheNearestLine) {
  const ExposureCase& c = GetParam();
  Cmos8Sim sim(c.pid);
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(c.mode, c.skip, c.level);
  switch (c.setup) {
    case Setup::Mode:
      ASSERT_GE(sim.Dev().SetMode(), 0);
      break;
    case Setup::Window:
      ASSERT_GE(sim.Dev().SetMode(), 0);
      ASSERT_EQ(sim.Dev().ApplySensorRoi(c.window), BRISOMATCAM_S_OK);
      break;
    case Setup::CropMode:
      // The crop has to be switched on before SetMode, because bSetRoiMode only stores it and the
      // next mode program is what writes it to the sensor.
      ASSERT_EQ(sim.Dev().bSetRoiMode(1, 0, 0), BRISOMATCAM_S_OK);
      ASSERT_GE(sim.Dev().SetMode(), 0);
      break;
  }
  // The mark comes after the setup, so that the window and speed writes of the mode program are
  // not mistaken for writes of the exposure.
  const size_t from = sim.Mark();
  ASSERT_EQ(sim.Dev().bSetExpoTime(c.us), BRISOMATCAM_S_OK);
  const Pairs seen = sim.Since(from);
  ASSERT_FALSE(seen.empty());
  // The shutter register must be the very last write, after the upper word where there is one.
  // Comparing back() checks the order as well as the value.
  EXPECT_EQ(seen.back(), (std::pair<uint16_t, uint16_t>{kCmos8Shutter, c.shutter}));
  const std::vector<uint16_t> upper = ValuesOf(seen, kCmos8ShutterUpper);
  if (c.upper < 0)
    EXPECT_TRUE(upper.empty());
  else
    EXPECT_EQ(upper, std::vector<uint16_t>{uint16_t(c.upper)});
}

INSTANTIATE_TEST_SUITE_P(Units, Cmos8Exposure, ::testing::ValuesIn(kExposureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A gain in percent, 100 being unity, and the values expected in the four consecutive registers
// from kCmos8Gain on.
struct GainCase {
  const char* name;
  uint16_t pid;
  uint16_t gain;
  uint16_t values[4];  // 0x2B, 0x2C, 0x2D, 0x2E
};

// The cases sit on the edges of each unit's formula. On CKORVE02, 44 * 2.90 = 127.6 gives 127, the
// last value that fits seven bits; at 291 the register holds half, 44 * 2.91 / 2 = 64, with 0x80
// added, which is 192. CQX01 adds 12 per 100 to 0x100 in 0x2B: 0x10C, 0x118, 0x124. On CKORVE01,
// gain 79 gives 0x2C and 0x2D the values of 80, but 0x2B and 0x2E the 40 of unity.
const GainCase kGainCases[] = {
    {"Korve02Unity", kKorve02Pid, 100, {44, 62, 60, 44}},
    {"Korve02LastLinear", kKorve02Pid, 290, {127, 217, 216, 127}},
    {"Korve02FirstHalf", kKorve02Pid, 291, {192, 218, 216, 192}},
    {"Korve04Unity", kKorve04Pid, 100, {0x10F, 0x10F, 0x10F, 0x10F}},
    {"Korve04High", kKorve04Pid, 500, {0x165, 0x165, 0x165, 0x165}},
    {"Korve03Unity", kKorve03Pid, 100, {0x10F, 0x10F, 0x10F, 0x10F}},
    {"Korve05Unity", kKorve05Pid, 100, {0x10C, 0x110, 0x111, 0x10C}},
    {"Korve01Unity", kKorve01Pid, 100, {40, 58, 52, 40}},
    {"Korve01BelowRange", kKorve01Pid, 79, {40, 46, 41, 40}},
    {"Korve01RangeStart", kKorve01Pid, 80, {32, 46, 41, 32}},
    {"Qx01Unity", kQx01Pid, 100, {0x10C, 0x110, 0x111, 0x10C}},
    {"Qx01Double", kQx01Pid, 200, {0x118, 0x121, 0x122, 0x118}},
    {"Qx01Triple", kQx01Pid, 300, {0x124, 0x132, 0x133, 0x124}},
};

class Cmos8Gain : public ::testing::TestWithParam<GainCase> {};

// Each register must be written exactly once. Their order among themselves is left open, and so
// are writes to other registers, because CKORVE02 also sends a page selection that this table does
// not list.
TEST_P(Cmos8Gain, WritesTheFourColourGains) {
  const GainCase& c = GetParam();
  Cmos8Sim sim(c.pid);
  ASSERT_NE(sim.Open(), nullptr);
  const size_t from = sim.Mark();
  ASSERT_EQ(sim.Dev().bSetExpoGain(c.gain), BRISOMATCAM_S_OK);
  const Pairs seen = sim.Since(from);
  for (uint16_t i = 0; i < 4; ++i)
    EXPECT_EQ(ValuesOf(seen, uint16_t(kCmos8Gain + i)), std::vector<uint16_t>{c.values[i]}) << i;
}

INSTANTIATE_TEST_SUITE_P(Units, Cmos8Gain, ::testing::ValuesIn(kGainCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cmos8Korve02, PagedWritesOnItsOwnRequestsAndTheSpeedAsAPlainRequest) {
  Cmos8Sim sim(kKorve02Pid);
  ASSERT_NE(sim.Open(), nullptr);
  // Only the count of earlier requests is kept here; the list is fetched again after the call and
  // cut at this position, so the requests of Open do not enter the check.
  const size_t sent = sim.fw->Requests().size();
  ASSERT_EQ(sim.Dev().bSetExpoGain(100), BRISOMATCAM_S_OK);
  // The page is chosen first; every write goes out on request 0x13, none on 0x0b.
  EXPECT_EQ(sim.Since(0).front(), (std::pair<uint16_t, uint16_t>{kCmos8Page, 0}));
  const std::vector<usbsim::SimRequest> all = sim.fw->Requests();
  const std::vector<usbsim::SimRequest> after(all.begin() + ptrdiff_t(sent), all.end());
  // Five requests are the page selection and the four colour gains.
  EXPECT_EQ(after.size(), 5u);
  for (const usbsim::SimRequest& r : after) EXPECT_EQ(r.request, 0x13);

  // Level 5 expects the same index 3 as level 1, so levels above 1 do not run on to further
  // indices. The speed travels in the index field of request 0x0a, with no sensor register written
  // for it.
  for (const auto& [level, index] : {std::pair<uint16_t, uint16_t>{1, 3}, {0, 2}, {5, 3}}) {
    const size_t before = RequestsWith(*sim.fw, 0x0a).size();
    ASSERT_GE(sim.Dev().bSetSpeed(level), 0);
    const std::vector<usbsim::SimRequest> speed = RequestsWith(*sim.fw, 0x0a);
    ASSERT_EQ(speed.size(), before + 1) << level;
    EXPECT_FALSE(speed.back().in);
    EXPECT_EQ(speed.back().value, 0);  // not scrambled
    EXPECT_EQ(speed.back().index, index) << level;
  }
}

// The edges move outwards, so the adjusted region still contains the requested one: on CKORVE05,
// 5..9 by 1..3 becomes 4..12 by 0..4. The steps depend on the mode as well as on the unit:
// CKORVE04 keeps the columns 1 and 100 in mode 0 but widens them to 0 and 102 in mode 2.
TEST(Cmos8Roi, AdjustsToEachUnitsSteps) {
  struct Case {
    uint16_t pid;
    uint8_t mode;
    CamRect in, out;
  } cases[] = {
      {kKorve04Pid, 2, {1, 3, 100, 7}, {0, 2, 102, 8}},
      {kKorve04Pid, 0, {1, 3, 100, 7}, {1, 2, 100, 8}},
      {kKorve05Pid, 1, {5, 1, 9, 3}, {4, 0, 12, 4}},
      {kQx01Pid, 2, {0, 0, 0, 0}, {0, 0, 0, 0}},  // all zero stays all zero
  };
  for (const Case& c : cases) {
    Cmos8Sim sim(c.pid);
    ASSERT_NE(sim.Open(), nullptr);
    sim.SetState(c.mode, true, 0);
    CamRect out{};
    EXPECT_EQ(*sim.Dev().bAdjustRoi(&out, &c.in), c.out) << c.pid << " mode " << int(c.mode);
  }
}

// The size registers hold the sensor's rows and columns minus one: 1944 x 2592 gives 1943 and
// 2591. With binning in mode 1 each output pixel covers two in both directions, so the 200 x 100
// window becomes 2 * 200 - 1 = 399 columns and 2 * 100 - 1 = 199 rows.
TEST(Cmos8Roi, Qx01WindowWritesTheModesFormulas) {
  struct Case {
    uint8_t mode;
    bool skip;
    CamRect rect;
    Pairs window;
  } cases[] = {
      {0, true, {}, {{0x01, 54}, {0x02, 16}, {0x03, 1943}, {0x04, 2591}, {0x22, 0}, {0x23, 0}, {0x05, 450}}},
      {1,
       false,
       {100, 101, 300, 201},
       {{0x01, 268}, {0x02, 232}, {0x03, 199}, {0x04, 399}, {0x22, 0x11}, {0x23, 0x11}, {0x05, 960}}},
  };
  for (const Case& c : cases) {
    Cmos8Sim sim(kQx01Pid);
    ASSERT_NE(sim.Open(), nullptr);
    sim.SetState(c.mode, c.skip, 0);
    const size_t from = sim.Mark();
    ASSERT_EQ(sim.Dev().ApplySensorRoi(c.rect), BRISOMATCAM_S_OK);
    // The whole sequence is compared, so the order of the writes and the absence of any extra one
    // are part of the check.
    EXPECT_EQ(sim.Since(from), c.window) << int(c.mode);
    // WindowWidth counts output pixels, not sensor columns: the binned window reports 200 although
    // the sensor reads 400 columns. An all-zero region stands for the full width of 2592.
    EXPECT_EQ(sim.Dev().WindowWidth(), uint32_t(c.rect == CamRect{} ? 2592 : c.rect.right - c.rect.left));
  }
}

// The regions are, in turn, without width, without height, too wide, starting left of the sensor,
// and with the right edge before the left.
TEST(Cmos8Roi, RefusesARegionWithoutAreaOrOutsideTheModeBeforeAnyWrite) {
  for (const uint16_t pid : {kKorve04Pid, kKorve05Pid, kQx01Pid}) {
    Cmos8Sim sim(pid);
    ASSERT_NE(sim.Open(), nullptr);
    sim.SetState(0, true, 0);
    for (const CamRect r : {CamRect{10, 10, 10, 20}, CamRect{10, 20, 30, 20}, CamRect{0, 0, 4000, 100},
                            CamRect{-2, 0, 100, 100}, CamRect{40, 40, 20, 60}}) {
      const size_t from = sim.Mark();
      EXPECT_EQ(sim.Dev().ApplySensorRoi(r), BRISOMATCAM_E_INVALIDARG) << pid;
      // An unchanged mark proves that the check comes first. A refusal halfway through the list
      // would leave the sensor with a mix of the old and the new window.
      EXPECT_EQ(sim.Mark(), from) << pid;
    }
  }
}

// The simulator records a write it fails, which is why 0x03 still appears in the sequence. The
// column size 0x04, which would come next, does not. The slot goes on with the speed writes and
// reports success, so a caller cannot learn of the failed write from the result.
TEST(Cmos8Roi, AFailedWindowWriteEndsTheListButNotTheSlot) {
  Cmos8Sim sim(kKorve04Pid);
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(1, true, 3);
  sim.sensor->FailWrite(kCmos8RowSize);
  const size_t from = sim.Mark();
  EXPECT_EQ(sim.Dev().ApplySensorRoi(CamRect{}), BRISOMATCAM_S_OK);
  // The rest of the list is unsent; the clock and blanking of the level follow.
  EXPECT_EQ(sim.Since(from), (Pairs{{0x01, 20}, {0x02, 32}, {0x03, 1535}, {0x0A, 0x8000}, {0x05, 549}, {0x06, 250}}));
}

TEST(Cmos8Speed, PllAndBlankingPrograms) {
  {
    Cmos8Sim sim(kQx01Pid);
    ASSERT_NE(sim.Open(), nullptr);
    sim.SetState(2, true, 0);
    const size_t from = sim.Mark();
    ASSERT_EQ(sim.Dev().bSetSpeed(6), BRISOMATCAM_S_OK);
    // Register 0x10 is written at both ends: 0x51 first, then the settings in 0x11 and 0x12, and
    // last 0x53, which differs only in bit 1. That bit must not go on before the settings are in
    // place.
    EXPECT_EQ(sim.Since(from), (Pairs{{0x10, 0x51}, {0x11, 0x1C01}, {0x12, 3}, {0x10, 0x53}}));
  }
  {
    Cmos8Sim sim(kKorve03Pid);
    ASSERT_NE(sim.Open(), nullptr);
    sim.SetState(1, true, 0);
    size_t from = sim.Mark();
    ASSERT_EQ(sim.Dev().bSetSpeed(3), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.Since(from), (Pairs{{0x05, 999}, {0x06, 150}, {0x0A, 0x8000}}));
    from = sim.Mark();
    // A level without a row is not an error: the call succeeds and leaves the sensor at the speed
    // it had.
    ASSERT_EQ(sim.Dev().bSetSpeed(6), BRISOMATCAM_S_OK);  // no row above level 5
    EXPECT_EQ(sim.Mark(), from);
  }
  {
    Cmos8Sim sim(kKorve01Pid);
    ASSERT_NE(sim.Open(), nullptr);
    // CKORVE01 counts the other way round: the register gets 2 minus the level, so the highest
    // level has the smallest value.
    for (const auto& [level, clock] : {std::pair<uint16_t, uint16_t>{0, 2}, {1, 1}, {2, 0}}) {
      const size_t from = sim.Mark();
      ASSERT_EQ(sim.Dev().bSetSpeed(level), BRISOMATCAM_S_OK);
      EXPECT_EQ(sim.Since(from), (Pairs{{0x0A, clock}}));
    }
  }
}

TEST(Cmos8Korve03, CropModeIsLimitedAndReachesTheWindowOnlyWithTheNextProgram) {
  Cmos8Sim sim(kKorve03Pid);
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(1, true, 0);
  const size_t from = sim.Mark();
  // The position is limited so that the crop of 800 x 600 stays inside the 1600 x 1200 mode: x =
  // 900 becomes 1600 - 800 = 800. The -5 arrives as a huge unsigned number, and the expected 0
  // rather than the upper limit shows that it is treated as negative.
  ASSERT_EQ(sim.Dev().bSetRoiMode(1, 900, unsigned(-5)), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Mark(), from);  // nothing written yet
  int mode = 0;
  // Both start at 1, a value that neither result has, so an output left unwritten would be
  // noticed.
  unsigned x = 1, y = 1;
  ASSERT_EQ(sim.Dev().GetRoiMode(&mode, &x, &y), BRISOMATCAM_S_OK);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(x, 800u);
  EXPECT_EQ(y, 0u);
  // Each output of GetRoiMode is optional.
  EXPECT_EQ(sim.Dev().GetRoiMode(nullptr, nullptr, nullptr), BRISOMATCAM_S_OK);
  ASSERT_GE(sim.Dev().SetMode(), 0);
  // The mode program writes the full window first and the crop over it. The crop's column start is
  // the mode's 256 plus x, so 256 + 800 = 1056, the row start stays at 188 because y is 0, and the
  // sizes are again one less than 600 and 800.
  EXPECT_EQ(sim.Since(from), (Pairs{{0x01, 188},
                                    {0x02, 256},
                                    {0x03, 1199},
                                    {0x04, 1599},
                                    {0x22, 0},
                                    {0x23, 0},
                                    {0x01, 188},
                                    {0x02, 1056},
                                    {0x03, 599},
                                    {0x04, 799}}));
}

TEST(Cmos8Start, TheFirstFailingPairOfAStartUpTableEndsTheStart) {
  // CKORVE02's page-1 register 0x3A: nothing after it is sent.
  Cmos8Sim sim(kKorve02Pid);
  ASSERT_NE(sim.Open(), nullptr);
  // The failure is armed only after Open, so it hits the start-up table and not the opening of the
  // unit.
  sim.sensor->FailWrite(0x3A);
  EXPECT_LT(sim.Dev().HookStartStream(0, BRISOMATCAM_S_OK), 0);
  const Pairs seen = sim.Since(0);
  ASSERT_FALSE(seen.empty());
  // The failed pair is the last one recorded, so it was tried once and neither repeated nor
  // skipped. The negative result has to reach the caller, unlike with a failed window write.
  EXPECT_EQ(seen.back(), (std::pair<uint16_t, uint16_t>{0x3A, 0x0600}));
}

TEST(Cmos8Start, Korve01ChecksItsChipIdOnce) {
  // A `result` of 1 stands for any non-negative result. For the failed read it only marks a
  // failure, since the test accepts any negative code there other than kChipIdFailed.
  struct Case {
    const char* name;
    uint16_t id;
    bool failRead;
    HRESULT result;
  } cases[] = {
      {"right id", 0x8243, false, 1},
      {"another id", 0x8244, false, kChipIdFailed},
      {"a failed read", 0x8243, true, BRISOMATCAM_E_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    usbsim::SimSensorConfig config;
    config.chipIdWord = c.id;
    config.failChipIdRead = c.failRead;
    Cmos8Sim sim(kKorve01Pid, config);
    ASSERT_NE(sim.Open(), nullptr);
    const HRESULT hr = sim.Dev().HookStartStream(0, BRISOMATCAM_S_OK);
    // One read is expected in every case: this unit does not poll for its id, unlike CQX01V2,
    // which keeps asking for more than two seconds.
    EXPECT_EQ(sim.sensor->ChipIdReads(), 1u);
    if (c.result == 1) {
      EXPECT_GE(hr, 0);
      // The start-up table, the read mode twice, then the clock of the speed.
      const Pairs seen = sim.Since(0);
      EXPECT_EQ(ValuesOf(seen, kCmos8ReadMode), (std::vector<uint16_t>{0x1000, 0x1000}));
      EXPECT_EQ(ValuesOf(seen, 0x07), std::vector<uint16_t>{0x3002});
    } else {
      if (c.failRead)
        EXPECT_TRUE(hr < 0 && hr != kChipIdFailed) << std::hex << hr;
      else
        EXPECT_EQ(hr, c.result);
      // The id is checked ahead of the start-up table, so a sensor that is not the expected one
      // receives no writes.
      EXPECT_EQ(sim.sensor->WriteCount(), 0u);
    }
  }
}

// This case goes through the public start call rather than the hook, and reads the matrix after
// the stop, so the matrix has to outlast the stream.
TEST(Cmos8Start, Korve05TakesItsMatrixOnlyOnItsProduct) {
  constexpr double kMatrix[9] = {2.05365, -1.15287, 0.099221, -0.420908, 1.83723, -0.41632, -0.180996, -1.2638, 2.4448};
  for (const uint16_t pid : {uint16_t(0x6510), uint16_t(0x6512)}) {
    Cmos8Sim sim(pid);
    ASSERT_NE(sim.Open(), nullptr);
    double before[9];
    // The matrix from before the start is copied, because the other product must keep whatever it
    // had and not some fixed default.
    std::memcpy(before, sim.Layer().colorMatrix, sizeof before);
    // Switched on by hand so that the start has something to clear: product 0x6510 must turn it
    // off along with taking the matrix, and 0x6512 must leave it on.
    sim.Layer().modelGainsOn = 1;
    ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                  sim.h, [](unsigned, void*) {}, nullptr),
              BRISOMATCAM_S_OK);
    ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
    const double* want = pid == 0x6510 ? kMatrix : before;
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(sim.Layer().colorMatrix[i], want[i]) << std::hex << pid << " " << i;
    EXPECT_EQ(sim.Layer().modelGainsOn, pid == 0x6510 ? 0 : 1) << std::hex << pid;
  }
}

TEST(Cmos8Slots, Qx01EepromRequestsAndTheDefaults) {
  Cmos8Sim qx01(kQx01Pid);
  ASSERT_NE(qx01.Open(), nullptr);
  EXPECT_EQ(qx01.Dev().EepromWriteRequest(), 0x21);
  EXPECT_EQ(qx01.Dev().EepromReadRequest(), 0x20);
  Cmos8Sim k05(kKorve05Pid);
  ASSERT_NE(k05.Open(), nullptr);
  EXPECT_EQ(k05.Dev().EepromWriteRequest(), 0xEE);
  EXPECT_EQ(k05.Dev().EepromReadRequest(), 0xEF);
  EXPECT_EQ(k05.Dev().ReadRequestCode(), 0x0A);
  EXPECT_EQ(k05.Dev().WriteRequestCode(), 0x0B);
}

// ---- CQX01V2 ----

TEST(Qx01V2, StartProgramsTheWindowAndTheShutterFollowsItsLine) {
  Qx01V2Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Dev().GetLineLength(), 3508u);
  const Events start = sim.Since(0);
  // The bridge table first (43 requests, the last one 0x376C = 0), then the
  // chip id, the start-up table and the window.
  size_t bridge = 0;
  for (const SimC2630Event& e : start) bridge += e.kind == SimC2630Kind::Bridge ? 1 : 0;
  EXPECT_EQ(bridge, 42u + 27u);  // the table's writes (its sleep sends nothing) and the window block
  // The sensor is set to 15 columns more than the image, 2607, while the bridge keeps the 2592 of
  // the image. The two values must not be made equal, nor follow the minus one of CQX01.
  EXPECT_EQ(sim.c2630->SensorValue(kCmos8ColumnSize), 2592 + 15);
  EXPECT_EQ(sim.c2630->BridgeWord(0x2724), 2592);
  const size_t from = sim.Mark();
  ASSERT_EQ(sim.Dev().bSetExpoTime(10000), BRISOMATCAM_S_OK);
  EXPECT_EQ(SensorWrites(sim.Since(from)), (Pairs{{kCmos8ShutterUpper, 0}, {kCmos8Shutter, 86}}));
}

// The line length and the width are each split over two byte registers. In the first case the line
// is 3296 = 0xCE0, giving 0xE0 in 0x2741 and 0x0C in 0x2742; the width 2000 = 0x7D0 gives 0xD0 in
// 0x2743, and 7 & 3 = 3 in 0x2744.
TEST(Qx01V2, WindowBlockKeepsItsMasks) {
  struct Case {
    uint8_t mode;
    bool skip;
    uint16_t line, b2742, b2743, b2744;
  } cases[] = {
      {1, false, 1280 + 2016, (3296 >> 8) & 0x0F, 2000 & 0xFF, (2000 >> 8) & 3},
      {2, false, 640 + 3208, (3848 >> 8) & 0x0F, 3200 & 0xFF, 0},  // 3200 loses its high bits
      {2, true, 640 + 1208, (1848 >> 8) & 0x0F, 1200 & 0xFF, (1200 >> 8) & 3},
  };
  for (const Case& c : cases) {
    Qx01V2Sim sim;
    ASSERT_NE(sim.Open(), nullptr);
    sim.SetState(c.mode, c.skip, 0);
    ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.Dev().GetLineLength(), c.line) << int(c.mode);
    EXPECT_EQ(sim.c2630->BridgeReg(0x2741), c.line & 0xFF);
    EXPECT_EQ(sim.c2630->BridgeReg(0x2742), c.b2742);
    EXPECT_EQ(sim.c2630->BridgeReg(0x2743), c.b2743);
    EXPECT_EQ(sim.c2630->BridgeReg(0x2744), c.b2744) << int(c.mode);
  }
}

// The smallest window is 80 x 32. In the first case left goes down from 100 to 96 and the
// remaining 54 columns are raised to 80, so right becomes 176. In the last case 80 columns from
// 2576 would pass 2592, so left moves back to 2512 instead. All zero becomes the full mode here,
// whereas CQX01 keeps the zeros.
TEST(Qx01V2, AdjustsToStepsOf8AndItsMinimum) {
  Qx01V2Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  const std::pair<CamRect, CamRect> cases[] = {
      {{100, 101, 150, 120}, {96, 100, 176, 132}},
      {{0, 0, 0, 0}, {0, 0, 2592, 1944}},
      {{2580, 1930, 2592, 1944}, {2512, 1912, 2592, 1944}},  // widened towards the room
  };
  for (const auto& [in, want] : cases) {
    CamRect out{};
    EXPECT_EQ(*sim.Dev().bAdjustRoi(&out, &in), want);
  }
}

// Only the high byte of the id counts, so 0x1801 and 0x18FF both pass as 0x18.
TEST(Qx01V2, ChipIdsByTheirFirstByte) {
  struct Case {
    uint16_t id;
    bool passes;
  } cases[] = {{0x1801, true}, {0x18FF, true}, {0x1700, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Qx01V2Sim sim(usbsim::SimC2630Config{.chipId = c.id, .wrongId = c.id});
    ASSERT_NE(sim.Open(), nullptr);
    test::LogCapture log;
    const int64_t before = port::NowMs();
    const HRESULT hr = sim.Dev().InitSensor();
    if (c.passes) {
      EXPECT_EQ(hr, BRISOMATCAM_S_OK);
      continue;
    }
    EXPECT_EQ(hr, kChipIdFailed);
    // A refused id is not final at the first read: the start goes on polling for more than 2000 ms
    // before it gives up, and logs a single line for the whole wait.
    EXPECT_GT(port::NowMs() - before, 2000);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "InitSensor: chipid timeout, chipid = 0x1700"), 1);
    // Nothing of the sensor's start-up is written.
    EXPECT_TRUE(SensorWrites(sim.Since(0)).empty());
  }
}

TEST(Qx01V2, AWindowRestartsTheBridgeWithTheOffsetFromTheRight) {
  Qx01V2Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
  const size_t from = sim.Mark();
  ASSERT_EQ(sim.Dev().ApplySensorRoi(CamRect{96, 100, 576, 420}), BRISOMATCAM_S_OK);
  const Events e = sim.Since(from);
  ASSERT_GE(e.size(), 4u);
  // The order of the restart is fixed: bLegacyInit 4 comes first, the new format of 480 x 320 is
  // followed directly by bLegacyInit 2, and bLegacyInit 3 comes last, once the sensor has its
  // window.
  EXPECT_EQ(e[0], (SimC2630Event{SimC2630Kind::Legacy, 4}));
  const auto format = std::find(e.begin(), e.end(), SimC2630Event{SimC2630Kind::Format, 480, 320});
  ASSERT_NE(format, e.end());
  EXPECT_EQ(*(format + 1), (SimC2630Event{SimC2630Kind::Legacy, 2}));
  EXPECT_EQ(e.back(), (SimC2630Event{SimC2630Kind::Legacy, 3}));
  // Column start 10 + the columns right of the window; row start 50 + top.
  EXPECT_EQ(sim.c2630->SensorValue(kCmos8ColumnStart), 10 + 2592 - 576);
  EXPECT_EQ(sim.c2630->SensorValue(kCmos8RowStart), 50 + 100);
  // The restart's end: the window, the restart write, bLegacyInit 3.
  const Pairs writes = SensorWrites(e);
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back(), (std::pair<uint16_t, uint16_t>{kCmos8Restart, 1}));
  // A window outside the mode is refused before any request.
  const size_t before = sim.Mark();
  EXPECT_EQ(sim.Dev().ApplySensorRoi(CamRect{0, 0, 2600, 100}), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(sim.Mark(), before);
}

TEST(Qx01V2, ASilentSensorEndsAWindowRestartWithOneLine) {
  Qx01V2Sim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
  // The id changes only after a good start, so the failure can come only from the restart reading
  // the id again.
  sim.c2630->SetChipId(0x0000);
  test::LogCapture log;
  const size_t from = sim.Mark();
  EXPECT_EQ(sim.Dev().ApplySensorRoi(CamRect{}), kChipIdFailed);
  EXPECT_TRUE(SensorWrites(sim.Since(from)).empty());
  // The bridge stays at bLegacyInit 2, since the restart ends at the id check and does not reach
  // the final bLegacyInit 3.
  EXPECT_EQ(sim.c2630->LegacyMode(), 2);
  const std::vector<std::string> lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("chipid timeout") != std::string::npos; }),
            1);
}

// ---- The default linear tables ----

uint32_t Fnv(const uint8_t* t) {
  uint32_t h = 2166136261u;
  for (int i = 0; i < 256; ++i) h = (h ^ t[i]) * 16777619u;
  return h;
}

// The hash alone would catch any change but not say where. The first entries, every 32nd entry and
// the rising order narrow it down, so a deliberate change to a table needs both its anchors and
// its hash updated.
TEST(Cmos8Linear, TablesHoldTheirAnchors) {
  struct Case {
    const char* name;
    const uint8_t* table;
    uint8_t first[20];
    uint8_t at32[7];  // entries 32, 64, ..., 224
    uint32_t fnv;     // of the printed list
  } cases[] = {
      {"KORVE02",
       kLinearKorve02,
       {0, 0, 1, 1, 2, 2, 2, 3, 3, 5, 6, 7, 9, 10, 10, 11, 13, 14, 15, 16},
       {30, 64, 96, 127, 158, 188, 224},
       0xab534f35u},
      {"KORVE04",
       kLinearKorve04,
       {0, 0, 1, 1, 2, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19},
       {33, 67, 99, 132, 162, 192, 224},
       0x6d42f1b3u},
      {"KORVE05",
       kLinearKorve05,
       {0, 0, 1, 1, 2, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18},
       {32, 66, 99, 131, 162, 190, 224},
       0x91c6c93eu},
      {"KORVE01",
       kLinearKorve01,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2},
       {18, 55, 88, 121, 156, 189, 224},
       0x66cabc44u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(c.table[i], c.first[i]) << i;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(c.table[32 * (i + 1)], c.at32[i]) << 32 * (i + 1);
    // The last eight entries map to themselves in each table, so full scale stays at 255.
    for (int i = 248; i < 256; ++i) EXPECT_EQ(c.table[i], i);
    for (int i = 1; i < 256; ++i) EXPECT_LE(c.table[i - 1], c.table[i]) << i;
    EXPECT_EQ(Fnv(c.table), c.fnv);
  }
  // The shared table of CKORVE05, CQX01 and CQX01V2.
  const uint8_t* t = kLinearKorve05;
  const std::pair<int, int> anchors[] = {{0, 0}, {1, 0},   {2, 1},   {3, 1},   {4, 2},     {5, 2},
                                         {6, 4}, {15, 13}, {31, 31}, {64, 66}, {128, 131}, {200, 199}};
  for (const auto& [i, v] : anchors) EXPECT_EQ(t[i], v) << i;
  for (int i = 216; i < 256; ++i) EXPECT_EQ(t[i], i);
  // The table never strays far from the identity: at most 3 below it and 5 above, as with entry 5,
  // which is 2, and entry 64, which is 66.
  for (int i = 0; i < 256; ++i) {
    EXPECT_GE(t[i], i - 3) << i;
    EXPECT_LE(t[i], i + 5) << i;
  }
}

TEST(Cmos8Linear, EachUnitInstallsItsTable) {
  struct Case {
    uint16_t pid;
    const uint8_t* table;
  } cases[] = {{kKorve02Pid, kLinearKorve02}, {kKorve04Pid, kLinearKorve04}, {kKorve03Pid, kLinearKorve04},
               {kKorve05Pid, kLinearKorve05}, {kKorve01Pid, kLinearKorve01}, {kQx01Pid, kLinearKorve05}};
  for (const Case& c : cases) {
    Cmos8Sim sim(c.pid);
    ASSERT_NE(sim.Open(), nullptr);
    // The pointers are compared, not the contents, so a unit with its own copy of the same values
    // would fail. CKORVE03 shares the table of CKORVE04, and CQX01 that of CKORVE05.
    EXPECT_EQ(sim.Layer().linear8, c.table) << std::hex << c.pid;
  }
}

}  // namespace
}  // namespace bcam::unittest
