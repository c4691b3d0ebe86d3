// The register programs of CKORVE06, CKORVE07 and CKORVE08 as the sensor
// receives them: window and timing, mode programs, exposure, gain, start-up.
#include "models_usb/unit_bench.h"

#include "brisomatcam.h"
#include "models/exposure_timing.h"

namespace bcam::unittest {
namespace {

// The tests rely on the order of kUnitModels: 0 is CKORVE06, 1 is CKORVE07 and 2 is CKORVE08.
// Several tables below use the bare index, so reordering that array would run them against the
// wrong expectations.
const UnitModel& K06() { return kUnitModels[0]; }
const UnitModel& K07() { return kUnitModels[1]; }

TEST(KorveWindow, Mode0FullWindowAtSpeed0) {
  UnitSim sim(K06());
  ASSERT_NE(sim.Open(), nullptr);
  // The arguments are the mode, skip (true) or binning (false), and the speed.
  sim.SetState(0, true, 0);
  sim.Layer().InitPipeLineStep1(0);  // as a start does: the device takes settings now
  const size_t from = sim.sensor->WriteCount();
  sim.Dev().ApplySensorRoi(CamRect{});
  const Pairs got = sim.Since(from);
  // In mode 0 a window's end is its start plus the size minus one: 232 + 3264 - 1 = 3495 and 158 +
  // 2448 - 1 = 2605. The frame length is 2448 + 143 = 2591 rows, and the line length at speed 0 is
  // 2 x 3264 + 3000 = 9528.
  const Pairs want = {{0x0104, 0x0100}, {0x0344, 232},   {0x0348, 3495}, {0x0346, 158}, {0x034A, 2605},
                      {0x3040, 0x41},   {0x3016, 0x121}, {0x0400, 0},    {0x0404, 16},  {0x034C, 3264},
                      {0x034E, 2448},   {0x300A, 2591},  {0x300C, 9528}, {0x0104, 0}};
  // Must be an ASSERT: with a shorter list, the iterator range on the next line would run past the
  // end of got.
  ASSERT_GE(got.size(), want.size());
  EXPECT_EQ(Pairs(got.begin(), got.begin() + want.size()), want);
  // Then the layer's exposure again, for the new line length.
  unsigned us = 0;
  ASSERT_EQ(Brisomatcam_get_ExpoTime(sim.h, &us), BRISOMATCAM_S_OK);
  ASSERT_EQ(got.size(), want.size() + 1);
  // The rows come from the exposure time read back from the API, not from a fixed number, so the
  // check holds whatever default the camera opens with. At 10000 us it would be 48 x 10000 / 9528,
  // which is 50 rows.
  EXPECT_EQ(got.back(), (std::pair<uint16_t, uint16_t>{0x3012, uint16_t(ExposureLines(us, 48, 9528))}));
  EXPECT_EQ(sim.Dev().GetLineLength(), 9528u);
}

TEST(KorveWindow, ReadModeAndRowTimingPerModeAndBinSkip) {
  // Binning adds 0x400 to the read mode and selects row timing 0x222 in modes 1 and 2, while mode
  // 0 gives the same values either way. The rows added to the frame height depend on the mode
  // alone.
  struct Case {
    uint8_t mode;
    bool skip;
    uint16_t readMode, rowTiming, frameAdd;
  } cases[] = {
      {0, true, 0x41, 0x121, 143},   {0, false, 0x41, 0x121, 143}, {1, true, 0xC3, 0x121, 226},
      {1, false, 0x4C3, 0x222, 226}, {2, true, 0x1C7, 0x121, 216}, {2, false, 0x5C7, 0x222, 216},
  };
  UnitSim sim(K07());
  ASSERT_NE(sim.Open(), nullptr);
  const VaskcamModelV2* m = sim.Model();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.mode) << " skip " << c.skip);
    sim.SetState(c.mode, c.skip, 0);
    // One camera serves the whole table, so the log position is taken afresh in each pass to leave
    // out the writes of earlier cases.
    const size_t from = sim.sensor->WriteCount();
    sim.Dev().ApplySensorRoi(CamRect{});
    const Pairs got = sim.Since(from);
    // Comparing with a one-element vector checks the value and also that the register is written
    // exactly once.
    EXPECT_EQ(ValuesOf(got, 0x3040), std::vector<uint16_t>{c.readMode});
    EXPECT_EQ(ValuesOf(got, 0x3016), std::vector<uint16_t>{c.rowTiming});
    EXPECT_EQ(ValuesOf(got, 0x300A), std::vector<uint16_t>{uint16_t(m->res[c.mode].height + c.frameAdd)});
  }
  // The mode-2 window of CKORVE07.
  sim.SetState(2, false, 0);
  const size_t from = sim.sensor->WriteCount();
  sim.Dev().ApplySensorRoi(CamRect{});
  const Pairs got = sim.Since(from);
  // Mode 2 reads a sensor area four times the output size, and the end is start + 4 x size - 7.
  // For 872 x 654 that gives 60 + 3488 - 7 = 3541 and 28 + 2616 - 7 = 2637.
  EXPECT_EQ(ValuesOf(got, 0x0344), std::vector<uint16_t>{60});
  EXPECT_EQ(ValuesOf(got, 0x0348), std::vector<uint16_t>{3541});
  EXPECT_EQ(ValuesOf(got, 0x0346), std::vector<uint16_t>{28});
  EXPECT_EQ(ValuesOf(got, 0x034A), std::vector<uint16_t>{2637});
}

