// The autofocus search and continuous autofocus against the simulated lens,
// whose focus position sets the focus measure of every frame.
#include <cstdlib>

#include "lens/lens_fixture.h"

namespace bcam::lenstest {
namespace {

// The fine step of lens 241 at f/1.2 is at most 60 counts.
constexpr int32_t kOneStep = 60;

class AutofocusSearch : public LensFixture {
 protected:
  void SetUp() override {
    Make();
    ASSERT_TRUE(Identify());
  }
  void Scene(int32_t peak) {
    usbsim::SimScene scene;
    scene.peak = peak;
    lens->SetScene(scene);
  }
  // A single search: the result once the thread has left it.
  uint32_t Single() {
    af->AF_Set_Mode(kAfSingle, false, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return af->Ack() == kAfSingle; }));
    EXPECT_TRUE(WaitUntil([&] { return af->Ack() != kAfSingle; }));
    return af->Result();
  }
};

TEST_F(AutofocusSearch, SingleSearchEndsInFocusAtThePeak) {
  for (int32_t peak : {2000, 900, 3100}) {
    SCOPED_TRACE(peak);
    Scene(peak);
    EXPECT_EQ(Single(), kAfInFocus);
    EXPECT_LE(std::abs(lens->Position() - peak), kOneStep);
    // Manual mode then holds the position found.
    EXPECT_TRUE(WaitUntil([&] { return af->Mode() == kAfManual; }));
    EXPECT_EQ(af->Info().targetPos, lens->Position());
  }
}

TEST_F(AutofocusSearch, FlatSceneFails) {
  lens->SetFlatScene(700);
  EXPECT_EQ(Single(), kAfFailed);
}

TEST_F(AutofocusSearch, PeakAtTheNearEndEndsLow) {
  Scene(0);
  const uint32_t movesBefore = lens->Writes(0x3015);
  EXPECT_EQ(Single(), kAfAtLow);
  (void)movesBefore;
  // The best position is clamped to near end + 40 and climbed outward by at
  // most four steps of 20.
  EXPECT_GE(lens->Position(), 40 - 4 * 20);
  EXPECT_LE(lens->Position(), 40);
}

TEST_F(AutofocusSearch, RegionChangeInterruptsAndANewRegionRerunsTheSearch) {
  Scene(2500);
  af->AF_Set_Mode(kAfSingle, false, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return af->Result() == kAfSearching; }));
  af->SetRegion(1);
  ASSERT_TRUE(WaitUntil([&] { return af->Result() == kAfRoiChanged; }));
  // Still waiting for a region: a cleared one does not start it again.
  af->ClearRegion();
  const int64_t until = pump.NowMs() + 500;
  WaitUntil([&] { return pump.NowMs() > until; });
  EXPECT_EQ(af->Result(), kAfRoiChanged);
  EXPECT_EQ(af->Ack(), kAfSingle);
  af->SetRegion(2);
  ASSERT_TRUE(WaitUntil([&] { return af->Result() == kAfInFocus; }));
  EXPECT_LE(std::abs(lens->Position() - 2500), kOneStep);
}

TEST_F(AutofocusSearch, ManualModeDuringASearchAborts) {
  Scene(2500);
  af->AF_Set_Mode(kAfSingle, false, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return af->Result() == kAfSearching; }));
  af->AF_Set_Mode(kAfManual, false, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return af->Result() == kAfAborted; }));
  EXPECT_TRUE(WaitUntil([&] { return af->Ack() == kAfManual; }));
  // The manual loop holds where the search stopped.
  const int32_t held = lens->Position();
  const int64_t until = pump.NowMs() + 300;
  WaitUntil([&] { return pump.NowMs() > until; });
  EXPECT_EQ(lens->Position(), held);
}

