// Resolution, still resolution and pixel-size queries, the resolution change
// around a stream, speed level and bin/skip sampling.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "expo/expo_fixture.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"

namespace bcam::test {
namespace {

// Adds a log file in a temporary directory to the camera fixture, because several tests recognise
// a refusal by its log text as well as its code. No camera is opened in SetUp, since many tests
// edit the row or write an ini file first.
class Resolution : public ExpoTest {
 protected:
  void SetUp() override {
    // Clears log state an earlier test may have left behind.
    LogResetForTest();
    ASSERT_EQ(LogOpenHostFile((dir.path() / "expo.log").native().c_str()), BRISOMATCAM_S_OK);
    ASSERT_GE(LogSetLevel(3), 0);
  }
  void TearDown() override {
    // The base class goes first, while the log is still set up. The log is then reset before dir
    // is destroyed with the fixture.
    ExpoTest::TearDown();
    LogResetForTest();
  }
  // Reads the whole file again at each call, so a search also finds messages from earlier steps of
  // the same test.
  std::string LogText() {
    std::ifstream in(dir.path() / "expo.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The callback does nothing; tests fetch frames themselves through PullOne.
  HRESULT StartPull() {
    return Brisomatcam_StartPullModeWithCallback(
        h, [](unsigned, void*) {}, nullptr);
  }
  // The result code goes out through hr, so the caller must check it before using the returned
  // info, which starts zeroed.
  VaskcamFrameInfoV4 PullOne(HRESULT* hr) {
    VaskcamFrameInfoV4 info{};
    *hr = Brisomatcam_WaitImageV4(h, 5000, pixels.data(), 0, 24, 0, &info);
    return info;
  }

  TempDir dir;
  // Room for the largest resolution, 64 x 48, at four bytes a pixel: 12288 bytes, more than the
  // 9216 that 24-bit frames take.
  std::vector<uint8_t> pixels = std::vector<uint8_t>(64 * 48 * 4);
};

TEST_F(Resolution, ChangeRefusedWhileStartedThenTakenAtTheNextStart) {
  Open();
  cam->standInPipeline = true;
  // Makes the simulated frames take the size of the selected resolution, which the width checks
  // below depend on.
  cam->SetFollowResolution(true);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  HRESULT hr;
  VaskcamFrameInfoV4 info = PullOne(&hr);
  ASSERT_EQ(hr, BRISOMATCAM_S_OK);
  EXPECT_EQ(info.width, 64u);
  EXPECT_EQ(Brisomatcam_put_eSize(h, 1), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_NE(LogText().find("put_eSize: unexpected"), std::string::npos);
  unsigned index = 9;
  ASSERT_EQ(Brisomatcam_get_eSize(h, &index), BRISOMATCAM_S_OK);
  // The refused change isn't kept for later: the index is still 0, and the test has to set it
  // again after the stop.
  EXPECT_EQ(index, 0u);

  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_eSize(h, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  info = PullOne(&hr);
  ASSERT_EQ(hr, BRISOMATCAM_S_OK);
  EXPECT_EQ(info.width, 32u);
  EXPECT_EQ(info.height, 24u);
  EXPECT_TRUE(cam->CallsOf(7).empty()) << "the device was not closed and reopened";
  const std::vector<std::string> starts = Args(sim::kSimHookStartStream);
  ASSERT_EQ(starts.size(), 2u);
  // The start hook's first argument is the resolution index, so the second start ran with index 1.
  EXPECT_EQ(starts[1].substr(0, 2), "1,");
  int w = 0, hh = 0;
  ASSERT_EQ(Brisomatcam_get_Size(h, &w, &hh), BRISOMATCAM_S_OK);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(hh, 24);
}

TEST_F(Resolution, IndexChecksAndTheSizeSearch) {
  Open();
  // The row has two resolutions, so 2 is the first bad index.
  EXPECT_EQ(Brisomatcam_put_eSize(h, 2), BRISOMATCAM_E_INVALIDARG);
  EXPECT_NE(LogText().find("put_eSize: bad, 2"), std::string::npos);
  EXPECT_EQ(Brisomatcam_put_eSize(h, 0), BRISOMATCAM_S_OK) << "the current index";
  EXPECT_EQ(LogText().find("SetRes"), std::string::npos) << "nothing is rebuilt for the current index";

  // A zero dimension matches anything: 0 x 48 finds index 0 by height alone. 32 x 48 mixes the
  // width of one entry with the height of the other and finds none, and two zeros are refused.
  const struct {
    int w, h;
    HRESULT expect;
    unsigned index;
  } cases[] = {{32, 24, BRISOMATCAM_S_OK, 1},
               {0, 48, BRISOMATCAM_S_OK, 0},
               {32, 0, BRISOMATCAM_S_OK, 1},
               {32, 48, BRISOMATCAM_E_INVALIDARG, 1},
               {0, 0, BRISOMATCAM_E_INVALIDARG, 1}};
  // The cases share one camera, so the expected index carries over: the two refusals at the end
  // keep the 1 set by the third case.
  for (const auto& c : cases) {
    EXPECT_EQ(Brisomatcam_put_Size(h, c.w, c.h), c.expect) << c.w << " x " << c.h;
    unsigned index = 9;
    ASSERT_EQ(Brisomatcam_get_eSize(h, &index), BRISOMATCAM_S_OK);
    EXPECT_EQ(index, c.index) << c.w << " x " << c.h;
  }
  EXPECT_NE(LogText().find("put_Size: bad, 32 x 48"), std::string::npos);
  EXPECT_EQ(Brisomatcam_get_eSize(h, nullptr), BRISOMATCAM_E_POINTER);
}

TEST_F(Resolution, ModelQueries) {
  Open();
  EXPECT_EQ(Brisomatcam_get_ResolutionNumber(h), 2);
  int w = 0, hh = 0, num = 0, den = 0;
  ASSERT_EQ(Brisomatcam_get_Resolution(h, 1, &w, &hh), BRISOMATCAM_S_OK);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(hh, 24);
  EXPECT_EQ(Brisomatcam_get_Resolution(h, 2, &w, &hh), BRISOMATCAM_E_INVALIDARG);
  // Width 64 against 32 gives 2 to 1.
  ASSERT_EQ(Brisomatcam_get_ResolutionRatio(h, 1, &num, &den), BRISOMATCAM_S_OK);
  EXPECT_EQ(num, 2);
  EXPECT_EQ(den, 1);
  float x = 0, y = 0;
  ASSERT_EQ(Brisomatcam_get_PixelSize(h, 1, &x, &y), BRISOMATCAM_S_OK);
  // Resolution 1 joins two pixels of 2.4 in each direction.
  EXPECT_FLOAT_EQ(x, 4.8f);
  EXPECT_FLOAT_EQ(y, 4.8f);
  cam->binH = 2;
  // Resolution 0 has pixels of 2.4, doubled here by binH. One null output is accepted as long as
  // the other is given.
  ASSERT_EQ(Brisomatcam_get_PixelSize(h, 0, &x, nullptr), BRISOMATCAM_S_OK);
  EXPECT_FLOAT_EQ(x, 4.8f) << "the hardware bin factor counts";
  EXPECT_EQ(Brisomatcam_get_PixelSize(h, 0, nullptr, nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(Brisomatcam_get_PixelSize(h, 2, &x, &y), BRISOMATCAM_E_INVALIDARG);

  IStillImage* still = cam;
  EXPECT_EQ(still->get_StillResolutionNumber(), 2);
  // The still size has an index of its own and uses the same search by width and height.
  EXPECT_EQ(still->put_StillSize(32, 24), BRISOMATCAM_S_OK);
  unsigned index = 9;
  ASSERT_EQ(still->get_eStillSize(&index), BRISOMATCAM_S_OK);
  EXPECT_EQ(index, 1u);
  ASSERT_EQ(still->get_StillSize(&w, &hh), BRISOMATCAM_S_OK);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(still->put_StillSize(33, 0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_NE(LogText().find("put_StillSize: bad, 33 x 0"), std::string::npos);
  EXPECT_EQ(still->put_eStillSize(2), BRISOMATCAM_E_INVALIDARG);

  row.row.model.still = 0;
  Open();
  IStillImage* none = cam;
  // Without still resolutions even index 0 is out of range.
  EXPECT_EQ(none->get_eStillSize(&index), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(none->get_StillSize(&w, &hh), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(none->put_eStillSize(0), BRISOMATCAM_E_INVALIDARG);
}

TEST_F(Resolution, PerResolutionExposureLimitsFollowTheChange) {
  // Copies the limits into the row before Open, so that resolution 1 gets its own range.
  row.row.expo = row.expo;
  Open();
  ASSERT_EQ(Brisomatcam_put_eSize(h, 1), BRISOMATCAM_S_OK);
  unsigned lo = 0, hi = 0, def = 0;
  ASSERT_EQ(Brisomatcam_get_ExpTimeRange(h, &lo, &hi, &def), BRISOMATCAM_S_OK);
  EXPECT_EQ(lo, 50u);
  EXPECT_EQ(hi, 1000000u);
  EXPECT_EQ(def, 5000u);
  // Setting a time needs a pipeline; the range query above doesn't.
  MakePipeline();
  // 50 is the lower limit of resolution 1, so it shows that the setter checks the same limits the
  // query reports.
  EXPECT_EQ(Brisomatcam_put_ExpoTime(h, 50), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_put_ExpoTime(h, 1000001), BRISOMATCAM_E_INVALIDARG);
}

TEST_F(Resolution, SpeedAboveTheMaximumIsForcedToIt) {
  // An empty file is enough to give the camera a store, through which the saved FrameRate can be
  // read.
  std::ofstream(dir.path() / "cam.ini") << "";
  Open("ini=" + (dir.path() / "cam.ini").string());
  MakePipeline();
  cam->deviceReady = 1;
  EXPECT_EQ(Brisomatcam_get_MaxSpeed(h), 2);
  // Too high a level is cut, not refused: 7 becomes 2 in the store, at the device and in the
  // getter.
  ASSERT_EQ(Brisomatcam_put_Speed(h, 7), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->Cfg()->GetInt("FrameRate", -1), 2);
  EXPECT_EQ(Args(kSlotSpeed), std::vector<std::string>{"2"});
  unsigned short speed = 0;
  ASSERT_EQ(Brisomatcam_get_Speed(h, &speed), BRISOMATCAM_S_OK);
  EXPECT_EQ(speed, 2);
  ASSERT_EQ(Brisomatcam_put_Speed(h, 2), BRISOMATCAM_S_OK) << "unchanged: still S_OK";
  EXPECT_EQ(Args(kSlotSpeed).size(), 1u);
  EXPECT_EQ(cam->tSetSpeed(2, true), BRISOMATCAM_S_OK);
  EXPECT_EQ(Args(kSlotSpeed).size(), 2u) << "forced: the timing is sent again";

  row.row.model.maxspeed = 0;
  Open();
  // With a maximum of zero there are no levels to choose from, so even setting one is not
  // implemented.
  EXPECT_EQ(Brisomatcam_put_Speed(h, 1), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_get_Speed(h, &speed), BRISOMATCAM_E_UNEXPECTED);
}

TEST_F(Resolution, PreciseModelsMapTheLevelToABandwidthShare) {
  row.row.model.flag |= MODEL_FLAG_PRECISE_FRAMERATE;
  row.row.model.maxspeed = 3;
  Open();
  MakePipeline();
  for (uint16_t level : {0, 1, 2, 3}) ASSERT_GE(cam->tSetSpeed(level, true), 0);
  // The share is (level + 1) * 100 / (maximum + 1): with maximum 3, level 0 gives 25 and level 3
  // gives 100.
  EXPECT_EQ(Args(kSlotBandwidth), (std::vector<std::string>{"25, 1", "50, 1", "75, 1", "100, 1"}));
  // The last share sent was 100, so the first of these two calls sends 25 and the second finds it
  // unchanged.
  ASSERT_EQ(cam->tSetSpeed(0, true), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam->tSetSpeed(0, true), BRISOMATCAM_S_OK);
  EXPECT_EQ(Args(kSlotBandwidth).size(), 5u) << "an unchanged share is not sent again";
  EXPECT_EQ(cam->PreciseMin(), 1u) << "a device that reports 0 and 0";
  EXPECT_EQ(cam->PreciseMax(), 2u);
  EXPECT_EQ(cam->preciseFrameRateValue, 2u);
  // Shares are bounded to 1..100, so 0 goes out as 1 and 250 as 100. The second argument is passed
  // on as the 0 or 1 after the comma.
  cam->SetBandwidth(0, false);
  cam->SetBandwidth(250, true);
  EXPECT_EQ(Args(kSlotBandwidth).back(), "100, 1");
  EXPECT_EQ(Args(kSlotBandwidth).end()[-2], "1, 0");
  // 90 percent of 2 is 1.8, which ends as the whole number 1.
  EXPECT_EQ(cam->FixPrecise(0), 1u) << "90 percent of 2, bounded to the range";
}

TEST_F(Resolution, SpeedLevelEndsThePreciseModeButKeepsTheModelFlag) {
  row.row.model.flag |= MODEL_FLAG_PRECISE_FRAMERATE;
  row.row.model.maxspeed = 3;
  Open();
  MakePipeline();
  EXPECT_EQ(cam->preciseMode, 1);
  ASSERT_EQ(Brisomatcam_put_Speed(h, 1), BRISOMATCAM_S_OK);
  // preciseMode is the current choice and preciseFrameRate the model's ability. Setting a level
  // must clear the first and leave the second.
  EXPECT_EQ(cam->preciseMode, 0);
  EXPECT_EQ(cam->preciseFrameRate, 1) << "the model still takes a precise rate";
  EXPECT_EQ(Args(kSlotBandwidth).back(), "50, 1") << "level 1 of 3 as a bandwidth share";
}

TEST_F(Resolution, BinOrSkipSampling) {
  std::ofstream(dir.path() / "cam.ini") << "";
  int mode = 0;
  Open();
  EXPECT_EQ(Brisomatcam_put_Mode(h, 1), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_get_Mode(h, &mode), BRISOMATCAM_E_NOTIMPL);

  row.row.model.flag |= MODEL_FLAG_BINSKIP;
  Open("ini=" + (dir.path() / "cam.ini").string());
  cam->deviceReady = 1;
  // Accepted and stored although there is no device call at resolution 0.
  ASSERT_EQ(Brisomatcam_put_Mode(h, 1), BRISOMATCAM_S_OK);
  EXPECT_TRUE(Args(kSlotBinSkip).empty()) << "resolution 0 has no bin or skip form";
  // The mode counts as zero or non-zero, so 2 after 1 is no change and the store keeps 1.
  EXPECT_EQ(Brisomatcam_put_Mode(h, 2), BRISOMATCAM_S_FALSE) << "both non-zero";
  EXPECT_EQ(cam->Cfg()->GetInt("Skip", -1), 1);
  ASSERT_EQ(Brisomatcam_put_eSize(h, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_Mode(h, 0), BRISOMATCAM_S_OK);
  // Resolution 1 has a bin or skip form, so the change to mode 0 now reaches the device.
  EXPECT_EQ(Args(kSlotBinSkip).size(), 1u);
  ASSERT_EQ(Brisomatcam_get_Mode(h, &mode), BRISOMATCAM_S_OK);
  EXPECT_EQ(mode, 0);
}

TEST_F(Resolution, RealTimeModes) {
  Open();
  EXPECT_EQ(Brisomatcam_put_RealTime(h, -1), BRISOMATCAM_S_OK);
  // Repeating the current mode is reported as S_FALSE.
  EXPECT_EQ(Brisomatcam_put_RealTime(h, -1), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(Brisomatcam_put_RealTime(h, 3), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_put_RealTime(h, -3), BRISOMATCAM_E_INVALIDARG);
  int mode = 0;
  ASSERT_EQ(Brisomatcam_get_RealTime(h, &mode), BRISOMATCAM_S_OK);
  // The two refused values leave the earlier mode in place.
  EXPECT_EQ(mode, -1);
}

}  // namespace
}  // namespace bcam::test
