// Auto-exposure settings: target, the time and gain limits with their
// defaults and store keys, their restore at start, the device forwards and
// the reference rectangles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "expo/expo_fixture.h"
#include "foundation/store/implcfg.h"

namespace bcam::test {
namespace {

// Each test starts with an open camera and a pipeline, both made from the default `row`. A test
// that changes `row` has to call Open() and then MakePipeline() again, in that order: Open()
// closes the old camera together with its pipeline, and MakePipeline() takes the frame size and
// exposure limits from the newly opened camera.
class AutoExposure : public ExpoTest {
 protected:
  void SetUp() override {
    Open();
    MakePipeline();
  }
  // Opens over an ini store holding `text`.
  void OpenWithIni(const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Open() reads it. Opening the file also truncates it, so keys stored by an earlier camera of
    // the same test are gone.
    std::ofstream(dir.path() / "cam.ini") << text;
    Open("ini=" + (dir.path() / "cam.ini").string());
    MakePipeline();
  }
  // Outlives the camera, which TearDown() closes before the members are destroyed.
  TempDir dir;
};

// The range 16..220 is checked on the low byte alone: 272 is 0x110, its low byte 0x10 is 16, and
// it passes although 221 does not.
TEST_F(AutoExposure, TargetRangeLowByteAndUnchanged) {
  const struct {
    unsigned short target;
    HRESULT expect;
  } cases[] = {{15, BRISOMATCAM_E_INVALIDARG},  {16, BRISOMATCAM_S_OK},     {220, BRISOMATCAM_S_OK},
               {221, BRISOMATCAM_E_INVALIDARG}, {220, BRISOMATCAM_S_FALSE}, {272, BRISOMATCAM_S_OK}};
  // The order of the cases matters. The second 220 gives S_FALSE only because the refused 221
  // before it left the stored 220 in place.
  for (const auto& c : cases) EXPECT_EQ(Brisomatcam_put_AutoExpoTarget(h, c.target), c.expect) << c.target;
  unsigned short target = 0;
  ASSERT_EQ(Brisomatcam_get_AutoExpoTarget(h, &target), BRISOMATCAM_S_OK);
  EXPECT_EQ(target, 16) << "272 acts as 16";

  DropPipeline();
  // Without a pipeline the target getter gives E_FAIL, while both enable calls give E_UNEXPECTED.
  EXPECT_EQ(Brisomatcam_get_AutoExpoTarget(h, &target), BRISOMATCAM_E_FAIL);
  int mode = 0;
  EXPECT_EQ(Brisomatcam_get_AutoExpoEnable(h, &mode), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(Brisomatcam_put_AutoExpoEnable(h, 1), BRISOMATCAM_E_UNEXPECTED);
}

TEST_F(AutoExposure, EnableRestartsSettlingAndReappliesTheTime) {
  row.row.ae_step = 6;
  row.row.model.flag |= MODEL_FLAG_SENSOR0;
  // SetUp() opened the camera before the row was changed, so it is opened anew.
  Open();
  MakePipeline();
  cam->deviceReady = 1;
  // Values that enabling must overwrite; left alone, they would fail the checks for 5 and 0 below.
  P().ae.step = 0;
  P().ae.frames = 9;
  ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(h, 1), BRISOMATCAM_S_OK);
  EXPECT_EQ(P().ae.step, 5);
  EXPECT_EQ(P().ae.frames, 0);
  EXPECT_EQ(Args(kSlotExpoTime).size(), 1u) << "the first time reaches the device";
  int mode = 0;
  ASSERT_EQ(Brisomatcam_get_AutoExpoEnable(h, &mode), BRISOMATCAM_S_OK);
  EXPECT_EQ(mode, 1);
}

TEST_F(AutoExposure, RangeDefaultsAndLimits) {
  ASSERT_EQ(Brisomatcam_put_AutoExpoRange(h, 0, 0, 0, 0), BRISOMATCAM_S_OK);
  unsigned maxT = 1, minT = 1;
  // Preset to 1 so that the 0 expected in minT can only have been written by the getter.
  unsigned short maxG = 1, minG = 1;
  ASSERT_EQ(Brisomatcam_get_AutoExpoRange(h, &maxT, &minT, &maxG, &minG), BRISOMATCAM_S_OK);
  EXPECT_EQ(maxT, 350000u);
  EXPECT_EQ(minT, 0u);
  EXPECT_EQ(maxG, 500);
  EXPECT_EQ(minG, 100);
  // The controller keeps what fits the exposure and gain ranges (100..300).
  EXPECT_EQ(P().ae.timeMax, 350000u);
  // The getter above reports the limit as set, 500, while the controller works with 300, the top
  // of the model's gain range.
  EXPECT_EQ(P().ae.gainMax, 300);
  EXPECT_EQ(P().ae.gainMin, 100);

  // Each row breaks one rule and leaves the rest at 0, which asks for the default: gains 99 and
  // 5001 lie outside 100..5000, time 5000001 is above 5000000, and the last two pairs have a
  // minimum above their maximum.
  const struct {
    unsigned maxT, minT;
    unsigned short maxG, minG;
  } refused[] = {{0, 0, 99, 0},      {0, 0, 5001, 0},    {0, 0, 0, 99},
                 {5000001, 0, 0, 0}, {1000, 2000, 0, 0}, {0, 0, 200, 300}};
  for (const auto& r : refused) {
    EXPECT_EQ(Brisomatcam_put_AutoExpoRange(h, r.maxT, r.minT, r.maxG, r.minG), BRISOMATCAM_E_INVALIDARG)
        << r.maxT << " " << r.minT << " " << r.maxG << " " << r.minG;
  }
  ASSERT_EQ(Brisomatcam_get_AutoExpoRange(h, &maxT, &minT, &maxG, &minG), BRISOMATCAM_S_OK);
  EXPECT_EQ(maxT, 350000u) << "refused values change nothing";
  EXPECT_EQ(maxG, 500);

  // Without a pipeline the limits are kept, the answer is E_UNEXPECTED.
  DropPipeline();
  EXPECT_EQ(Brisomatcam_put_AutoExpoRange(h, 200000, 1000, 400, 150), BRISOMATCAM_E_UNEXPECTED);
  ASSERT_EQ(Brisomatcam_get_AutoExpoRange(h, &maxT, &minT, &maxG, &minG), BRISOMATCAM_S_OK);
  EXPECT_EQ(maxT, 200000u);
  EXPECT_EQ(minG, 150);
}

TEST_F(AutoExposure, ModelWithoutGainLeavesTheGainAlone) {
  // Equal gain limits are what marks a model without gain.
  row.row.gain_max = row.row.gain_min;
  Open();
  MakePipeline();
  ASSERT_EQ(Brisomatcam_put_AutoExpoRange(h, 0, 0, 0, 0), BRISOMATCAM_S_OK);
  unsigned maxT = 0, minT = 0;
  // The getter succeeds without touching the gain outputs, so the 7s survive; a caller must set
  // its own variables beforehand.
  unsigned short maxG = 7, minG = 7;
  ASSERT_EQ(Brisomatcam_get_AutoExpoRange(h, &maxT, &minT, &maxG, &minG), BRISOMATCAM_S_OK);
  EXPECT_EQ(maxT, 350000u);
  EXPECT_EQ(maxG, 7);
  EXPECT_EQ(minG, 7);
  // 60000 would be refused on a model with gain, where 5000 is the highest.
  EXPECT_EQ(Brisomatcam_put_MinAutoExpoTimeAGain(h, 1000, 60000), BRISOMATCAM_S_OK) << "the gain is ignored";
}

TEST_F(AutoExposure, MaximumAndMinimumWithTheirKeys) {
  OpenWithIni("");
  ASSERT_EQ(Brisomatcam_put_MaxAutoExpoTimeAGain(h, 0, 0), BRISOMATCAM_S_OK);
  // The store receives the defaults that the zeros were resolved to, not the zeros; -1 would mean
  // that the key is absent.
  EXPECT_EQ(cam->Cfg()->GetInt("AeMaxTime", -1), 350000);
  EXPECT_EQ(cam->Cfg()->GetInt("AeMaxGain", -1), 500);
  unsigned t = 0;
  unsigned short g = 0;
  ASSERT_EQ(Brisomatcam_get_MaxAutoExpoTimeAGain(h, &t, &g), BRISOMATCAM_S_OK);
  EXPECT_EQ(t, 350000u);
  EXPECT_EQ(g, 500);
  EXPECT_EQ(Brisomatcam_put_MaxAutoExpoTimeAGain(h, 5000001, 0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_put_MaxAutoExpoTimeAGain(h, 0, 5001), BRISOMATCAM_E_INVALIDARG);

  // A minimum above the maximum is refused and changes nothing.
  ASSERT_EQ(Brisomatcam_put_MinAutoExpoTimeAGain(h, 2000, 150), BRISOMATCAM_S_OK);
  // One above the maximum of 350000 now in force, as 501 in the next call is one above the gain
  // maximum of 500.
  EXPECT_EQ(Brisomatcam_put_MinAutoExpoTimeAGain(h, 350001, 150), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_put_MinAutoExpoTimeAGain(h, 2000, 501), BRISOMATCAM_E_INVALIDARG);
  ASSERT_EQ(Brisomatcam_get_MinAutoExpoTimeAGain(h, &t, &g), BRISOMATCAM_S_OK);
  EXPECT_EQ(t, 2000u);
  EXPECT_EQ(g, 150);
  // And a maximum below the minimum.
  EXPECT_EQ(Brisomatcam_put_MaxAutoExpoTimeAGain(h, 1000, 0), BRISOMATCAM_E_INVALIDARG);

  // Without gain only the time key is written.
  row.row.gain_max = row.row.gain_min;
  // Rewriting the store empty also drops the AeMaxGain=500 written above, without which the last
  // check would find 500 rather than -1.
  OpenWithIni("");
  ASSERT_EQ(Brisomatcam_put_MaxAutoExpoTimeAGain(h, 0, 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->Cfg()->GetInt("AeMaxTime", -1), 350000);
  EXPECT_EQ(cam->Cfg()->GetInt("AeMaxGain", -1), -1);
}

// Both ends of the stored ranges are inclusive, 10000..5000000 for the time and 100..5000 for the
// gain; a value one outside gives the default.
TEST_F(AutoExposure, StoredMaximaComeBackAtStart) {
  const struct {
    const char* ini;
    uint32_t time;
    uint16_t gain;
  } cases[] = {{"AeMaxTime=9999\nAeMaxGain=99\n", 350000, 500},
               {"AeMaxTime=10000\nAeMaxGain=100\n", 10000, 100},
               {"AeMaxTime=5000000\nAeMaxGain=5000\n", 5000000, 5000},
               {"AeMaxTime=5000001\nAeMaxGain=5001\n", 350000, 500}};
  for (const auto& c : cases) {
    OpenWithIni(c.ini);
    // Set by hand so that the checks see the result of this RestoreAeMaxima() call, whatever
    // opening the camera has done already.
    cam->aeMaxTime = 350000;
    cam->aeMaxGain = 500;
    cam->RestoreAeMaxima();
    EXPECT_EQ(cam->aeMaxTime, c.time) << c.ini;
    EXPECT_EQ(cam->aeMaxGain, c.gain) << c.ini;
    // Applied to the controller (within the model's ranges) and written back.
    EXPECT_EQ(P().ae.timeMax, std::min<uint32_t>(c.time, 2000000)) << c.ini;
    // The store gets the camera's value, not the controller's: 5000000 stays 5000000 here though
    // the controller is held to 2000000, and a stored 9999 is replaced by 350000.
    EXPECT_EQ(cam->Cfg()->GetInt("AeMaxTime", -1), int32_t(c.time)) << c.ini;
  }
}

TEST_F(AutoExposure, DeviceRunningAutoExposureHearsEveryChange) {
  std::vector<std::string> heard;
  P().device.hwAe = 1;
  // Fails on purpose, with a code that the setter has to hand through to its caller.
  P().hwCallbacks.target = [&](uint16_t t) {
    heard.push_back("target " + std::to_string(t));
    return static_cast<HRESULT>(0x8007001F);
  };
  P().hwCallbacks.timeRange = [&](uint32_t lo, uint32_t hi) {
    heard.push_back("time " + std::to_string(lo) + " " + std::to_string(hi));
    return BRISOMATCAM_S_OK;
  };
  P().hwCallbacks.gainRange = [&](uint16_t lo, uint16_t hi) {
    heard.push_back("gain " + std::to_string(lo) + " " + std::to_string(hi));
    return BRISOMATCAM_S_OK;
  };
  EXPECT_EQ(Brisomatcam_put_AutoExpoTarget(h, 100), static_cast<HRESULT>(0x8007001F));
  unsigned short target = 0;
  ASSERT_EQ(Brisomatcam_get_AutoExpoTarget(h, &target), BRISOMATCAM_S_OK);
  EXPECT_EQ(target, 100) << "the value is taken before the device refuses it";
  // The device never took it: the same value again goes to the device again.
  EXPECT_EQ(Brisomatcam_put_AutoExpoTarget(h, 100), static_cast<HRESULT>(0x8007001F));
  // The setter takes each maximum first, the device callbacks take the minimum first: 100000, 500
  // arrives as "time 500 100000".
  ASSERT_EQ(Brisomatcam_put_AutoExpoRange(h, 100000, 500, 250, 120), BRISOMATCAM_S_OK);
  // Two "target 100" entries show that the repeated value was not answered with S_FALSE on the
  // way. The time range is sent before the gain range.
  EXPECT_EQ(heard, (std::vector<std::string>{"target 100", "target 100", "time 500 100000", "gain 120 250"}));
}

TEST_F(AutoExposure, RectanglesAreCheckedAgainstTheOutputFrame) {
  // The frame is 64 x 48.
  const struct {
    BrisomatcamRect r;
    HRESULT expect;
  } cases[] = {
      {{10, 10, 13, 20}, BRISOMATCAM_E_INVALIDARG},  // 3 wide
      {{10, 10, 14, 20}, BRISOMATCAM_S_OK},          // 4 wide
      {{10, 10, 20, 13}, BRISOMATCAM_E_INVALIDARG},  // 3 high
      {{-1, 10, 20, 20}, BRISOMATCAM_E_INVALIDARG}, {{10, 10, 65, 20}, BRISOMATCAM_E_INVALIDARG},
      {{10, 10, 64, 48}, BRISOMATCAM_S_OK},         {{20, 10, 10, 20}, BRISOMATCAM_E_INVALIDARG},
  };
  // A rectangle needs at least 4 pixels each way. Right and bottom are exclusive, so 64 and 48
  // still fit the frame, while 65 does not.
  for (const auto& c : cases) {
    EXPECT_EQ(Brisomatcam_put_AEAuxRect(h, &c.r), c.expect) << c.r.left << " " << c.r.right;
  }
  BrisomatcamRect back{};
  ASSERT_EQ(Brisomatcam_get_AEAuxRect(h, &back), BRISOMATCAM_S_OK);
  EXPECT_EQ(back.right, 64) << "the last accepted one";
  EXPECT_EQ(P().aeRectSet, 1);
  // The settings do not hold pixels: the right edge 64, the full frame width, appears there as
  // 10000000.
  EXPECT_EQ(P().settings.aeRect.right, 10000000);

  // The same rectangle again: S_FALSE alone, S_OK for all three.
  const BrisomatcamRect same{10, 10, 64, 48};
  EXPECT_EQ(Brisomatcam_put_AEAuxRect(h, &same), BRISOMATCAM_S_FALSE);
  // Only the AE rectangle is unchanged in this first call; in the second all are, and the answer
  // is still S_OK.
  EXPECT_EQ(cam->put_AuxRect(&same), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->put_AuxRect(&same), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam->get_AuxRect(&back), BRISOMATCAM_S_OK);
  EXPECT_EQ(back.left, 10);
  ASSERT_EQ(cam->get_ABBAuxRect(&back), BRISOMATCAM_S_OK);
  EXPECT_EQ(back.bottom, 48);

  DropPipeline();
  EXPECT_EQ(Brisomatcam_put_AEAuxRect(h, &same), BRISOMATCAM_E_UNEXPECTED);
  // The null pointer is reported ahead of the missing pipeline.
  EXPECT_EQ(Brisomatcam_put_AEAuxRect(h, nullptr), BRISOMATCAM_E_POINTER);
}

TEST_F(AutoExposure, MonochromeModelsHaveNoWhiteBalanceRectangle) {
  row.row.model.flag |= MODEL_FLAG_MONO;
  Open();
  MakePipeline();
  const BrisomatcamRect r{0, 0, 8, 8};
  BrisomatcamRect back{};
  // The rectangle itself is valid, as the ABB call below accepts it, so the refusal comes from the
  // model flag.
  EXPECT_EQ(cam->put_AWBAuxRect(&r), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(cam->get_AWBAuxRect(&back), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(cam->put_ABBAuxRect(&r), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::test