// Fixed working distance: the lens's curve turns the distances 80 and 150
// into the search limits 2463 and 3646 (motor counts of lens 241).
TEST_F(AutofocusSearch, FixedWorkingDistanceSearchesBetweenTheCurveLimits) {
  Scene(3000);
  af->AF_Set_Mode(kAfSingle, true, 80, 150);
  ASSERT_TRUE(WaitUntil([&] { return af->Ack() == kAfSingle; }));
  ASSERT_TRUE(WaitUntil([&] { return af->Ack() != kAfSingle; }));
  EXPECT_EQ(af->Result(), kAfInFocus);
  EXPECT_LE(std::abs(lens->Position() - 3000), kOneStep);
  // No end stop was driven to: the search began at the lower limit.
  EXPECT_EQ(lens->Writes(0x3013), 1u);  // the one of the range calibration
  EXPECT_EQ(lens->Writes(0x3014), 1u);
}

// A long rising ramp whose only dip lies where the coarse scan samples it:
// the scan stops there, and the fine climb (steps of 20) never meets a peak,
// so the search ends after 500 samples and reports by position.
TEST(AutofocusSampleLimit, FiveHundredSamplesEndTheSearch) {
  usbsim::ClockPump pump;
  usbsim::SimLensConfig cfg;
  cfg.id = 999;  // fine steps of minStep
  cfg.range = 20000;
  cfg.start = 0;
  usbsim::SimLens lens(cfg);
  SimLensPort port(lens);
  iLensAutoFocus af(false, &port);
  lens.SetSink([&](const uint8_t* r, size_t n) { af.OnAfEvent(r, n); });
  lens.SetCurve([](int32_t p) { return p == 3000 ? 100.0 : 1000.0 + p * 0.5; });
  lens.StartFrames(10);
  af.AF_Set_Mode(kAfIdentify, false, 0, 0);
  ASSERT_TRUE(WaitOnClock(pump, [&] { return af.Ack() == kAfManual; }));
  PauseOnClock(pump, 100);
  const uint32_t before = lens.Writes(0x3015);
  af.AF_Set_Mode(kAfSingle, false, 0, 0);
  ASSERT_TRUE(WaitOnClock(pump, [&] { return af.Ack() == kAfSingle; }));
  ASSERT_TRUE(WaitOnClock(
      pump, [&] { return af.Ack() != kAfSingle; }, 600000));
  EXPECT_EQ(af.Result(), kAfInFocus);  // neither limit reached
  EXPECT_GE(lens.Writes(0x3015) - before, 500u);
  EXPECT_GT(lens.Position(), 3000 + 450 * 20);
  EXPECT_LT(lens.Position(), 20000 - 40);
  lens.StopFrames();
}

TEST_F(AutofocusSearch, ContinuousRefocusesAfterTheSceneChanges) {
  Scene(1500);
  af->AF_Set_Mode(kAfContinuous, false, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return af->Result() == kAfInFocus; }));
  EXPECT_LE(std::abs(lens->Position() - 1500), kOneStep);
  Pause(500);  // the settling after the search, then watching
  Scene(3000);
  ASSERT_TRUE(WaitUntil([&] { return af->Result() == kAfSearching; }));
  ASSERT_TRUE(WaitUntil([&] { return af->Result() != kAfSearching; }));
  EXPECT_EQ(af->Result(), kAfInFocus);
  EXPECT_LE(std::abs(lens->Position() - 3000), kOneStep);
  EXPECT_EQ(af->Ack(), kAfContinuous);

  // A zoom change: stable focal-length readings, then steady turns, then
  // a new search.
  Pause(500);
  lens->SetFocal(51);
  ASSERT_TRUE(WaitUntil([&] { return af->Result() == kAfSearching; }));
  ASSERT_TRUE(WaitUntil([&] { return af->Result() != kAfSearching; }));
  EXPECT_EQ(af->Result(), kAfInFocus);

  af->AF_Set_Mode(kAfStopped, false, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return af->Ack() == kAfStopped; }, 1000));
}

}  // namespace
}  // namespace bcam::lenstest