// The full window of every mode equals the mode program's window, and at
// speed 0 in mode 0 the line length is the mode program's.
TEST(KorveWindow, FullWindowMatchesTheModeProgramForAllModels) {
  // Must stay in the order of kUnitModels, because u indexes both arrays.
  const KorveUnitData* data[] = {&kKorve06Data, &kKorve07Data, &kKorve08Data};
  for (int u = 0; u < 3; ++u) {
    SCOPED_TRACE(kUnitModels[u].name);
    UnitSim sim(kUnitModels[u]);
    ASSERT_NE(sim.Open(), nullptr);
    for (uint8_t mode = 0; mode < 3; ++mode) {
      const KorveMode& km = data[u]->modes[mode];
      // The size in the public model table and the size in the register data are kept separately.
      // If they drift apart, the frames announced to the application no longer match what the
      // sensor is programmed to send.
      EXPECT_EQ(sim.Model()->res[mode].width, km.width);
      EXPECT_EQ(sim.Model()->res[mode].height, km.height);
      sim.SetState(mode, true, 0);
      const size_t from = sim.sensor->WriteCount();
      sim.Dev().ApplySensorRoi(CamRect{});
      const Pairs got = sim.Since(from);
      EXPECT_EQ(ValuesOf(got, 0x0344), std::vector<uint16_t>{km.xStart}) << int(mode);
      EXPECT_EQ(ValuesOf(got, 0x0348), std::vector<uint16_t>{km.xEnd}) << int(mode);
      EXPECT_EQ(ValuesOf(got, 0x0346), std::vector<uint16_t>{km.yStart}) << int(mode);
      EXPECT_EQ(ValuesOf(got, 0x034A), std::vector<uint16_t>{km.yEnd}) << int(mode);
      if (mode == 0) EXPECT_EQ(ValuesOf(got, 0x300C), std::vector<uint16_t>{km.lineLength});
    }
  }
}

