// The autofocus search and continuous autofocus against the simulated lens,
// whose focus position sets the focus measure of every frame.
#include <cstdlib>

#include "lens/lens_fixture.h"

namespace bcam::lenstest {
namespace {

// The fine step of lens 241 at f/1.2 is at most 60 counts.

class AutofocusSearch : public LensFixture {
 protected:
  void SetUp() override {
    Make();
    ASSERT_TRUE(Identify());
  }
  void Scene(int32_t peak) {
    usbsim::SimLensScene scene;
    scene.peak = peak;
    lens->SetScene(scene);
  }
  uint32_t Single() { return SingleSearch(); }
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

// A region cleared during a search interrupts it, and it waits for a new
// region; a region set during a search interrupts it and starts it again.
TEST_F(AutofocusSearch, RegionChangeInterruptsAndANewRegionRerunsTheSearch) {
  Scene(2500);
  uint32_t begun = af->Searches();
  BeginHeldSearch(kAfSingle);
  af->ClearRegion();
  lens->StartFrames(10);
  ASSERT_TRUE(WaitUntil([&] { return af->Result() == kAfRoiChanged; }));
  Pause(500);
  EXPECT_EQ(af->Result(), kAfRoiChanged);
  EXPECT_EQ(af->Ack(), kAfSingle);
  EXPECT_EQ(af->Searches(), begun + 1);
  af->SetRegion(2);
  ASSERT_TRUE(WaitUntil([&] { return af->Mode() == kAfManual; }));
  EXPECT_EQ(af->Searches(), begun + 2);
  EXPECT_EQ(af->Result(), kAfInFocus);
  EXPECT_LE(std::abs(lens->Position() - 2500), kOneStep);

  begun = af->Searches();
  BeginHeldSearch(kAfSingle);
  af->SetRegion(3);
  lens->StartFrames(10);
  ASSERT_TRUE(WaitUntil([&] { return af->Mode() == kAfManual; }));
  EXPECT_EQ(af->Searches(), begun + 2);
  EXPECT_EQ(af->Result(), kAfInFocus);
}

TEST_F(AutofocusSearch, ManualModeDuringASearchAborts) {
  Scene(2500);
  BeginHeldSearch(kAfSingle);
  af->AF_Set_Mode(kAfManual, false, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return af->Result() == kAfAborted; }));
  lens->StartFrames(10);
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
  EXPECT_EQ(SingleSearch(true, 80, 150), kAfInFocus);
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
  ASSERT_TRUE(WaitOnClock(pump, [&] { return af.Identifications() > 0 && af.Ack() == kAfManual; }));
  PauseOnClock(pump, 100);
  const uint32_t before = lens.Writes(0x3015);
  af.AF_Set_Mode(kAfSingle, false, 0, 0);
  ASSERT_TRUE(WaitOnClock(
      pump, [&] { return af.Searches() > 0 && af.Mode() == kAfManual; }, 600000));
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
  // Settled after the search: watching.
  ASSERT_TRUE(WaitUntil([&] { return af->CafPhase() == 1; }));
  uint32_t begun = af->Searches();
  Scene(3000);
  ASSERT_TRUE(WaitUntil([&] { return af->Searches() > begun && af->Result() != kAfSearching; }));
  EXPECT_EQ(af->Result(), kAfInFocus);
  EXPECT_LE(std::abs(lens->Position() - 3000), kOneStep);
  EXPECT_EQ(af->Ack(), kAfContinuous);

  // A zoom change: stable focal-length readings, then steady turns, then
  // a new search.
  ASSERT_TRUE(WaitUntil([&] { return af->CafPhase() == 1; }));
  begun = af->Searches();
  lens->SetFocal(51);
  ASSERT_TRUE(WaitUntil([&] { return af->Searches() > begun && af->Result() != kAfSearching; }));
  EXPECT_EQ(af->Result(), kAfInFocus);

  af->AF_Set_Mode(kAfStopped, false, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return af->Ack() == kAfStopped; }, 1000));
}

}  // namespace
}  // namespace bcam::lenstest
