// The answers the GigE camera object computes from a description: ROI
// alignment, wait percent, frame timing and the capability word.
#include <gtest/gtest.h>

#include "gige/camera/rules.h"

namespace bcam {
namespace {

// Only bit 3 of the flags is set, and one step and one minimum serve both axes, so a case can't
// tell horizontal from vertical settings apart.
GigeDescription Roi(uint16_t step, uint16_t minimum) {
  GigeDescription d;
  d.flags = 1u << 3;
  for (auto& f : d.roifactor) f = step;
  d.roimin[0] = d.roimin[1] = minimum;
  return d;
}

TEST(GigeCameraRules, AlignRoi) {
  struct Case {
    const char* what;
    GigeDescription d;
    GigeRect in, out;
  };
  // Steps and minimum stay valid here, so the empty rectangle can only come from the cleared flag.
  GigeDescription none = Roi(4, 16);
  none.flags = 0;
  // clang-format off
  const Case cases[] = {
      {"no ROI support", none, {8, 8, 100, 100}, {0, 0, 0, 0}},
      {"all zero is the whole frame", Roi(4, 16), {0, 0, 0, 0}, {0, 0, 640, 480}},
      {"steps of 1 and 2 leave it", Roi(2, 2), {3, 5, 101, 99}, {3, 5, 101, 99}},
      {"steps round out", Roi(8, 0), {3, 9, 101, 99}, {0, 8, 104, 104}},
      {"too narrow grows right", Roi(0, 64), {8, 8, 16, 16}, {8, 8, 72, 72}},
      {"too narrow at the far edge grows left", Roi(0, 64), {620, 470, 630, 475}, {566, 411, 630, 475}},
  };
  // clang-format on
  for (const Case& c : cases) {
    // With steps of 8, left 3 and top 9 go down to 0 and 8, right 101 and bottom 99 up to 104.
    // With a minimum of 64, left 8 gives right 72, but right 630 stays within 640 and left moves
    // to 630 - 64 = 566.
    const GigeRect r = GigeAlignRoi(c.d, c.in, 640, 480);
    EXPECT_EQ(r, c.out) << c.what << ": " << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
  }
}

TEST(GigeCameraRules, WaitPercent) {
  struct Case {
    int32_t override;
    uint8_t trigger;
    bool realTime;
    uint32_t want;
  };
  // Overrides of 150 and -1 are out of range and ignored: a trigger mode then gives 100 even in
  // real time, real time without a trigger gives 0, and otherwise the last argument, 7, is used.
  // An override of 0 counts as set.
  const Case cases[] = {{150, 0, true, 0},   {-1, 0, true, 0},    {150, 0, false, 7}, {-1, 0, false, 7},
                        {150, 1, true, 100}, {-1, 2, false, 100}, {40, 2, false, 40}, {0, 0, false, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(GigeWaitPercent(c.override, c.trigger, c.realTime, 7), c.want)
        << c.override << ", trigger " << int(c.trigger) << ", real time " << c.realTime;
}

GigeDescription Timed() {
  GigeDescription d;
  d.sensorclock = 100000000;
  d.vminmargin = 20;
  d.vminmax = 1000;
  d.auxlist3 = {150000000, 200000000};
  GigeResDesc r;
  r.width = 640;
  r.height = 480;
  r.hmin = {100, 120};
  r.lines = 500;
  d.res = {r};
  return d;
}

TEST(GigeCameraRules, FrameTiming) {
  GigeTimingState s;
  GigeDescription d = Timed();
  EXPECT_EQ(GigeSensorClock(d, s), 100000000u) << "level 0: the sensor clock";
  // Levels count from 1, so level 1 takes entry 0 of auxlist3.
  s.overclock = 1;
  EXPECT_EQ(GigeSensorClock(d, s), 150000000u);
  s.overclock = 9;
  EXPECT_EQ(GigeSensorClock(d, s), 200000000u) << "beyond the list: its last entry";
  s.overclock = 0;
  // 100e6 / ((500 + 20) x 100) = 1923; at 50 % bandwidth h doubles.
  EXPECT_EQ(GigeMaxFrameRate(d, s), 1923u);
  // The line time goes from 100 to 200, and 100e6 / (520 x 200) = 961.5 is cut to 961.
  s.bandwidth = 50;
  EXPECT_EQ(GigeMaxFrameRate(d, s), 961u);
  s.bandwidth = 100;
  // The division gives exactly 1000 and the result is still 1001: one is added even without a
  // remainder.
  EXPECT_EQ(GigeMinFrameRate(d, s), 100000000u / (100 * 1000) + 1);
  // Camera data that would divide by zero give 0.
  GigeDescription zero = Timed();
  zero.res[0].hmin = {0, 0};
  EXPECT_EQ(GigeMaxFrameRate(zero, s), 0u);
  EXPECT_EQ(GigeMinFrameRate(zero, s), 0u);
  zero = Timed();
  // vminmax is a divisor of the minimum rate only.
  zero.vminmax = 0;
  EXPECT_EQ(GigeMinFrameRate(zero, s), 0u);
  // A deep format on a deep model takes hmin entry 1, even with one entry.
  s.pixfmt = 2;  // RAW12
  s.maxBitDepth = 12;
  EXPECT_EQ(GigeMinLineTime(d, s), 120u);
  // With a single entry the lookup falls back to entry 0 instead of reading past the list.
  d.res[0].hmin = {100};
  EXPECT_EQ(GigeMinLineTime(d, s), 100u);
  EXPECT_EQ(GigeMinFrameRate(d, s), 100000000u / (100 * 1000) + 1);
  s.res = 3;
  EXPECT_EQ(GigeMaxFrameRate(d, s), 0u) << "no such resolution";
}

TEST(GigeCameraRules, LineTimeFromTheFrameRateList) {
  GigeDescription d = Timed();
  d.res[0].linelen = 800;
  d.res[0].resaux = {10, 12};
  GigeTimingState s;
  // v = (640 x 100e6 + K / 2) / K with K = 800 x 10.
  EXPECT_EQ(GigeMinLineTime(d, s), 8000000u);
  // A width of 0 meant the full 640 pixels; 64 gives a tenth of that, 64 x 100e6 / 8000.
  s.roiWidth = 64;
  EXPECT_EQ(GigeMinLineTime(d, s), 800000u);
  // A zero rate would make K zero, so the result comes from hmin instead.
  d.res[0].resaux = {0};
  EXPECT_EQ(GigeMinLineTime(d, s), 100u) << "a zero rate keeps H0";
  d.res[0].modes = {GigeModeDesc{"LN", {300}, {}}};
  s.lowNoise = true;
  EXPECT_EQ(GigeMinLineTime(d, s), 300u) << "the low-noise mode's own minimum";
}

TEST(GigeCameraRules, CapabilityWord) {
  GigeDescription d;
  EXPECT_EQ(GigeCaps(d, 0), 0u);
  d.ioctrol = 2;
  EXPECT_EQ(GigeCaps(d, 0), 0x20000002u) << "I/O lines without a sequencer";
  d.para = {{8276, 0, 1, 0}};
  EXPECT_EQ(GigeCaps(d, 0), 0x30000002u) << "and with one";
  d.ioctrol = 0;
  d.para = {{89, 0, 1, 0}};
  EXPECT_EQ(GigeCaps(d, 0), 0x40800000u) << "the sequencer time-stamp mode also sets its reset's bit";
  // The second bit lies above bit 31, so the word must stay 64 bits wide.
  d.para = {{8275, 0, 1, 0}, {100, 0, 1, 0}};
  EXPECT_EQ(GigeCaps(d, 0), 0x200u | 0x400000000u);
  d.para.clear();
  d.flags2 = 1u << 6;
  EXPECT_EQ(GigeCaps(d, 0), 0x10000u);
  // Cleared first, so that the same bit can now come only from the second argument.
  d.flags2 = 0;
  EXPECT_EQ(GigeCaps(d, uint64_t{1} << 56), 0x10000u);
  d.flags2 = (1u << 1) | (1u << 2) | (1u << 4) | (1u << 5);
  EXPECT_EQ(GigeCaps(d, 0), 0x4u | 0x20000u | 0x40u | 0x40000u);
}

TEST(GigeCameraRules, MultiRoiSteps) {
  GigeDescription d;
  EXPECT_EQ(GigeMultiRoiSteps(d).x, 1u);
  // Entry 0 is not a step for x: x, y and width come from entries 1, 2 and 3.
  d.auxlist1 = {4, 8, 2, 16, 4};
  const GigeRoiSteps s = GigeMultiRoiSteps(d);
  EXPECT_EQ(s.x, 8u);
  EXPECT_EQ(s.y, 2u);
  EXPECT_EQ(s.width, 16u);
  EXPECT_EQ(s.height, 4u);
}

}  // namespace
}  // namespace bcam
