// Pipeline set-up: the depth follows the format, format changes and their
// device calls, the black balance across depths, the band workers by
// processor count, the start-time pushes in their order, frame bytes and
// the per-resolution format choice.
#include <algorithm>

#include "camera/buffers/frame_buffers.h"
#include "firstopen/firstopen_fixture.h"
#include "pipeline/core/processors.h"

namespace bcam::test {
namespace {

constexpr uint8_t kRaw8 = 0, kRaw10 = 1, kRaw12 = 2;

// Cuts each entry at its opening bracket, so tests of the call order do not depend on the
// arguments.
std::vector<std::string> NamesOnly(const std::vector<std::string>& calls) {
  std::vector<std::string> names;
  for (const std::string& c : calls) names.push_back(c.substr(0, c.find('(')));
  return names;
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// Goes from 8-bit to 12-bit and back with the stream started, where each real change replaces the
// pipeline at once and carries the black balance over in the new units.
TEST_F(FirstOpenTest, TwelveBitModelInRaw8GetsTheEightBitPipelineAndSwitchesWhileStreaming) {
  Open();
  FoLayer& l = Layer();
  ASSERT_EQ(l.pixelFormat, kRaw8);
  ASSERT_NE(l.pipeline8, nullptr);
  EXPECT_EQ(l.pipeline16, nullptr);
  // 2 in 8-bit units is 2 * 2^(12 - 8) = 32 in 12-bit units, the value expected after the switch.
  std::fill(l.pipeline8->settings.blackLevel, l.pipeline8->settings.blackLevel + 3, uint16_t(2));
  const size_t mark = Device().Calls().size();
  l.PutPixelFormat(kRaw12, /*started=*/true);
  ASSERT_NE(l.pipeline16, nullptr);
  // The old pipeline is gone after the switch, so a pointer to it taken earlier must not be used
  // any more.
  EXPECT_EQ(l.pipeline8, nullptr);
  EXPECT_EQ(l.pipeline16->depth, 12);
  // Offsets of the 8-bit pipeline in 12-bit units.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(l.pipeline16->settings.blackLevel[i], 32) << i;
  auto calls = CallNames(mark);
  EXPECT_TRUE(Has(calls, "bSetHighDepth(1)"));
  EXPECT_TRUE(Has(calls, "ApplyBlackLevel()"));
  // The old format's offsets were kept under its keys.
  EXPECT_EQ(cam->Cfg()->GetU16("BBR0", 0, 0, 255), 2);
  // Again with the same format: nothing happens.
  Pipeline16* same = l.pipeline16;
  // A second mark is needed because the log still holds the calls of the first switch.
  const size_t mark2 = Device().Calls().size();
  l.PutPixelFormat(kRaw12, true);
  EXPECT_EQ(l.pipeline16, same);
  EXPECT_TRUE(CallNames(mark2).empty());
  // Back to RAW8: the 16-bit offsets come down to 8-bit units.
  std::fill(l.pipeline16->settings.blackLevel, l.pipeline16->settings.blackLevel + 3, uint16_t(48));
  // The way back divides by the same 16: 48 / 16 = 3.
  l.PutPixelFormat(kRaw8, true);
  ASSERT_NE(l.pipeline8, nullptr);
  EXPECT_EQ(l.pipeline8->settings.blackLevel[0], 3);
}

// Before the start the new format goes into the layer and the store, but the pipeline stays as it
// is and the device hears nothing. InitPipeLineStep1 then finds the recorded format and swaps the
// pipeline.
TEST_F(FirstOpenTest, FormatChangeBeforeStartOnlyRecords) {
  Open();
  FoLayer& l = Layer();
  const size_t mark = Device().Calls().size();
  l.PutPixelFormat(kRaw12, /*started=*/false);
  EXPECT_EQ(l.pixelFormat, kRaw12);
  EXPECT_NE(l.pipeline8, nullptr) << "rebuilt at the next start";
  EXPECT_TRUE(CallNames(mark).empty());
  EXPECT_EQ(cam->Cfg()->GetU8("PixelFormat", 0, 0, 19), kRaw12);
  // The next start builds the pipeline of the recorded format.
  l.InitPipeLineStep1(0);
  EXPECT_NE(l.pipeline16, nullptr);
  EXPECT_EQ(l.pipeline8, nullptr);
}

// With RAW10 added the model has three formats and uses bSetFormatMode in place of bSetHighDepth.
// The argument is the format being left, RAW8 = 0, and not the new RAW10 = 1.
TEST_F(FirstOpenTest, ThreeFormatsTellTheDeviceThePreviousFormat) {
  row.row.model.flag |= MODEL_FLAG_RAW10;
  Open();
  const size_t mark = Device().Calls().size();
  Layer().PutPixelFormat(kRaw10, true);
  auto calls = CallNames(mark);
  EXPECT_TRUE(Has(calls, "bSetFormatMode(0)"));
  EXPECT_FALSE(Has(NamesOnly(calls), "bSetHighDepth"));
}

TEST_F(FirstOpenTest, PresetKeepingTheDepthOnlyLogs) {
  Open();
  FoLayer& l = Layer();
  Pipeline8* before = l.pipeline8;
  const size_t mark = Device().Calls().size();
  // The argument is the format from before the preset, and l.pixelFormat is the one the preset
  // left behind. Both are RAW8 here, so there is nothing to rebuild.
  l.PresetPixelFormat(kRaw8);
  EXPECT_EQ(l.pipeline8, before);
  EXPECT_TRUE(CallNames(mark).empty());
  // A preset that made the format deep rebuilds and tells the device.
  l.pixelFormat = kRaw12;
  // Now the layer holds RAW12 while the format before was RAW8, so the depth differs and the
  // 16-bit pipeline is built.
  l.PresetPixelFormat(kRaw8);
  EXPECT_NE(l.pipeline16, nullptr);
  EXPECT_TRUE(Has(CallNames(mark), "bSetHighDepth(1)"));
}

TEST_F(FirstOpenTest, UnchangedBuildKeepsThePipeline) {
  Open();
  FoLayer& l = Layer();
  Pipeline8* before = l.pipeline8;
  // PLInit returns whether it built a pipeline. The same inputs give false and keep the object, so
  // pointers to it stay valid; the pixel format alone does not decide this, as the SetRGB step
  // shows.
  EXPECT_FALSE(l.PLInit(l.pixelFormat, false));
  EXPECT_EQ(l.pipeline8, before);
  l.SetRGB(1);
  EXPECT_TRUE(l.PLInit(l.pixelFormat, false)) << "another output format is another build";
}

// For the colour rows the worker count equals processors / 2 - 1: 2 gives 0, 4 gives 1 and 8 gives
// 3. A mono model gets no workers even with 8 processors.
TEST_F(FirstOpenTest, BandWorkersFollowTheProcessorCount) {
  struct {
    unsigned processors;
    bool mono;
    unsigned workers;
  } cases[] = {{2, false, 0}, {4, false, 1}, {8, false, 3}, {8, true, 0}};
  for (const auto& c : cases) {
    // The row outlives each pass of the loop, so the flag is set or cleared explicitly and does
    // not leak into the next case.
    if (c.mono)
      row.row.model.flag |= MODEL_FLAG_MONO;
    else
      row.row.model.flag &= ~MODEL_FLAG_MONO;
    SetProcessorCount(c.processors);
    {
      // A new log for each case keeps a thread line of an earlier case from matching.
      LogLines log;
      Open();
      Layer().InitPipeLineStep1(0);
      Layer().InitPipeLineStep2();
      ASSERT_NE(Layer().pipeline8, nullptr);
      EXPECT_EQ(Layer().pipeline8->workers.Count(), c.workers) << c.processors << (c.mono ? " mono" : "");
      const std::string thread = "PL_Start: thread = " + std::to_string(c.workers);
      // The line is written only when there are workers, so with a count of 0 it has to be
      // missing.
      EXPECT_EQ(log.Has(thread), c.workers != 0) << c.processors;
      // Closing here keeps the camera's last log lines in its own case; otherwise the next Open()
      // would close it under the next log.
      Close();
    }
  }
  // The processor count is not part of the fixture, so it is put back for the tests that follow.
  SetProcessorCount(0);
}

TEST_F(FirstOpenTest, StartTimePushesArriveInTheirOrder) {
  // These model flags and the capabilities below switch on the conditional pushes; the plain model
  // in the next test shows what remains without them.
  row.row.model.flag |= MODEL_FLAG_PRECISE_FRAMERATE | MODEL_FLAG_ISP | MODEL_FLAG_CG | MODEL_FLAG_LEVELRANGE_HARDWARE;
  caps = CAM_CAP_READOUT_MODE | CAM_CAP_DENOISE | CAM_CAP_HW_AE_PERCENT | CAM_CAP_HDR | CAM_CAP_GLOBAL_RESET |
         CAM_CAP_TAIL_LIGHT;
  Open();
  FoLayer& l = Layer();
  // These values are set between the first open and the second step, which is when
  // InitPipeLineStep2 reads them and sends them on.
  l.testPattern = 3;
  l.denoise = 4;
  l.defectLate = true;
  Device().maxFrameRate = 300;
  // Step one runs before the mark, so whatever it sends stays out of the compared list.
  l.InitPipeLineStep1(0);
  const size_t mark = Device().Calls().size();
  l.InitPipeLineStep2();
  const std::vector<std::string> want = {"bSetReadoutMode",
                                         "SetBandwidth",
                                         "SetPrecise",
                                         "lSetDenoise",
                                         "SetUSM",
                                         "SetAutoExpoEnable",
                                         "bSetHwPercent",
                                         "bSetTestPattern",
                                         "bSetHdr",
                                         "bSetHdrThreshold",
                                         "bGlobalReset",
                                         "SetupIsp",
                                         "CallExpoBoth",
                                         "InitDefect",
                                         "ApplyBlackLevel",
                                         "SetTecTarget",
                                         "SetFan",
                                         "SetTec",
                                         "SetHeat",
                                         "SetLightSource",
                                         "PlCG",
                                         "SendAuxRects",
                                         "RestoreLevelRange",
                                         "RestoreAeMaxima",
                                         "bSetTailLight"};
  // The whole list is compared, so a missing, extra or swapped push fails. A new push in
  // InitPipeLineStep2 needs its place in this list.
  EXPECT_EQ(NamesOnly(CallNames(mark)), want);
  EXPECT_EQ(l.hardwareStatistics, 1);
  const auto calls = CallNames(mark);
  // The arguments are strength, radius, threshold and force, so the final 1 is the forced flag;
  // the strength of 0 is sent all the same.
  EXPECT_TRUE(Has(calls, "SetUSM(0, 2, 0, 1)")) << "sharpening is forced at start";
  EXPECT_TRUE(Has(calls, "bSetTestPattern(3)"));
  // 300 * 90 / 100 = 270.
  EXPECT_TRUE(Has(calls, "SetPrecise(270)")) << "none recorded: 90 percent of the maximum";
}

// Fan, cooler, heat and light source calls are made even though this model has none of them,
// because the second step calls the layer without asking the model first. The order matches that
// of the full list.
TEST_F(FirstOpenTest, PlainModelGetsOnlyTheUnconditionalPushes) {
  Open();
  Layer().InitPipeLineStep1(0);
  const size_t mark = Device().Calls().size();
  Layer().InitPipeLineStep2();
  const std::vector<std::string> want = {
      "SetUSM",  "SetAutoExpoEnable", "CallExpoBoth", "ApplyBlackLevel", "SetTecTarget", "SetFan", "SetTec",
      "SetHeat", "SetLightSource",    "PlCG",         "RestoreAeMaxima"};
  EXPECT_EQ(NamesOnly(CallNames(mark)), want);
}

TEST_F(FirstOpenTest, StepOneMakesTheDeviceReadyAndTakesTheResolutionLimits) {
  // One entry per resolution. Step one with index 1 takes the second entry, so the limits become
  // 50 and 1000000.
  ExposureLimitEntry expo[2] = {{100, 2000000, 10000}, {50, 1000000, 5000}};
  row.row.expo = expo;
  Open();
  FoLayer& l = Layer();
  EXPECT_EQ(l.deviceReady, 0);
  l.InitPipeLineStep1(1);
  EXPECT_EQ(l.deviceReady, 1);
  EXPECT_EQ(l.resolutionIndex, 1);
  EXPECT_EQ(l.expoMin, 50u);
  EXPECT_EQ(l.expoMax, 1000000u);
  ASSERT_NE(l.pipeline8, nullptr);
  EXPECT_EQ(l.pipeline8->width, 32) << "rebuilt for the new resolution";
  // The array ends with this function while the camera is closed later, in TearDown, so the row
  // must not keep pointing to it.
  row.row.expo = nullptr;
}

TEST_F(FirstOpenTest, OneShotWhiteBalanceCallbackRunsOnceThenRaisesItsEvent) {
  Open();
  FoLayer& l = Layer();
  // The callback is a plain function pointer, and a lambda that captures cannot become one, so the
  // results go into statics. They keep their values between runs, hence the reset below.
  static int calls;
  static int temperature;
  calls = 0;
  std::vector<uint32_t> events;
  l.notifyEvent = [&](uint32_t code, uint32_t, const void*) { events.push_back(code); };
  l.awbOnce = [](int temp, int, void* ctx) {
    ++calls;
    temperature = temp;
    EXPECT_EQ(ctx, &calls);
  };
  l.awbOnceCtx = &calls;
  ASSERT_NE(l.pipeline8, nullptr);
  l.pipeline8->callbacks.whiteBalanceOnce(5000, 1000);
  // The first report cleared awbOnce, so this one raises event 2 again but runs no callback, and
  // the temperature stays 5000.
  l.pipeline8->callbacks.whiteBalanceOnce(6000, 1000);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(temperature, 5000);
  EXPECT_EQ(l.awbOnce, nullptr);
  EXPECT_EQ(events, (std::vector<uint32_t>{2, 2}));
}

// For 100 x 100 pixels format 0 takes 1 byte per pixel, formats 2 and 11 take 2 and format 8 takes
// 3. Formats 19 and 12 come out slightly above 1.25 and 1.5 bytes per pixel, 12 and 8 bytes over,
// so the size is not simply the pixel count times a factor.
TEST(FrameBytes, PackedAndWideFormats) {
  struct {
    uint8_t format;
    uint32_t bytes;
  } cases[] = {{19, 12512}, {12, 15008}, {0, 10000}, {2, 20000}, {8, 30000}, {11, 20000}};
  for (const auto& c : cases) {
    FrontBuffer b;
    b.pixelFormat = c.format;
    EXPECT_EQ(PlBase::CalcFrameBytes(&b, 100, 100), c.bytes) << int(c.format);
  }
  FrontBuffer s;
  s.pixelFormat = 0;
  // With the flag set the window replaces the 100 x 100 passed in: 10 * 20 + 8 = 208.
  s.sensorFlag = 1;
  s.sensor = CamRect{0, 0, 10, 20};
  s.trailerLength = 8;
  EXPECT_EQ(PlBase::CalcFrameBytes(&s, 100, 100), 208u) << "the sensor window, then the trailer";
}

TEST_F(FirstOpenTest, ExcludedFormatsChooseTheStoredOrDefaultFormatPerResolution) {
  // Once the device excludes formats, the stored format is kept per resolution, under PixelFormat
  // followed by the resolution index.
  lists.excluded[1] = {kRaw12};
  WriteIni("PixelFormat0=2\nPixelFormat1=2\n");
  Open();
  FoLayer& l = Layer();
  EXPECT_EQ(l.pixelFormat, kRaw12) << "resolution 0 takes its stored format";
  EXPECT_TRUE(l.IsFormatUsable(kRaw12, 0));
  EXPECT_FALSE(l.IsFormatUsable(kRaw12, 1));
  l.EpfPixelFormat(1);
  EXPECT_EQ(l.pixelFormat, kRaw8) << "excluded there: the valid default";
  // Falling back to RAW8 at resolution 1 did not overwrite the choice for resolution 0, so RAW12
  // returns.
  l.EpfPixelFormat(0);
  EXPECT_EQ(l.pixelFormat, kRaw12);
  // The choice is stored per resolution while the device excludes formats.
  l.resolutionIndex = 1;
  l.SwitchPipeline(kRaw8, false, false);
  // 9 differs from the expected 0, so the answer has to come from the stored key.
  EXPECT_EQ(cam->Cfg()->GetU8("PixelFormat1", 9, 0, 19), kRaw8);
  EXPECT_EQ(l.IsHighBitFormat(), false);
}

TEST_F(FirstOpenTest, HighBitFormatNeedsADeepModel) {
  Open();
  FoLayer& l = Layer();
  l.pixelFormat = kRaw12;
  EXPECT_TRUE(l.IsHighBitFormat());
  // The depth is read from the row at the time of the call, so the same RAW12 format stops
  // counting as high-bit once the model's maximum is 8.
  row.row.max_bit_depth = 8;
  EXPECT_FALSE(l.IsHighBitFormat());
  row.row.max_bit_depth = 12;
}

}  // namespace
}  // namespace bcam::test