TEST(KorveWindow, LineLengthPerSpeedWithItsLimits) {
  // The line length is the larger of two values: twice the width plus a blanking that depends on
  // model, mode and speed, and a lower limit. The limit is a flat 1648 in mode 0, and in modes 1
  // and 2 half the width plus 1648, or plus 1632 when binning.
  struct Case {
    int unit;
    uint8_t mode;
    bool skip;
    uint16_t speed;
    CamRect rect;
    uint16_t line;
  } cases[] = {
      {0, 0, true, 5, {0, 0, 100, 100}, 1648},  // 2w + 440 = 640 raised to 1648
      {0, 0, true, 0, {0, 0, 3264, 2448}, 9528}, {0, 0, true, 5, {0, 0, 3264, 2448}, 6968},  // 2w + 440
      {0, 1, true, 3, {0, 0, 1600, 1200}, 4400},                                             // 2w + 1200
      {0, 1, true, 5, {0, 0, 200, 100}, 1748},                                               // w / 2 + 1648
      {0, 1, false, 5, {0, 0, 200, 100}, 1732},  // w / 2 + 1632 when binning
      {0, 2, true, 3, {0, 0, 800, 600}, 2300},   // 2w + 700
      {1, 2, true, 3, {0, 0, 872, 654}, 2344},   // 2w + 600
      {2, 2, true, 5, {0, 0, 896, 684}, 2096},   // 2w + 208 = 2000 raised to w / 2 + 1648
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << kUnitModels[c.unit].name << " mode " << int(c.mode) << " speed " << c.speed);
    UnitSim sim(kUnitModels[c.unit]);
    ASSERT_NE(sim.Open(), nullptr);
    sim.SetState(c.mode, c.skip, c.speed);
    sim.Dev().ApplySensorRoi(c.rect);
    // The camera is new for each case, so reading the log from position 0 sees just this window.
    EXPECT_EQ(ValuesOf(sim.Since(0), 0x300C), std::vector<uint16_t>{c.line});
    EXPECT_EQ(sim.Dev().GetLineLength(), c.line);
  }
}

TEST(KorveWindow, AFailedWriteEndsTheListButTheTimingIsStillWritten) {
  UnitSim sim(K06());
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(0, true, 0);
  // 0x3040 comes after the four window edges and before the row timing, so the failure falls in
  // the middle of the list.
  sim.sensor->FailWrite(0x3040);
  sim.Dev().ApplySensorRoi(CamRect{});
  const Pairs got = sim.Since(0);
  EXPECT_TRUE(ValuesOf(got, 0x3016).empty());  // after the failed pair: unsent
  EXPECT_TRUE(ValuesOf(got, 0x034C).empty());
  EXPECT_EQ(ValuesOf(got, 0x300C), std::vector<uint16_t>{9528});
  // The hold opened by 0x0100 is still closed by 0 after the failure, so the timing written in
  // between is not left pending.
  EXPECT_EQ(ValuesOf(got, 0x0104), (std::vector<uint16_t>{0x0100, 0}));
}

TEST(KorveWindow, WindowOffsetsScaleWithTheMode) {
  UnitSim sim(K06());
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(1, true, 0);
  // The rectangle is left, top, right, bottom in output pixels. Mode 1 doubles it on the sensor: x
  // starts at 156 + 2 x 10 and ends at 156 + 2 x 410 - 3. The output size registers stay unscaled
  // at 400 x 300.
  sim.Dev().ApplySensorRoi(CamRect{10, 20, 410, 320});
  const Pairs got = sim.Since(0);
  EXPECT_EQ(ValuesOf(got, 0x0344), std::vector<uint16_t>{156 + 20});
  EXPECT_EQ(ValuesOf(got, 0x0348), std::vector<uint16_t>{156 + 820 - 3});
  EXPECT_EQ(ValuesOf(got, 0x0346), std::vector<uint16_t>{104 + 40});
  EXPECT_EQ(ValuesOf(got, 0x034A), std::vector<uint16_t>{104 + 640 - 3});
  EXPECT_EQ(ValuesOf(got, 0x034C), std::vector<uint16_t>{400});
  EXPECT_EQ(ValuesOf(got, 0x034E), std::vector<uint16_t>{300});
}

