// The status values, captures, tables and apply steps of the flat-field,
// dark-field and fixed-pattern corrections.
#include <gtest/gtest.h>

#include <thread>

#include "correction_fixture.h"

namespace bcam::test {
namespace {

using Rig8 = CorrectionRig<uint8_t>;
using Rig16 = CorrectionRig<uint16_t>;

// The word 0xFFFFFFFF shares its top byte with the words that set a frame count, so a reset has to
// be told apart from them. A count of 0 is refused, and so is 0x100, which no longer fits in the
// low byte. Enabling with 1 fails while no table exists, whereas disabling with 0 succeeds.
TEST(CorrectionStatus, TheValueTableOfEveryKind) {
  struct Case {
    uint32_t value;
    HRESULT result;
  };
  // clang-format off
  // On a fresh pipeline: no table yet.
  const Case cases[] = {
      {0xFF000005u, BRISOMATCAM_S_OK},        {0xFF000000u, BRISOMATCAM_E_INVALIDARG},
      {0xFF000100u, BRISOMATCAM_E_INVALIDARG}, {0xFE000005u, BRISOMATCAM_E_INVALIDARG},
      {0x00000005u, BRISOMATCAM_E_INVALIDARG}, {1u, BRISOMATCAM_E_UNEXPECTED},
      {0xFFFFFFFFu, BRISOMATCAM_S_FALSE},      {0u, BRISOMATCAM_S_OK},
  };
  // clang-format on
  for (PlKind kind : kKinds) {
    // A new rig for each kind keeps the cases on a pipeline without a table, which the results for
    // 1 and for the reset depend on.
    Rig8 rig(true, 0, 4, 2);
    for (const Case& c : cases) {
      EXPECT_EQ(PL_SetCorrectionStatus(rig.p.get(), kind, c.value), c.result) << std::hex << c.value;
      // Only the frame count of the first case is taken.
      EXPECT_EQ(kind == PlKind::Ffc   ? rig.p->ffc.toCapture.load()
                : kind == PlKind::Dfc ? rig.p->dfc.toCapture.load()
                                      : rig.p->fpnc.toCapture.load(),
                5);
    }
    // Setting a count, a refused word and a reset that finds no table all stay silent; the
    // counters move on summed frames and on a reset that drops a table.
    EXPECT_EQ(rig.ffcEvents + rig.dfcEvents + rig.fpncEvents, 0);
    EXPECT_EQ(PL_SetCorrectionStatus<uint8_t>(nullptr, kind, 0), BRISOMATCAM_E_UNEXPECTED);
  }
}

TEST(CorrectionStatus, WordWhileCapturingAndAfterReset) {
  Rig8 rig(true, 0, 4, 2);
  std::vector<uint8_t> frame(8, 50);
  rig.Capture(PlKind::Ffc, {frame});
  EXPECT_EQ(PL_CorrectionStatusWord(*rig.p, PlKind::Ffc), 2u);  // ready, not enabled
  EXPECT_EQ(PL_SetFfcStatus(rig.p.get(), 1), BRISOMATCAM_S_OK);
  EXPECT_EQ(PL_CorrectionStatusWord(*rig.p, PlKind::Ffc), 1u);
  EXPECT_EQ(PL_SetFfcStatus(rig.p.get(), 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(PL_SetFfcStatus(rig.p.get(), 0xFF00000Au), BRISOMATCAM_S_OK);
  EXPECT_EQ(OnceFfc(*rig.p), BRISOMATCAM_S_OK);
  for (int i = 0; i < 3; ++i) rig.Run(frame);
  // The low byte holds the state, the next byte the frames summed so far and the third the frames
  // wanted, here 0x000A0302. The state is still 2 because the table of the first capture stays
  // valid while the second one runs.
  EXPECT_EQ(PL_CorrectionStatusWord(*rig.p, PlKind::Ffc), 2u | 3u << 8 | 10u << 16);
  EXPECT_EQ(rig.ffcEvents, 4);  // one per summed frame

  // A reset makes the table invalid and notifies; a second reset does not.
  EXPECT_EQ(PL_SetFfcStatus(rig.p.get(), 0xFFFFFFFFu), BRISOMATCAM_S_OK);
  EXPECT_EQ(rig.ffcEvents, 5);
  EXPECT_EQ(PL_SetFfcStatus(rig.p.get(), 0xFFFFFFFFu), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(rig.ffcEvents, 5);
  EXPECT_EQ(PL_SetFfcStatus(rig.p.get(), 1), BRISOMATCAM_E_UNEXPECTED);
  // The armed capture ends with the next frame (frames to capture is 0).
  rig.Run(frame);
  // Unlike the dark-field and fixed-pattern kinds, a flat-field capture cut short by a reset still
  // ends with a table: a gain is a ratio of sums, so a frame count of 0 does not stand in its way.
  EXPECT_EQ(PL_CorrectionStatusWord(*rig.p, PlKind::Ffc), 2u);
}

// Both sources of a notification are tried, the reset and the last frame of a capture. If either
// were raised while holding a lock that the setter also takes, the nested call would hang. The
// value 1 in inner shows whether the callback ran at all.
TEST(CorrectionStatus, ANotificationMayCallBackIntoTheSameKind) {
  Rig8 rig(true, 0, 4, 2);
  std::vector<uint8_t> frame(8, 50);
  rig.Capture(PlKind::Dfc, {frame});
  HRESULT inner = 1;
  rig.p->callbacks.darkFieldDone = [&] { inner = PL_SetDfcStatus(rig.p.get(), 0); };
  EXPECT_EQ(PL_SetDfcStatus(rig.p.get(), 0xFFFFFFFFu), BRISOMATCAM_S_OK);
  EXPECT_EQ(inner, BRISOMATCAM_S_OK);
  inner = 1;
  EXPECT_EQ(OnceDfc(*rig.p), BRISOMATCAM_S_OK);
  rig.Run(frame);
  EXPECT_EQ(inner, BRISOMATCAM_S_OK);
}

// With no count set, starting a capture sets it to 1. A black frame has a mean of 0, from which no
// gain can be formed, yet the notification still arrives, so a listener must read the status word
// to learn whether a table exists.
TEST(FlatField, OnceWithoutACountCapturesOneFrameAndABlackFrameMakesNoTable) {
  Rig8 rig(true, 0, 4, 2);
  std::vector<uint8_t> black(8, 0);
  EXPECT_EQ(OnceFfc(*rig.p), BRISOMATCAM_S_OK);
  rig.Run(black);
  EXPECT_EQ(rig.ffcEvents, 1);
  EXPECT_EQ(PL_CorrectionStatusWord(*rig.p, PlKind::Ffc), 0u);  // not ready, not capturing
  EXPECT_EQ(rig.p->ffc.toCapture.load(), 1);
  rig.Run(black);
  EXPECT_EQ(rig.ffcEvents, 1);  // the capture is over
}

TEST(FlatField, BayerGainsScaleEachClassToItsMean) {
  Rig8 rig(false, 0, 4, 4);  // RGGB: red at even columns of even rows
  std::vector<uint8_t> frame(16, 100);
  // Red: three at 70 and one at 30 (mean 60); one green at 0.
  frame[0] = frame[2] = frame[8] = 70;
  frame[10] = 30;
  frame[1] = 0;
  rig.Capture(PlKind::Ffc, {frame});
  const std::vector<uint32_t> g = rig.Gains();
  ASSERT_EQ(g.size(), 16u);
  EXPECT_EQ(g[10], 8192u);
  EXPECT_EQ(g[0], 3510u);  // 60 / 70
  EXPECT_EQ(g[5], 4096u);  // blue, uniform
  // Green: mean 700 / 8 = 87.5; the zero counts as 1.
  EXPECT_EQ(g[1], uint32_t(87.5 * 4096));
  // Index 1 lies in a red row and index 4 in a blue row, yet both use the mean of 87.5, so the two
  // green positions form one class of eight samples. The gains are 358400 and 3584.
  EXPECT_EQ(g[4], uint32_t(87.5 * 4096 / 100));
}

// The mean of 6 gives 6 * 4096 / 11 = 2234.2, stored as 2234. On applying, 200 * 2 = 400 is held
// at 255, 100 * 1.5 is 150, and 11 * 2234 / 4096 = 5.9995 is cut to 5 rather than rounded to 6.
TEST(FlatField, MonoGainsAndTheClampOfTheApply) {
  Rig8 rig(true, 0, 3, 1);
  rig.Capture(PlKind::Ffc, {{3, 4, 11}});  // mean 6
  EXPECT_EQ(rig.Gains(), (std::vector<uint32_t>{8192, 6144, 2234}));
  ASSERT_EQ(PL_SetFfcStatus(rig.p.get(), 1), BRISOMATCAM_S_OK);
  std::vector<uint8_t> frame{200, 100, 11};
  rig.Run(frame);
  EXPECT_EQ(frame, (std::vector<uint8_t>{255, 150, 5}));
}

// The mean is 1000 and the zero sample counts as 1, so its gain would be 4096000; it is held at
// 1048575, which is 20 bits. The corrected sample is held at 4095, the largest 12-bit value, not
// at the limit of its 16-bit storage.
TEST(FlatField, TwelveBitLimitsOfGainAndSample) {
  Rig16 rig(true, 2, 2, 1);  // RAW12
  rig.Capture(PlKind::Ffc, {{0, 2000}});
  EXPECT_EQ(rig.Gains(), (std::vector<uint32_t>{1048575u, 2048u}));
  ASSERT_EQ(PL_SetFfcStatus(rig.p.get(), 1), BRISOMATCAM_S_OK);
  std::vector<uint16_t> frame{4000, 4000};
  rig.Run(frame);
  EXPECT_EQ(frame, (std::vector<uint16_t>{4095, 2000}));
}

TEST(FlatField, ComputedTablesOfAMonoCapture) {
  const uint32_t flat[4] = {40, 40, 40, 40}, zero[4] = {};
  // The entries start at 7 so that a function which returns true without writing them is noticed.
  uint32_t gains[4] = {7, 7, 7, 7};
  EXPECT_TRUE(ComputeFfcGains(flat, 2, 2, 16, gains));
  EXPECT_EQ(std::vector<uint32_t>(gains, gains + 4), std::vector<uint32_t>(4, 4096));
  EXPECT_FALSE(ComputeFfcGains(zero, 2, 2, 8, gains));
  int32_t offsets[4] = {7, 7, 7, 7};
  EXPECT_TRUE(ComputeFpncOffsets(flat, 2, 2, 4, offsets));
  EXPECT_EQ(std::vector<int32_t>(offsets, offsets + 4), std::vector<int32_t>(4, 0));
  EXPECT_FALSE(ComputeFpncOffsets(flat, 2, 2, 0, offsets));  // no frames: no table
  EXPECT_FALSE(ComputeFpncOffsets(zero, 2, 2, 4, offsets));
  EXPECT_EQ(offsets[0], 0);
}

// The first pixel sums to 3 + 3 + 4 = 10 over three frames, and 10 / 3 is stored as 3. Subtracting
// it from 2 stops at 0 instead of wrapping round to 255.
TEST(DarkField, AverageTruncatesAndSubtractionStopsAtZero) {
  Rig8 rig(true, 0, 2, 1);
  rig.Capture(PlKind::Dfc, {{3, 3}, {3, 3}, {4, 4}});
  EXPECT_EQ(rig.Dark(), (std::vector<uint8_t>{3, 3}));
  EXPECT_EQ(rig.dfcEvents, 3);
  ASSERT_EQ(PL_SetDfcStatus(rig.p.get(), 1), BRISOMATCAM_S_OK);
  std::vector<uint8_t> frame{2, 200};
  rig.Run(frame);
  EXPECT_EQ(frame, (std::vector<uint8_t>{0, 197}));
}

// With the gate on, a frame joins the capture when its header carries flag 0x200. A frame without
// a header and one with a clear flag are both passed over and raise no event, so the capture stays
// open until two marked frames have come.
TEST(DarkField, TheGateCountsOnlyMarkedFrames) {
  PlDeviceSwitches device{};
  device.darkGate = 1;
  Rig8 rig(true, 0, 2, 1, device);
  ASSERT_EQ(PL_SetDfcStatus(rig.p.get(), 0xFF000002u), BRISOMATCAM_S_OK);
  ASSERT_EQ(OnceDfc(*rig.p), BRISOMATCAM_S_OK);
  VaskcamFrameHeader plain{}, dark{};
  dark.flag = 0x200;
  std::vector<uint8_t> bright{200, 200}, covered{6, 8};
  rig.Run(bright);
  rig.Run(bright, &plain);
  EXPECT_EQ(rig.dfcEvents, 0);
  rig.Run(covered, &dark);
  rig.Run(bright);
  rig.Run(covered, &dark);
  EXPECT_EQ(rig.dfcEvents, 2);
  EXPECT_EQ(rig.Dark(), (std::vector<uint8_t>{6, 8}));
}

TEST(DarkField, AResetDuringACaptureEndsItWithoutATable) {
  for (PlKind kind : {PlKind::Dfc, PlKind::Fpnc}) {
    Rig8 rig(true, 0, 2, 1);
    rig.Capture(kind, {{10, 30}});
    ASSERT_EQ(PL_CorrectionStatusWord(*rig.p, kind), 2u);
    // Dark levels are widened to int32_t so that both kinds can be compared through one return
    // type.
    auto table = [&rig, kind] {
      const std::vector<uint8_t> dark = rig.Dark();
      return kind == PlKind::Dfc ? std::vector<int32_t>(dark.begin(), dark.end()) : rig.Offsets();
    };
    const std::vector<int32_t> before = table();
    ASSERT_EQ(PL_SetCorrectionStatus(rig.p.get(), kind, 0xFF000003u), BRISOMATCAM_S_OK);
    ASSERT_EQ(PL_CorrectionOnce(*rig.p, kind), BRISOMATCAM_S_OK);
    ASSERT_EQ(PL_SetCorrectionStatus(rig.p.get(), kind, 0xFFFFFFFFu), BRISOMATCAM_S_OK);
    std::vector<uint8_t> frame{50, 90};
    rig.Run(frame);  // frames to capture is 0: the capture ends, nothing is divided
    EXPECT_EQ(PL_CorrectionStatusWord(*rig.p, kind), 0u);
    // The reset marks the table as not valid but leaves its contents in place, and the ended
    // capture does not overwrite them.
    EXPECT_EQ(table(), before);
  }
}

// The 100 x 100 monochrome dark frames of the hot-pixel test.
std::vector<uint8_t> DarkFrame(uint8_t level) { return std::vector<uint8_t>(100 * 100, level); }

TEST(DarkField, HotPixelsAndTheBrightnessCheck) {
  Rig8 rig(true, 0, 100, 100);
  // A missing list and an empty one both come back as an empty vector here.
  auto hot = [&] {
    auto list = rig.p->hotPixels.Load();
    return list ? list->xy : std::vector<uint16_t>{};
  };
  std::vector<uint8_t> dark = DarkFrame(20);
  dark[50 * 100 + 40] = 255;  // interior
  dark[1 * 100 + 30] = 255;   // margin: never listed
  DfcHotPixels(*rig.p, dark.data(), 100, 100, 4);
  // The list stores x before y, while the frame index is y * 100 + x.
  EXPECT_EQ(hot(), (std::vector<uint16_t>{40, 50}));
  // Mean 73.7 of a uniform 80 is above 64: the list stays.
  DfcHotPixels(*rig.p, DarkFrame(80).data(), 100, 100, 4);
  // The figure of 73.7 fits a sum over the inner 96 x 96 pixels divided by all 10000: 80 * 9216 /
  // 10000.
  EXPECT_EQ(hot(), (std::vector<uint16_t>{40, 50}));
  // A dark frame without a hot pixel removes the list.
  DfcHotPixels(*rig.p, DarkFrame(20).data(), 100, 100, 4);
  EXPECT_TRUE(hot().empty());

  // 12 bits: limit 1024, margin 256.
  Rig16 deep(true, 2, 100, 100);
  std::vector<uint16_t> frame(100 * 100, 1000);
  frame[20 * 100 + 30] = 1300;
  DfcHotPixels(*deep.p, frame.data(), 100, 100, 4);
  auto list = deep.p->hotPixels.Load();
  ASSERT_TRUE(list);
  // The level of 1000 passes the brightness check in the same way, with a mean of 921.6 below
  // 1024, and 1300 stands 300 above its surroundings, more than the margin of 256.
  EXPECT_EQ(list->xy, (std::vector<uint16_t>{30, 20}));
}

TEST(DarkField, HotPixelRepairNeedsTheSoftwareBitAndTheSwitch) {
  struct Case {
    uint8_t enableDefect;
    bool switchOn;
    uint8_t expected;
  };
  // Repair depends on the bit of value 2: settings 3 and 2 repair, 1 and 0 do not. Without repair
  // the pixel is just dark-subtracted, 250 - 100 = 150; with it the pixel takes the level of its
  // neighbours, 20 - 5 = 15.
  const Case cases[] = {{3, true, 15}, {2, true, 15}, {1, true, 150}, {3, false, 150}, {0, true, 150}};
  for (const Case& c : cases) {
    EnableDefectScope scope(c.enableDefect);
    Rig8 rig(true, 0, 100, 100);
    std::vector<uint8_t> dark = DarkFrame(5);
    dark[50 * 100 + 40] = 100;
    rig.Capture(PlKind::Dfc, {dark});
    ASSERT_EQ(PL_SetDfcStatus(rig.p.get(), 1), BRISOMATCAM_S_OK);
    rig.p->settings.flags = c.switchOn ? rig.p->settings.flags | kPlFlagDefect : rig.p->settings.flags & ~kPlFlagDefect;
    std::vector<uint8_t> frame = DarkFrame(20);
    frame[50 * 100 + 40] = 250;
    rig.Run(frame);
    EXPECT_EQ(frame[50 * 100 + 40], c.expected) << int(c.enableDefect) << c.switchOn;
    EXPECT_EQ(frame[50 * 100 + 41], 15);
  }
}

TEST(DarkField, AListOfALargerFrameIsNotRepairedPastASmallerOne) {
  EnableDefectScope scope(3);
  Rig8 rig(true, 0, 100, 100);
  std::vector<uint8_t> dark = DarkFrame(5);
  // The position is valid in the captured frame, but the list outlives that size: in the 10 x 10
  // buffer used below, both coordinates point past the end.
  dark[97 * 100 + 97] = 250;
  rig.Capture(PlKind::Dfc, {dark});
  ASSERT_EQ(PL_SetDfcStatus(rig.p.get(), 1), BRISOMATCAM_S_OK);
  // A 10 x 10 region: the listed pixel lies outside it.
  const PlRect region{0, 0, 10, 10};
  std::vector<uint8_t> frame(10 * 10, 40);
  rig.Run(frame, nullptr, &region);
  EXPECT_EQ(frame, std::vector<uint8_t>(100, 35));
}

// An offset is the pixel's average minus the mean of the frame, and applying it subtracts it: 253
// + 5 is held at 255 and 3 - 5 at 0.
TEST(FixedPattern, OffsetsFromTheMeanAndTheirClamp) {
  Rig8 rig(true, 0, 2, 1);
  rig.Capture(PlKind::Fpnc, {{5, 15}, {15, 25}});  // sums 20 and 40, mean 15
  EXPECT_EQ(rig.Offsets(), (std::vector<int32_t>{-5, 5}));
  ASSERT_EQ(PL_SetFpncStatus(rig.p.get(), 1), BRISOMATCAM_S_OK);
  std::vector<uint8_t> frame{253, 3};
  rig.Run(frame);
  EXPECT_EQ(frame, (std::vector<uint8_t>{255, 0}));

  // Truncation toward zero: averages 10.5 and 9.5 against a mean of 10.
  Rig8 half(true, 0, 2, 1);
  half.Capture(PlKind::Fpnc, {{10, 9}, {11, 10}});
  EXPECT_EQ(half.Offsets(), (std::vector<int32_t>{0, 0}));

  // Ten bits: never above 1023.
  Rig16 deep(true, 1, 2, 1);
  deep.Capture(PlKind::Fpnc, {{100, 300}});
  ASSERT_EQ(PL_SetFpncStatus(deep.p.get(), 1), BRISOMATCAM_S_OK);
  std::vector<uint16_t> bright{1020, 1020};
  deep.Run(bright);
  // The mean of 200 gives offsets of -100 and 100, so 1120 is held at 1023 and the other sample
  // becomes 920.
  EXPECT_EQ(bright, (std::vector<uint16_t>{1023, 920}));

  // An all-black capture has a mean of 0 and leaves no table, as with the flat field.
  Rig8 black(true, 0, 2, 1);
  black.Capture(PlKind::Fpnc, {{0, 0}});
  EXPECT_EQ(PL_CorrectionStatusWord(*black.p, PlKind::Fpnc), 0u);
}

// The accumulate and apply steps map samples to planes in the same way, so the output bytes are
// equal for both byte orders and just the plane indices differ. The two padding bytes, 7 and 7,
// must come through untouched.
TEST(RgbCorrections, PlanesAreRgbWhateverTheByteOrder) {
  for (uint8_t bgr : {0, 1}) {
    Rig8 rig(false, 8, 2, 1);
    PL_SetByteOrder(rig.p.get(), bgr != 0);
    // Two pixels of three samples in a row of 8 bytes.
    std::vector<uint8_t> image{10, 20, 40, 30, 60, 120, 0, 0};
    ASSERT_EQ(OnceFfc(*rig.p), BRISOMATCAM_S_OK);
    FfcAccumulateBmp(*rig.p, image.data(), 2, 1);
    auto t = rig.p->ffcTable.Load();
    ASSERT_TRUE(t);
    ASSERT_EQ(t->planes, 3);
    // Sample 0 sums 40 (mean 20): 10 gets 8192.
    // The planes of samples 0 and 2.
    const unsigned s0 = bgr ? 2 : 0, s2 = bgr ? 0 : 2;
    EXPECT_EQ(t->Plane(s0)[0], 8192u);
    EXPECT_EQ(t->Plane(s2)[0], 4096u * 80 / 40);
    EXPECT_EQ(t->Plane(1)[1], 4096u * 40 / 60);
    ASSERT_EQ(PL_SetFfcStatus(rig.p.get(), 1), BRISOMATCAM_S_OK);
    std::vector<uint8_t> frame{100, 100, 100, 100, 100, 100, 7, 7};
    FfcApplyBmp(*rig.p, frame.data(), 2, 1);
    // The second pixel has a gain of 2 / 3 in each plane, stored as 2730, and 100 * 2730 / 4096 =
    // 66.7 is cut to 66.
    EXPECT_EQ(frame, (std::vector<uint8_t>{200, 200, 200, 66, 66, 66, 7, 7}));

    ASSERT_EQ(OnceDfc(*rig.p), BRISOMATCAM_S_OK);
    DfcAccumulateBmp(*rig.p, image.data(), 2, 1);
    auto dark = rig.p->dfcTable.Load();
    ASSERT_TRUE(dark);
    EXPECT_EQ(dark->Plane(s0)[0], 10);
    EXPECT_EQ(dark->Plane(s2)[1], 120);
    // The input is the flat-field result from above, so the last sample is 66 - 120 and stops at
    // 0. The dark field was not enabled with a status of 1; the step subtracts when called
    // directly.
    DfcSubtractBmp(*rig.p, frame.data(), 2, 1);
    EXPECT_EQ(frame, (std::vector<uint8_t>{190, 180, 160, 36, 6, 0, 7, 7}));

    ASSERT_EQ(OnceFpnc(*rig.p), BRISOMATCAM_S_OK);
    FpncAccumulateBmp(*rig.p, image.data(), 2, 1);
    auto offsets = rig.p->fpncTable.Load();
    ASSERT_TRUE(offsets);
    EXPECT_EQ(offsets->Plane(s0)[0], -10);  // 10 against a mean of 20
    EXPECT_EQ(offsets->Plane(s2)[1], 40);   // 120 against 80
  }
}

// One thread keeps starting captures while this one runs frames, which both feed the captures and
// get corrected. Flat frames of any level above 0 give gains of 4096, so 90 must stay 90; a table
// seen half written could show up as a changed sample.
TEST(CorrectionTables, AReplacedTableIsSwappedWholeWhileFramesRun) {
  Rig8 rig(true, 0, 64, 64);
  std::vector<uint8_t> flat(64 * 64, 100);
  rig.Capture(PlKind::Ffc, {flat});
  ASSERT_EQ(PL_SetFfcStatus(rig.p.get(), 1), BRISOMATCAM_S_OK);
  std::atomic<bool> done{false};
  std::thread calibrate([&] {
    for (int i = 0; i < 50; ++i) {
      PL_SetFfcStatus(rig.p.get(), 0xFF000001u);
      OnceFfc(*rig.p);
    }
    done = true;
  });
  // Every table of the capture is flat: each corrected frame stays uniform.
  while (!done) {
    // The frame is corrected in place, so each round starts from a new one.
    std::vector<uint8_t> frame(64 * 64, 90);
    rig.Run(frame);
    ASSERT_EQ(frame, std::vector<uint8_t>(64 * 64, 90));
  }
  // The thread uses rig and done by reference, so it has to end before they go out of scope.
  calibrate.join();
}

}  // namespace
}  // namespace bcam::test
