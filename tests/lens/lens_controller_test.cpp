// The lens controller against the simulated lens: identification and
// calibration, the aperture list, the manual loop, the saved lens state,
// stopping, and a lens that stops answering.
#include <cstdlib>

#include "lens/lens_fixture.h"

namespace bcam::lenstest {
namespace {

TEST_F(LensFixture, IdentifiesLens241AndCalibratesItsRange) {
  Make();
  EXPECT_EQ(af->Info().lensId, 0);  // nothing before a host asks
  ASSERT_TRUE(Identify());
  const LensInfoBlock info = af->Info();
  EXPECT_EQ(info.lensId, 241);
  ASSERT_NE(info.lensName, nullptr);
  EXPECT_STREQ(info.lensName, "Canon EF 50mm f/1.2L USM");
  EXPECT_EQ(info.focalMin, 50);
  EXPECT_EQ(info.focalMax, 50);
  EXPECT_EQ(info.focalCur, 50);
  EXPECT_EQ(info.nearEnd, 0);
  EXPECT_EQ(info.farEnd, 4000);
  EXPECT_EQ(info.focusPos, 0);  // counted from the near end, where the range ends
  EXPECT_EQ(lens->Position(), 0);
  EXPECT_EQ(info.lensValueA, 0x1234);
  EXPECT_EQ(info.lensValueB, 0x5678);
  EXPECT_EQ(info.apertureCur, 13);  // opened fully
  EXPECT_EQ(lens->Aperture(), 13);
  EXPECT_TRUE(af->ApertureReady());
  EXPECT_EQ(af->Mode(), kAfManual);
}

TEST_F(LensFixture, LensOutsideTheTableHasNoNameAndAnotherLensLosesTheOldName) {
  usbsim::SimLensConfig cfg;
  cfg.id = 999;
  Make(cfg);
  ASSERT_TRUE(Identify());
  EXPECT_EQ(af->Info().lensId, 999);
  EXPECT_EQ(af->Info().lensName, nullptr);

  cfg.id = 4146;
  cfg.focalMin = 18, cfg.focalMax = 55, cfg.focalCur = 60;  // above every curve
  lens->SetLens(cfg);
  ASSERT_TRUE(Identify());
  EXPECT_STREQ(af->Info().lensName, "Canon EF-S 18-55mm f/3.5-5.6 IS STM");
  cfg.id = 998;
  lens->SetLens(cfg);
  ASSERT_TRUE(Identify());
  EXPECT_EQ(af->Info().lensName, nullptr);
}

TEST_F(LensFixture, ApertureListFromTheLensRange) {
  struct Case {
    uint8_t min, max;
    uint32_t count;
    const char* first;
    const char* last;
  };
  // clang-format off
  const Case cases[] = {
      {13, 72, 23, "1.2", "16"},   // both ends are table codes
      {14, 72, 23, "1.2", "16"},   // between 13 and 16: starts at the lower neighbour
      {16, 91, 29, "1.4", "36"},
      {24, 70, 19, "2", "16"},     // 70 between 69 and 72: ends at the upper neighbour
      {40, 40, 1, "4", "4"},
      {72, 40, 1, "16", "16"},     // reversed range: one entry
  };
  // clang-format on
  Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.min) << ".." << int(c.max));
    usbsim::SimLensConfig cfg;
    cfg.apertureMin = c.min;
    cfg.apertureMax = c.max;
    lens->SetLens(cfg);
    ASSERT_TRUE(Identify());
    const LensInfoBlock info = af->Info();
    EXPECT_EQ(info.apertureMin, c.min);
    ASSERT_EQ(info.apertureCount, c.count);
    ASSERT_NE(info.apertureLabels, nullptr);
    EXPECT_STREQ(info.apertureLabels[0], c.first);
    EXPECT_STREQ(info.apertureLabels[c.count - 1], c.last);
    EXPECT_LT(info.apertureIndex, c.count);
  }
}

TEST_F(LensFixture, ManualModeDrivesToTargetsAndEndStops) {
  Make();
  ASSERT_TRUE(Identify());
  EXPECT_TRUE(DriveTo(1234, 1234));
  EXPECT_TRUE(WaitUntil([&] { return af->Info().focusPos == 1234; }));
  EXPECT_TRUE(DriveTo(9000, 4000));  // beyond the far end: the end stop
  // Reaching an end stop makes it the target.
  EXPECT_TRUE(WaitUntil([&] { return af->Info().targetPos == 4000; }));
  EXPECT_TRUE(DriveTo(1, 0));  // at the near end + 1: the near end stop

  // The aperture follows the list index; a locked lens does not move.
  af->SetApertureIndex(4);
  EXPECT_TRUE(WaitUntil([&] { return lens->Aperture() == 24; }));
  lens->SetLocked(true);
  EXPECT_TRUE(WaitUntil([&] { return af->Info().lockFlag == 0x80; }));
  Pause(100);
  const int32_t held = lens->Position();
  af->SetTarget(2000);
  Pause(500);
  EXPECT_EQ(lens->Position(), held);
  lens->SetLocked(false);
  EXPECT_TRUE(DriveTo(2000, 2000));
}