TEST(KorveExposure, LinesFromTimeLineLengthAndClock) {
  // Rows are clocks per microsecond times the time, divided by the line length; binning gives
  // 480000 / 10400 = 46. The fractions here are all below one half, so this table does not tell
  // truncation from rounding.
  struct Case {
    int unit;
    uint8_t mode;
    bool skip;
    uint16_t line;
    uint32_t us;
    uint16_t rows;
  } cases[] = {
      {0, 0, true, 9528, 10000, 50},                                   // 48 x 10000 / 9528
      {0, 1, false, 5200, 10000, 46},                                  // binning doubles the divisor
      {0, 1, true, 5200, 10000, 92},  {0, 2, true, 2800, 10000, 214},  // CKORVE06 clocks 60 per us in mode 2
      {1, 2, true, 2800, 10000, 171},                                  // the others 48
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << kUnitModels[c.unit].name << " mode " << int(c.mode));
    UnitSim sim(kUnitModels[c.unit]);
    ASSERT_NE(sim.Open(), nullptr);
    sim.SetState(c.mode, c.skip, 0);
    // Set directly, so that the result depends on this number and not on the window calculation.
    sim.Dev().lineLength = c.line;
    EXPECT_EQ(sim.Dev().bSetExpoTime(c.us), BRISOMATCAM_S_OK);
    // The exact list from position 0 also shows that neither opening the camera nor SetState
    // writes to the sensor.
    EXPECT_EQ(sim.Since(0), (Pairs{{0x3012, c.rows}}));
  }
}

TEST(KorveGain, FourChannelGainsInsideAHold) {
  UnitSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  EXPECT_EQ(sim.Dev().bSetExpoGain(100), BRISOMATCAM_S_OK);
  // 0x3056 and 0x305C take the plain code of the requested gain; 0x3058 and 0x305A carry more
  // gain. At 100 the largest, 0x305A, has therefore already crossed into the next band (0x10D2)
  // while the others are still in the first.
  EXPECT_EQ(
      sim.Since(0),
      (Pairs{{0x0104, 0x0100}, {0x3056, 0x1069}, {0x3058, 0x1078}, {0x305A, 0x10D2}, {0x305C, 0x1069}, {0x0104, 0}}));
  const size_t from = sim.sensor->WriteCount();
  EXPECT_EQ(sim.Dev().bSetExpoGain(300), BRISOMATCAM_S_OK);
  EXPECT_EQ(
      sim.Since(from),
      (Pairs{{0x0104, 0x0100}, {0x3056, 0x11CE}, {0x3058, 0x11DA}, {0x305A, 0x11FC}, {0x305C, 0x11CE}, {0x0104, 0}}));
  // A failed write ends the program and is returned.
  sim.sensor->FailWrite(0x3058);
  const size_t failFrom = sim.sensor->WriteCount();
  EXPECT_LT(sim.Dev().bSetExpoGain(200), 0);
  // The three entries are the hold, 0x3056 and the failed 0x3058: the simulated sensor logs a
  // refused write too.
  EXPECT_EQ(sim.Since(failFrom).size(), 3u);
}

TEST(KorveGain, GainCodeBands) {
  // The rows sit on both sides of the band edges. The low seven bits fit gain x 1.05 divided by 1,
  // 2, 4 or 8 and truncated, on the bases 0x1000, 0x1080, 0x1180 and 0x1980. For example, 120
  // gives 126 (0x7E), while 121 gives 127 / 2 = 63 (0x3F) on the next base.
  struct Case {
    uint16_t gain, code;
  } cases[] = {{100, 0x1069}, {120, 0x107E}, {121, 0x10BF}, {241, 0x10FE}, {242, 0x11BF}, {483, 0x11FE}, {484, 0x19BF}};
  for (const Case& c : cases) EXPECT_EQ(CKorveSensor::CalcGainCode(c.gain), c.code) << c.gain;
}

TEST(KorveModeProgram, StillModeProgramOfEachModel) {
  UnitSim sim(K06());
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(1, false, 0);
  sim.Dev().ApplyMode();
  // The program contains no exposure pair, so whoever applies a mode has to send the exposure
  // afterwards.
  EXPECT_EQ(sim.Since(0), (Pairs{{0x0104, 0x0100},
                                 {0x0344, 156},
                                 {0x0348, 3353},
                                 {0x0346, 104},
                                 {0x034A, 2501},
                                 {0x3040, 0x4C3},
                                 {0x3016, 0x222},
                                 {0x0400, 0},
                                 {0x0404, 16},
                                 {0x034C, 1600},
                                 {0x034E, 1200},
                                 {0x300C, 5200},
                                 {0x300A, 1600},
                                 {0x0104, 0}}));
  // The device must remember the program's line length, since the next exposure is converted to
  // rows with it.
  EXPECT_EQ(sim.Dev().GetLineLength(), 5200u);
}

