// The first open: stored settings taken clamped, in range or plain; the
// binning mapping; a failed open; the lenient flag; the description lines.
#include <algorithm>

#include "camera/open/first_open_debugger.h"
#include "firstopen/firstopen_fixture.h"
#include "foundation/models/table.h"

namespace bcam::test {
namespace {

constexpr uint8_t kFormatRaw8 = 0, kFormatRaw12 = 2;

bool HasLine(const LogLines& log, const std::string& line) { return log.Has(line); }

// Sets limits and capabilities before the test body runs, so that each test can still alter the
// row or write its ini file before the camera object is built and reads them.
class StoredSettings : public FirstOpenTest {
 protected:
  void SetUp() override {
    AddStoredFeatures();
    ModelRow& r = row.row;
    r.cds_max = 2;
    r.anti_blooming_max = 5;
    r.voltage_bias_min = 10;
    r.voltage_bias_max = 20;
    r.voltage_bias_def = 15;
    // The bits are added, not assigned, because AddStoredFeatures has already put low power and
    // readout mode into caps.
    caps |= CAM_CAP_DENOISE | CAM_CAP_HDR | CAM_CAP_GLOBAL_RESET | CAM_CAP_BIT_RANGE | CAM_CAP_CDS | CAM_CAP_TAIL_LIGHT;
    lists.binValues = {"1x1", "2x2", "3x3"};
    lists.binMethods = {"add", "average"};
    // The stored Lane is an index into this list, while the device receives the entry itself:
    // Lane=7 is clamped to index 2, whose lane count is 4.
    lists.lanes = {1, 2, 4};
    lists.overclockMax = 3;
  }
};

TEST_F(StoredSettings, OutOfRangeValuesAreClampedIgnoredOrTakenPlain) {
  // Most values lie outside their limits, to show which of three rules a key follows.
  // TECTarget=-900 is clamped to the row's minimum -500, TriggerModeTime=5 is ignored so that
  // 2000000 stays, and LowPowerTime=123456789 is taken without a limit.
  WriteIni(
      "PreviewSize=7\nBinValue=9\nBinMethod=5\nTriggerModeTime=5\nFrameRate=9\nSkip=5\nBinning=140\n"
      "Fan=9\nTEC=7\nTECTarget=-900\nHeat=50\nLightSource=500\nBlackLevel=400\nHighFullwell=3\n"
      "LowPower=2\nLowPowerTime=123456789\nReadoutMode=9\nDenoise=200\nUsmStrength=900\nUsmRadius=0\n"
      "UsmThreshold=77\nHdrK=0\nHdrB=65535\nHdrThreshold=5000\nGlobalResetMode=42\nOverclock=9\n"
      "BitRange=20\nCDS=9\nLane=7\nAntiBlooming=99\nVoltageBias=3\nTaillight=0\nPixelFormat=2\n"
      "Precise21=4321\nBandwidth=0\nBBR2=5000\nBBG2=7\nBBB2=9\n");
  Open();
  const FoLayer& l = Layer();
  const FoDevice& d = Device();
  // The values are widened to long long so that signed and unsigned settings of different sizes
  // share one comparison. The two bin factors are joined into one number, so 3 by 3 reads as 33.
  struct {
    const char* key;
    long long got, want;
  } cases[] = {
      {"PreviewSize", l.resolutionIndex, 1},
      {"BinValue", d.binValue, 2},
      {"bin factors", d.binH * 10 + d.binV, 33},
      {"BinMethod", d.binMethod, 1},
      {"TriggerModeTime (in-range read)", l.triggerModeExpoTime, 2000000},
      {"FrameRate", l.speedLevel, 2},
      {"Skip", l.skip, 1},
      {"Binning", d.binning, 0x81},
      {"Fan", l.fanSpeed, 3},
      {"TEC", l.tecOn, 1},
      {"TECTarget", l.tecTarget, -500},
      {"Heat", l.heat, 10},
      {"LightSource", l.lightSource, 100},
      {"BlackLevel (12-bit limit 496)", l.blackLevel, 400},
      {"HighFullwell", l.highFullwell, 1},
      {"LowPower", l.lowPower, 1},
      {"LowPowerTime (plain)", l.lowPowerExpoTime, 123456789},
      {"ReadoutMode", l.readoutMode, 1},
      {"Denoise", l.denoise, 100},
      {"UsmStrength", l.sharpenStrength, 500},
      {"UsmRadius", l.sharpenRadius, 1},
      {"UsmThreshold", l.sharpenThreshold, 77},
      {"HdrK", l.hdrK, 1},
      {"HdrB", l.hdrB, 65535},
      {"HdrThreshold", l.hdrThreshold, 4094},
      {"GlobalResetMode (non-zero is 1)", l.globalReset, 1},
      {"Overclock", l.overclock, 3},
      {"BitRange", l.bitRange, 16},
      {"CDS", l.cds, 2},
      {"Lane", l.lane, 2},
      {"AntiBlooming", l.antiBlooming, 5},
      {"VoltageBias", l.voltageBias, 10},
      {"Taillight", l.tailLight, 0},
      {"PixelFormat", l.pixelFormat, kFormatRaw12},
      {"Precise21 (plain)", l.preciseFrameRateValue, 4321},
      {"Bandwidth", l.bandwidth, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.key;
  // The pipeline is made for the stored 12-bit format, with the stored
  // black balance clamped to the format's 12-bit range.
  ASSERT_NE(l.pipeline16, nullptr);
  // The layer holds one pipeline at a time, and a 12-bit format belongs to the 16-bit one.
  EXPECT_EQ(l.pipeline8, nullptr);
  // The digit at the end of BBR2, BBG2 and BBB2 is the pixel format code, so these keys belong to
  // PixelFormat=2. 5000 is cut to 4095, while 7 and 9 are in range and pass unchanged.
  EXPECT_EQ(l.pipeline16->settings.blackLevel[0], 4095);
  EXPECT_EQ(l.pipeline16->settings.blackLevel[1], 7);
  EXPECT_EQ(l.pipeline16->settings.blackLevel[2], 9);
  // Readout mode and tail light go to the device as soon as they are read;
  // the settings a network camera gets at once do not reach a USB camera.
  const auto names = CallNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "bSetReadoutMode(1)"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "bSetTailLight(0)"), names.end());
  // The arguments are the ones these settings would carry after clamping, for example 4 for lane
  // index 2.
  for (const char* never : {"bSetOverClock(3)", "bSetLowPower(1)", "bSetCds(2)", "bSetLane(4)"})
    EXPECT_EQ(std::find(names.begin(), names.end(), never), names.end()) << never;
}

// With god=1 a trigger time of 5 is raised to the lower limit 100, where an ordinary open ignores
// it and keeps 2000000.
TEST_F(StoredSettings, EngineeringModeClampsTheTriggerTimeAndDepthBoundsTheBlackLevel) {
  WriteIni("TriggerModeTime=5\nBlackLevel=400\n");
  // The camera is built by hand because Open() has no way to add god=1 to the option text. Storing
  // it in cam still lets TearDown close it.
  const IdText id = ToId("ini=" + Ini().string() + ";god=1");
  auto* cfg = new Implcfg(CfgModel{"SimCam"}, id.c_str());
  ASSERT_TRUE(cfg->god);
  // This must come before FirstOpen(), which bounds the black level by the model's depth. The
  // limit 31 for 8 bits becomes 31 * 16 = 496 for 12 bits, so 400 passes there and is cut to 31
  // here.
  row.row.max_bit_depth = 8;  // an 8-bit-only model: at most 31
  sim::SimConfig config;
  config.modelFlags = row.row.model.flag;
  cam = new FoCamera(row.Model(), cfg, config, row.Model(), &lists);
  cam->FirstOpen();
  EXPECT_EQ(Layer().triggerModeExpoTime, 100u);
  EXPECT_EQ(Layer().blackLevel, 31);
}

TEST_F(StoredSettings, NetworkCameraOpensThroughItsBackEndAndTakesTheSettingsAtOnce) {
  row.row.model.flag |= ModelBit(45) | MODEL_FLAG_LOW_NOISE;
  WriteIni("Overclock=2\nLane=1\nCDS=1\n");
  SetDebuggerPresentForTest(0);
  // The device starts closed, so FirstOpen() has to open it. The two counters tell the paths
  // apart: Device().opens counts bOpen, and Layer().opens counts OpenDevice, which a network
  // camera does not use.
  Open(true, /*closed=*/true);
  EXPECT_EQ(Device().opens, 1);
  EXPECT_EQ(Layer().opens, 0);
  const auto names = CallNames();
  // Three values come from the ini file and the rest are defaults, such as the row's voltage bias
  // of 15. Lane=1 selects the second entry of {1, 2, 4}, hence bSetLane(2).
  const std::vector<std::string> pushes = {"bSetOverClock(2)", "bSetLowNoise(0)",     "bSetLowPower(0)",
                                           "bSetCds(1)",       "bSetBitRange(0)",     "bSetTailLight(1)",
                                           "bSetLane(2)",      "bSetAntiBlooming(0)", "bSetVoltageBias(15)"};
  // std::search needs the nine calls side by side, so a call slipped in between them fails the
  // test as much as a changed order.
  auto at = std::search(names.begin(), names.end(), pushes.begin(), pushes.end());
  EXPECT_NE(at, names.end()) << "the network settings in their order";
  EXPECT_NE(std::find(names.begin(), names.end(), "gigetimeout(0)"), names.end());
  // This setting lives outside the fixture, so the test has to put it back itself or later tests
  // would inherit it.
  SetDebuggerPresentForTest(-1);
}

// Bit 7 is kept and the low part is checked by itself: 0x8C has a low part of 12, which is out of
// range and becomes 1, giving 0x81. Low parts 4 and 8 pass, and 0 becomes 1.
TEST_F(FirstOpenTest, BinningValuesMapToTheDeviceByte) {
  struct {
    int stored;
    uint8_t want;
  } cases[] = {{0x84, 0x84}, {0x8C, 0x81}, {12, 1}, {8, 8}, {0x80, 0x81}, {0, 1}};
  for (const auto& c : cases) {
    WriteIni("Binning=" + std::to_string(c.stored) + "\n");
    // Open() closes the camera of the previous row first, so the rewritten ini file is read by a
    // new object.
    Open();
    EXPECT_EQ(Device().binning, c.want) << c.stored;
  }
}

TEST_F(FirstOpenTest, SingleFormatModelIgnoresTheStoredFormat) {
  row.row.model.flag &= ~MODEL_FLAG_RAW12;
  WriteIni("PixelFormat=2\n");
  Open();
  EXPECT_EQ(Layer().pixelFormat, kFormatRaw8);
  EXPECT_NE(Layer().pipeline8, nullptr);
}

// The test model has two resolutions, so the highest index is 1 and a stored 9 becomes 1.
TEST_F(FirstOpenTest, StillSizeIsClampedAndKeptWhenAbsent) {
  Open();
  EXPECT_EQ(cam->stillResolution, 0);
  WriteIni("StillSize=9\n");
  Open();
  EXPECT_EQ(cam->stillResolution, 1);
}

TEST_F(FirstOpenTest, FailedOpenRestoresNothingAndStaysFailed) {
  LogLines log;
  const HRESULT kFail = static_cast<HRESULT>(0x8007001F);
  // The object is built without its first open, because openAnswer can be set only once the layer
  // exists and must be set before FirstOpen() runs.
  Open(false, /*closed=*/true);
  Layer().openAnswer = kFail;
  cam->FirstOpen();
  EXPECT_TRUE(HasLine(log, "FirstOpen: hropen = 0x8007001f"));
  EXPECT_EQ(Layer().pipeline8, nullptr);
  EXPECT_EQ(Layer().pipeline16, nullptr);
  unsigned char b[4];
  // A later device access gives back the result of the failed open. The open counter staying at 1
  // shows that this is the kept result and not a new attempt.
  EXPECT_EQ(cam->read_EEPROM(0, b, 4), kFail);
  EXPECT_EQ(Layer().opens, 1) << "no second attempt";
}

TEST_F(FirstOpenTest, LenientFlagOpensButRestoresNothing) {
  WriteIni("FrameRate=1\n");
  const uint32_t saved = LogFlagsUpdate(0, LOG_LENIENT);
  Open(true, /*closed=*/true);
  // Clears the flag, then sets it again if it was set before the test, and leaves the other log
  // flags alone.
  LogFlagsUpdate(LOG_LENIENT, saved & LOG_LENIENT);
  EXPECT_EQ(Layer().opens, 1);
  EXPECT_EQ(Layer().speedLevel, 0);
  EXPECT_EQ(Layer().pipeline8, nullptr);
}

TEST_F(FirstOpenTest, DescriptionLinesFollowModelAndDevice) {
  caps = CAM_CAP_LOOP_TRIGGER | CAM_CAP_HDR;
  row.row.hdr_k_def = 10;
  row.row.hdr_b_def = 20;
  row.row.hdr_threshold_def = 30;
  lists.lanes = {1, 2};
  // The log has to exist before Open(), since the description lines are written during the first
  // open. Has() compares the whole text after the stamps, not a part of it.
  LogLines log;
  Open();
  for (const char* line :
       {"log: sensor = color", "log: preview = 2, still = 2", "log: trigger = software, multiple",
        "log: loop trigger, support", "log: speed, max = 2, def = 0", "log: hdrkb, def = 10, 20, 30",
        "log: lane, 1, 2, def = 0", "log: fan, na", "log: 2630 = no", "log: USB2.0", "log: reload, na"})
    EXPECT_TRUE(HasLine(log, line)) << line;
}

}  // namespace
}  // namespace bcam::test