TEST_F(LensFixture, LensStateRoundTripAndLensChange) {
  Make();
  ASSERT_TRUE(Identify());
  af->SetTarget(-5);  // stored as 16 bits, read back sign-extended
  af->SetApertureIndex(3);
  af->AF_Set_Mode(kAfStopped, false, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return af->Ack() == kAfStopped; }));
  af->SetTarget(-5);
  af->SetApertureIndex(3);
  ASSERT_EQ(af->LensState(1), BRISOMATCAM_S_OK);
  EXPECT_EQ(port->area[0], 1);
  EXPECT_EQ(port->area[1], 3);
  EXPECT_EQ(port->area[2] | port->area[3] << 8, 241);
  EXPECT_EQ(port->area[4], 0xfb);
  EXPECT_EQ(port->area[5], 0xff);
  af->SetTarget(700);
  af->SetApertureIndex(0);
  ASSERT_EQ(af->LensState(0), BRISOMATCAM_S_OK);
  EXPECT_EQ(af->Info().targetPos, -5);
  EXPECT_EQ(af->Info().apertureIndex, 3);

  port->area[2] = 0x12;  // another lens was saved
  af->SetTarget(700);
  EXPECT_EQ(af->LensState(0), BRISOMATCAM_E_CRC);
  EXPECT_EQ(af->Info().targetPos, 700);
  port->failReads.store(true);
  EXPECT_EQ(af->LensState(0), BRISOMATCAM_E_FAIL);
}

TEST_F(LensFixture, StopIsAcknowledgedWithinOneTurn) {
  Make();
  ASSERT_TRUE(Identify());
  const int64_t begin = pump.NowMs();
  ASSERT_EQ(af->LensCommand(LensSettle::kSettleCommand), BRISOMATCAM_S_OK);
  ASSERT_TRUE(WaitUntil([&] { return af->LensState() == LensSettle::kSettledState; }));
  EXPECT_LT(pump.NowMs() - begin, 1000);
}

// A status register that never reads ready: without a reliable status the
// waits give up after five reads, so identification ends; with it they wait
// while the controller runs, and destruction still ends them.
TEST_F(LensFixture, StatusNeverReady) {
  usbsim::SimLensConfig cfg;
  cfg.neverReady = true;
  cfg.reliableStatus = false;
  Make(cfg);
  ASSERT_TRUE(Identify());
  EXPECT_EQ(af->Info().lensId, 241);
  lens->StopFrames();
  af.reset();

  cfg.reliableStatus = true;
  Make(cfg);
  af->AF_Set_Mode(kAfIdentify, false, 0, 0);
  EXPECT_FALSE(WaitUntil([&] { return af->Ack() == kAfManual; }, 3000));
  lens->StopFrames();
  af.reset();  // returns: every wait ends when the controller stops
}

// A network camera's motion waits fall back to reading the position after
// 100 ms without a lens event; its status counts as reliable from the start.
TEST_F(LensFixture, NetworkLensWithoutMotionEventsStillCalibratesAndFocuses) {
  usbsim::SimLensConfig cfg;
  cfg.motionEvents = false;
  Make(cfg, true);
  ASSERT_TRUE(Identify());
  EXPECT_EQ(af->Info().farEnd, 4000);
  usbsim::SimLensScene scene;
  scene.peak = 2200;
  lens->SetScene(scene);
  EXPECT_EQ(SingleSearch(), kAfInFocus);
  EXPECT_LE(std::abs(lens->Position() - 2200), 60);
}

TEST_F(LensFixture, UnpluggedMidMoveStillStops) {
  Make();
  ASSERT_TRUE(Identify());
  BeginHeldSearch(kAfSingle);
  lens->SetUnplugged(true);
  lens->StartFrames(10);
  const int64_t until = pump.NowMs() + 300;
  WaitUntil([&] { return pump.NowMs() > until; });
  EXPECT_EQ(af->Result(), kAfSearching);  // no focus values: the search waits
  lens->StopFrames();
  af.reset();
}

TEST_F(LensFixture, FocusEventsWithoutWeightAreIgnored) {
  Make();
  ASSERT_TRUE(Identify());
  BeginHeldSearch(kAfSingle);
  // A weightless event never counts as a focus value; a sum with its top
  // bit set is one (unsigned): the search moves on after it.
  // Sequence numbers far past the lens's own (it counts from 1 while its
  // frames run): one equal to the last the search took would be no news.
  uint8_t rec[17] = {4};
  rec[16] = 0x40;
  auto send = [&](uint8_t seq, uint8_t weight) {
    rec[9] = weight;
    rec[13] = seq;
    af->OnAfEvent(rec, sizeof(rec));
    const int64_t until = pump.NowMs() + 100;
    WaitUntil([&] { return pump.NowMs() > until; });
  };
  const uint32_t before = lens->Writes(0x3015);
  rec[8] = 0x80;  // sum 2^63: converted as unsigned
  send(7, 0);     // no weight: ignored
  send(8, 1);
  EXPECT_EQ(lens->Writes(0x3015), before);  // the scan waits for its second value
  send(9, 1);
  EXPECT_TRUE(WaitUntil([&] { return lens->Writes(0x3015) > before; }, 2000));
}

}  // namespace
}  // namespace bcam::lenstest