TEST(KorveStill, EnteringProgramsTheStillModeLeavingDefersTheWindow) {
  UnitSim sim(K06());
  ASSERT_NE(sim.Open(), nullptr);
  sim.SetState(1, true, 0);
  // Without this step the device would not yet be taking settings, and the exposure expected below
  // would not be sent.
  sim.Layer().InitPipeLineStep1(1);  // streaming at mode 1
  const size_t start = sim.sensor->WriteCount();
  BaseImpl& object = *sim.parts.object;
  const int64_t t0 = sim.pump.NowMs();
  // The first argument is the resolution to switch to, the second is 1 on entering the still and 0
  // on leaving it.
  object.SwitchStillRes(0, 1, 0);
  EXPECT_GE(sim.pump.NowMs() - t0, 45);
  EXPECT_EQ(sim.Layer().resolutionIndex, 0);
  Pairs got = sim.Since(start);
  EXPECT_EQ(ValuesOf(got, 0x034C), std::vector<uint16_t>{3264});
  EXPECT_EQ(ValuesOf(got, 0x3012).size(), 1u);  // exposure for the still's line length
  EXPECT_EQ(got.back(), (std::pair<uint16_t, uint16_t>{0x301A, 0x10DE}));
  EXPECT_EQ(sim.Dev().roiPending, 0);

  const size_t from = sim.sensor->WriteCount();
  object.SwitchStillRes(1, 0, 0);
  EXPECT_EQ(sim.Layer().resolutionIndex, 1);
  EXPECT_EQ(sim.Since(from), (Pairs{{0x301A, 0x10DE}}));
  // On leaving, only the resolution index changes at once. The pending mark records that the
  // sensor still holds the still's window, to be replaced later.
  EXPECT_EQ(sim.Dev().roiPending, 1);
}

// The clock and interface program of the start-up.
const Pairs kClockProgram = {{0x0100, 0},      {0x0104, 0x0100}, {0x0300, 4},     {0x0302, 1}, {0x0308, 8},
                             {0x030A, 1},      {0x0304, 4},      {0x0306, 0x20},  {0x0104, 0}, {0x31AE, 0x0301},
                             {0x3064, 0x0805}, {0x3170, 0x0071}, {0x301A, 0x10DE}};

TEST(KorveStart, StartUpProgramPerModelAndMode) {
  for (int unit : {0, 1}) {
    for (uint8_t mode : {0, 2}) {
      SCOPED_TRACE(::testing::Message() << kUnitModels[unit].name << " mode " << int(mode));
      UnitSim sim(kUnitModels[unit]);
      ASSERT_NE(sim.Open(), nullptr);
      sim.SetState(mode, true, 0);
      const int64_t t0 = sim.pump.NowMs();
      ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
      EXPECT_GE(sim.pump.NowMs() - t0, 120);  // 100 ms after the reset, 20 ms after the clock set-up
      Pairs want = {{0x0103, 0x0100}};
      want.insert(want.end(), kClockProgram.begin(), kClockProgram.end());
      // Index 8 is the 0x0306 pair: the reset comes first, then the eighth entry of the clock
      // program. 0x28 against 0x20 is 40 / 32 = 1.25, the same ratio as the 60 and 48 clocks per
      // microsecond used for the exposure.
      if (unit == 0 && mode == 2) want[8].second = 0x28;  // CKORVE06's faster clock in mode 2
      EXPECT_EQ(sim.Since(0), want);
      EXPECT_EQ(sim.sensor->ChipIdReads(), 1u);
    }
  }
}

TEST(KorveStart, ChipIdOnTheThirdReadWaitsTwice) {
  // Two 30 ms pauses, the reset's 100 ms where the unit resets, the clock's 20 ms.
  for (const auto& [unit, resetMs] : {std::pair<int, int64_t>{0, 100}, {3, 0}}) {
    SCOPED_TRACE(kUnitModels[unit].name);
    usbsim::SimSensorConfig late;
    late.missesBeforeId = 2;
    UnitSim sim(kUnitModels[unit], late);
    ASSERT_NE(sim.Open(), nullptr);
    const int64_t t0 = sim.pump.NowMs();
    ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.sensor->ChipIdReads(), 3u);
    const int64_t took = sim.pump.NowMs() - t0;
    EXPECT_GE(took, 60 + resetMs + 20);
    // The upper limit leaves less than one further pause: with the reset the time must lie from
    // 180 up to 210 ms, so a third 30 ms wait would fail.
    EXPECT_LT(took, 60 + resetMs + 20 + 30);
    EXPECT_EQ(sim.Since(0).front().first, resetMs != 0 ? 0x0103 : 0x0100);  // nothing between the poll and the program
  }
}

TEST(KorveStart, ASensorThatNeverAnswersFailsTheStartWithinTheBound) {
  usbsim::SimSensorConfig mute;
  mute.neverIdentifies = true;
  UnitSim sim(K06(), mute);
  ASSERT_NE(sim.Open(), nullptr);
  sim.parts.object->Cfg()->raw = true;
  const int64_t t0 = sim.pump.NowMs();
  EXPECT_EQ(Brisomatcam_StartPullModeWithCallback(
                sim.h, [](unsigned, void*) {}, nullptr),
            HRESULT(0x8007001Fu));
  // Measured on the simulated clock: polling for the chip ID has to last at least two seconds and
  // then give up.
  const int64_t took = sim.pump.NowMs() - t0;
  EXPECT_GE(took, 2000);
  EXPECT_LT(took, 2200);
  // The size test keeps front() from being called on an empty list.
  EXPECT_EQ(sim.sensor->WriteCount() > 0 ? sim.Since(0).front().first : 0, 0x0103);  // only the stop's reset
  EXPECT_EQ(sim.Since(0).size(), 1u);
}

TEST(KorveStart, AFailedStartUpWriteStopsTheProgramAndTheStart) {
  for (int unit : {0, 1}) {
    SCOPED_TRACE(kUnitModels[unit].name);
    UnitSim sim(kUnitModels[unit]);
    ASSERT_NE(sim.Open(), nullptr);
    sim.sensor->FailWrite(0x0308);
    BaseImpl& object = *sim.parts.object;
    EXPECT_LT(object.StartStream(0, BRISOMATCAM_S_OK), 0);
    const Pairs got = sim.Since(0);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), (std::pair<uint16_t, uint16_t>{0x0308, 8}));  // nothing after the failed pair
  }
}

TEST(KorveStart, StartWritesTheWindowTimingAndExposureOfTheMode) {
  UnitSim sim(kUnitModels[2]);
  ASSERT_NE(sim.Open(), nullptr);
  // The state begins in mode 0, so the mode 1 values below can only come from the argument of
  // StartStream.
  sim.SetState(0, true, 1);
  // Stands for a window deferred by an earlier return from a still; the start writes the window
  // itself and so must clear the mark.
  sim.Dev().roiPending = 1;
  BaseImpl& object = *sim.parts.object;
  ASSERT_EQ(object.StartStream(1, BRISOMATCAM_S_OK), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Layer().resolutionIndex, 1);
  EXPECT_EQ(sim.Dev().roiPending, 0);
  const Pairs got = sim.Since(0);
  EXPECT_EQ(ValuesOf(got, 0x034C), std::vector<uint16_t>{1792});
  EXPECT_EQ(ValuesOf(got, 0x300C), std::vector<uint16_t>{uint16_t(2 * 1792 + 1800)});
  // The exposure has to come last, because its row count depends on the line length written before
  // it.
  EXPECT_EQ(got.back().first, 0x3012);
}

}  // namespace
}  // namespace bcam::unittest
