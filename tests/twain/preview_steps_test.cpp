// The preview's and the exposure page's pure steps: where the reference
// rectangles' handles are, their moves and resizes, the flips between the
// camera's and the displayed rectangle, the wheel's zoom steps, when each
// rectangle is shown, which sections a camera gets, the cubic exposure
// slider and the typed values of the exposure dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "pages/exposure_scale.h"
#include "pages/page_choice.h"
#include "pages/section_names.h"
#include "settings/control_helpers.h"
#include "window/aux_rects.h"
#include "window/rect_show.h"

namespace bcam::test {
namespace {

using namespace bcam::twain;

// The shift is done in 64 bits because the tests use flags up to bit 39; shifting a plain int that
// far is undefined.
constexpr uint64_t Bit(int n) { return uint64_t(1) << n; }

// Handles count clockwise from 1 at the top-left corner to 8 at the middle of the left edge; 0 is
// the inside and -1 the outside.
TEST(AuxRects, HitTestFindsTheHandlesInOrder) {
  // Image pixels (100, 100)-(300, 200) at 50 % from origin (10, 20): shown
  // at (60, 70)-(160, 120), the middles at x 110 and y 95.
  const AuxRect r{100, 100, 300, 200};
  // A shown coordinate is origin + pixel x numerator / denominator, so the left edge lands at 10 +
  // 100 x 50 / 100 = 60 and the top at 20 + 50 = 70.
  PreviewMapping m;
  m.originX = 10;
  m.originY = 20;
  m.numerator = 50;
  m.denominator = 100;
  // The radius counts inclusively on each axis: (57, 67) is 3 off the corner both ways and still
  // hits handle 1, while (64, 74) is 4 off and falls to the inside. A handle also reaches 3 pixels
  // beyond the rectangle, so (163, 97) is handle 4 and (164, 95) is outside.
  m.handleRadius = 3;
  const struct {
    POINT p;
    int handle;
  } cases[] = {
      {{60, 70}, 1},  {{110, 70}, 2},  {{160, 70}, 3},   {{160, 95}, 4},  {{160, 120}, 5}, {{110, 120}, 6},
      {{60, 120}, 7}, {{60, 95}, 8},   {{57, 67}, 1},    {{63, 73}, 1},   {{64, 74}, 0},   {{100, 100}, 0},
      {{56, 70}, -1}, {{164, 95}, -1}, {{110, 124}, -1}, {{110, 40}, -1}, {{163, 97}, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(HitTestRect(r, c.p, m), c.handle) << c.p.x << ", " << c.p.y;
  // A rectangle of no size: every handle at one point, the first wins.
  EXPECT_EQ(HitTestRect(AuxRect{40, 40, 40, 40}, POINT{30, 40}, m), 1);
  // Coordinates round half up: 101 x 0.5 = 50.5 -> 51.
  POINT points[8];
  HandlePoints(AuxRect{101, 101, 301, 201}, m, points);
  // The array counts from 0 and the handles from 1, so points[0] is handle 1 and points[4] is
  // handle 5, the bottom-right corner, whose y is 201 x 0.5 = 100.5, rounded to 101.
  EXPECT_EQ(points[0].x, 10 + 51);
  EXPECT_EQ(points[4].y, 20 + 101);
}

// Each axis is limited on its own to the room left in the 1000 x 800 image. The rectangle ending
// at 990, 780 has 10 to the right and 20 below, so a move by 500, 500 ends at 910, 720 with its
// width and height unchanged.
TEST(AuxRects, MovesStopAtTheBorderKeepingTheSize) {
  const struct {
    AuxRect start;
    double dx, dy;
    // The result is true when either axis moved. In the last row x is stuck at the left border but
    // y still goes 3 down, so it counts as a move.
    bool moved;
    AuxRect end;
  } cases[] = {
      {{10, 10, 110, 60}, 5, 7, true, {15, 17, 115, 67}},
      {{10, 10, 110, 60}, -20, 0, true, {0, 10, 100, 60}},
      {{10, 10, 110, 60}, 0, -50, true, {10, 0, 110, 50}},
      {{900, 700, 990, 780}, 500, 500, true, {910, 720, 1000, 800}},
      {{0, 0, 100, 50}, -5, -5, false, {0, 0, 100, 50}},
      {{900, 750, 1000, 800}, 30, 30, false, {900, 750, 1000, 800}},
      {{0, 10, 100, 60}, -5, 3, true, {0, 13, 100, 63}},
  };
  for (const auto& c : cases) {
    AuxRect r = c.start;
    EXPECT_EQ(MoveRect(r, c.dx, c.dy, 1000, 800), c.moved) << c.dx << ", " << c.dy;
    EXPECT_DOUBLE_EQ(r.left, c.end.left);
    EXPECT_DOUBLE_EQ(r.top, c.end.top);
    EXPECT_DOUBLE_EQ(r.right, c.end.right);
    EXPECT_DOUBLE_EQ(r.bottom, c.end.bottom);
  }
}

// A corner that crosses on one axis becomes the neighbouring corner, and one that crosses on both
// becomes the opposite corner. Handle 3 starts at (200, 100); with dx -150 its x becomes 50, past
// the left edge at 100, so the rectangle now spans 50 to 100 and the dragged point is its top-left
// corner, handle 1.
TEST(AuxRects, ResizesMirrorTheHandleWhenAnEdgePassesItsOpposite) {
  const AuxRect start{100, 100, 200, 200};
  const struct {
    const char* what;
    int handle;
    // An edge handle uses just the delta across its edge: handle 2 ignores dx 50 and moves the top
    // by -20.
    double dx, dy;
    // The handle the dragged point belongs to after the step. A drag that goes on with the old
    // number after a crossing would pull the wrong edge. Landing exactly on the opposite edge is
    // no crossing: the width is 0 and the handle stays.
    int now;
    AuxRect end;
  } cases[] = {
      {"each corner and edge", 1, -10, -20, 1, {90, 80, 200, 200}},
      {"", 2, 50, -20, 2, {100, 80, 200, 200}},
      {"", 3, 10, -20, 3, {100, 80, 210, 200}},
      {"", 4, 10, 50, 4, {100, 100, 210, 200}},
      {"", 5, 10, 20, 5, {100, 100, 210, 220}},
      {"", 6, 50, 20, 6, {100, 100, 200, 220}},
      {"", 7, -10, 20, 7, {90, 100, 200, 220}},
      {"", 8, -10, 50, 8, {90, 100, 200, 200}},
      {"top-left past bottom-right", 1, 150, 150, 5, {200, 200, 250, 250}},
      {"bottom-right past top-left", 5, -150, -150, 1, {50, 50, 100, 100}},
      {"top-right across only sideways", 3, -150, 0, 1, {50, 100, 100, 200}},
      {"top-right across only down", 3, 0, 150, 5, {100, 200, 200, 250}},
      {"bottom-left across only up", 7, 0, -150, 1, {100, 50, 200, 100}},
      {"bottom-left across only sideways", 7, 150, 0, 5, {200, 100, 250, 200}},
      {"top edge past the bottom", 2, 0, 150, 6, {100, 200, 200, 250}},
      {"bottom edge past the top", 6, 0, -150, 2, {100, 50, 200, 100}},
      {"left edge past the right", 8, 150, 0, 4, {200, 100, 250, 200}},
      {"right edge past the left", 4, -150, 0, 8, {50, 100, 100, 200}},
      {"an edge onto its opposite: no width", 4, -100, 0, 4, {100, 100, 100, 200}},
      {"an edge onto its opposite: no height", 2, 0, 100, 2, {100, 200, 200, 200}},
      {"beyond the image: clamped", 5, 5000, 5000, 5, {100, 100, 1000, 800}},
      {"before the image: clamped", 1, -5000, -5000, 1, {0, 0, 200, 200}},
      {"past the opposite and the border", 8, 5000, 0, 4, {200, 100, 1000, 200}},
  };
  // Clamping and crossing combine in the last row: handle 8 goes from x 100 to 5100, is held at
  // 1000 and has passed the right edge at 200, which leaves 200 to 1000 and handle 4.
  for (const auto& c : cases) {
    AuxRect r = start;
    EXPECT_EQ(ResizeRect(r, c.dx, c.dy, c.handle, 1000, 800), c.now) << c.what << " " << c.handle;
    EXPECT_DOUBLE_EQ(r.left, c.end.left) << c.what << " " << c.handle;
    EXPECT_DOUBLE_EQ(r.top, c.end.top) << c.what << " " << c.handle;
    EXPECT_DOUBLE_EQ(r.right, c.end.right) << c.what << " " << c.handle;
    EXPECT_DOUBLE_EQ(r.bottom, c.end.bottom) << c.what << " " << c.handle;
    // Edges stay in order after a crossing; equality is allowed for a rectangle of no width or
    // height.
    EXPECT_LE(r.left, r.right);
    EXPECT_LE(r.top, r.bottom);
  }
  AuxRect r = start;
  EXPECT_EQ(ResizeRect(r, 10, 10, 0, 1000, 800), 0) << "handle 0 moves, it does not resize";
  EXPECT_DOUBLE_EQ(r.left, 100);
}

// A flip measures from the far border and swaps the two edges, which keeps left below right: with
// width 1000, camera left 10 and right 110 are shown as 1000 - 110 = 890 and 1000 - 10 = 990.
TEST(AuxRects, FlipsBetweenCameraAndDisplay) {
  const BrisomatcamRect camera{10, 20, 110, 220};
  const struct {
    bool h, v;
    AuxRect shown;
  } cases[] = {
      {false, false, {10, 20, 110, 220}},
      {true, false, {890, 20, 990, 220}},
      {false, true, {10, 580, 110, 780}},
      {true, true, {890, 580, 990, 780}},
  };
  for (const auto& c : cases) {
    const AuxRect d = CameraToDisplay(camera, c.h, c.v, 1000, 800);
    EXPECT_DOUBLE_EQ(d.left, c.shown.left);
    EXPECT_DOUBLE_EQ(d.top, c.shown.top);
    EXPECT_DOUBLE_EQ(d.right, c.shown.right);
    EXPECT_DOUBLE_EQ(d.bottom, c.shown.bottom);
    // The same flips applied again undo themselves, so whole camera coordinates must come back
    // exactly.
    const BrisomatcamRect back = DisplayToCamera(d, c.h, c.v, 1000, 800);
    EXPECT_EQ(back.left, camera.left);
    EXPECT_EQ(back.top, camera.top);
    EXPECT_EQ(back.right, camera.right);
    EXPECT_EQ(back.bottom, camera.bottom);
  }
  // Truncated on the way to the camera; the displayed left edge is the
  // sensor's right one under a horizontal flip.
  const BrisomatcamRect t = DisplayToCamera(AuxRect{10.7, 20.2, 110.9, 220.99}, false, false, 1000, 800);
  // 10.7 becomes 10 and 220.99 becomes 220, not 221.
  EXPECT_EQ(t.left, 10);
  EXPECT_EQ(t.bottom, 220);
  // Shown left 0 and right 100 become 1000 - 100 = 900 and 1000 - 0 = 1000 on the sensor.
  const BrisomatcamRect edge = DisplayToCamera(AuxRect{0, 0, 100, 50}, true, false, 1000, 800);
  EXPECT_EQ(edge.left, 900);
  EXPECT_EQ(edge.right, 1000);
}

// The zoom comes in as a fraction and the step goes out in percent, 0 meaning there is none in
// that direction. A zoom between two steps goes to the nearest one on the wheel's side: 19 % goes
// up to 25 or down to 10. The highest step is 400, so 400 % has nothing above it, while 1000 % can
// still come down to 400.
TEST(AuxRects, WheelZoomSteps) {
  const struct {
    int n, d, delta, step;
  } cases[] = {
      {100, 100, 120, 150}, {100, 100, -120, 80}, {1000, 100, 120, 0}, {1000, 100, -120, 400},
      {1, 10, 120, 25},     {1, 10, -120, 0},     {33, 100, 120, 50},  {34, 100, -120, 33},
      {400, 100, 120, 0},   {100, 100, 0, 0},     {19, 100, 120, 25},  {19, 100, -120, 10},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WheelZoomStep(c.n, c.d, c.delta), c.step) << c.n << "/" << c.d << " " << c.delta;
}

TEST(AuxRects, CursorsByHandle) {
  // Indexed by handle, with 0 for moving the whole rectangle. Opposite handles share a cursor, as
  // 1 and 5 do, so the cursor stays right when a corner crosses over on both axes.
  const LPCWSTR want[] = {IDC_SIZEALL,  IDC_SIZENWSE, IDC_SIZENS,   IDC_SIZENESW, IDC_SIZEWE,
                          IDC_SIZENWSE, IDC_SIZENS,   IDC_SIZENESW, IDC_SIZEWE};
  // The IDC_ values are resource numbers cast to pointers, not strings, so they are compared as
  // pointers; a string comparison would read from an invalid address.
  for (int h = 0; h <= 8; ++h) EXPECT_EQ(HandleCursor(h), want[h]) << h;
  EXPECT_EQ(HandleCursor(-1), IDC_ARROW);
}

TEST(RectShow, WhenEachRectangleIsShown) {
  // The first flag says the section is present, the second that it is open. The absent one has its
  // open flag set, so a check that looked at the open flag alone would fail here.
  const SectionState open{true, true}, closed{true, false}, absent{false, true};
  // The exposure rectangle: an open exposure section and auto exposure on.
  EXPECT_TRUE(AeRectShown(open, absent, true));
  // The exposure section has two variants, and either one being open is enough.
  EXPECT_TRUE(AeRectShown(absent, open, true));
  EXPECT_FALSE(AeRectShown(open, absent, false)) << "auto exposure off hides it";
  EXPECT_FALSE(AeRectShown(closed, absent, true));
  EXPECT_FALSE(AeRectShown(absent, absent, true));
  // White balance by the mode's section.
  EXPECT_TRUE(WbRectShown(true, open, closed));
  EXPECT_FALSE(WbRectShown(true, closed, open));
  EXPECT_TRUE(WbRectShown(false, closed, open));
  EXPECT_FALSE(WbRectShown(false, open, absent));
  // Black balance: after a start by the camera's kind, after a toggle either.
  EXPECT_TRUE(BbRectShownFor(false, open, closed));
  EXPECT_FALSE(BbRectShownFor(true, open, closed));
  EXPECT_TRUE(BbRectShownFor(true, closed, open));
  for (bool rgb : {false, true}) {
    (void)rgb;  // the white-balance mode plays no part
    // This form takes no selector, so either section being open shows the rectangle.
    EXPECT_TRUE(BbRectShown(open, absent));
    EXPECT_TRUE(BbRectShown(absent, open));
    EXPECT_FALSE(BbRectShown(closed, absent));
  }
}

// A section that does not apply still needs a row marked not present. A missing row fails the
// test, so that it can't pass for an absent section.
bool Present(const std::vector<SectionChoice>& rows, const wchar_t* idd) {
  const auto it =
      std::find_if(rows.begin(), rows.end(), [&](const SectionChoice& r) { return std::wstring(r.idd) == idd; });
  EXPECT_NE(it, rows.end()) << std::string(idd, idd + wcslen(idd));
  // EXPECT_NE lets the test go on after a failure, so the end iterator must be ruled out before it
  // is dereferenced.
  return it != rows.end() && it->present;
}

// Bits 33 and 32 decide before any counting: both rows also carry bits 31 and 30, which alone give
// 3. The camera's device formats come next: bits 31 and 12 alone give 1, but one device format
// that is not HDR turns that into 3.
TEST(PageChoice, FormatPageKind) {
  const struct {
    const char* what;
    // Filled by position, so the rows depend on the member order of CameraAnswers; members left
    // out take their defaults.
    CameraAnswers c;
    int kind;
  } cases[] = {
      {"bit 33: bit depth", {Bit(33) | Bit(31) | Bit(30)}, 1},
      {"bit 32: none", {Bit(32) | Bit(31) | Bit(30)}, 0},
      {"isepf", {Bit(31), false, true}, 3},
      {"two device formats", {Bit(31), false, false, 2}, 3},
      {"one HDR device format, RAW8 and another raw", {Bit(31) | Bit(12), false, false, 1, 15}, 2},
      {"one device format, not HDR", {Bit(31) | Bit(12), false, false, 1, 3}, 3},
      {"one HDR format, a non-raw flag", {Bit(31) | Bit(30), false, false, 1, 15}, 3},
      {"one flagged format", {Bit(31)}, 0},
      {"two raw formats", {Bit(31) | Bit(12)}, 1},
      {"a raw and a colour format", {Bit(31) | Bit(30)}, 3},
      {"three raw formats", {Bit(31) | Bit(12) | Bit(13)}, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPageKind(c.c), c.kind) << c.what;
}

TEST(PageChoice, SectionsOfACamera) {
  // At most one gain section is present, chosen in the order HML, HDR, CG: the first row supports
  // all three and gets HML alone.
  const struct {
    bool hml, hdr, cg, wantHml, wantHdr, wantCg;
  } gain[] = {
      {true, true, true, true, false, false},
      {false, true, true, false, true, false},
      {false, false, true, false, false, true},
      {false, false, false, false, false, false},
  };
  for (const auto& g : gain) {
    std::vector<SectionChoice> rows;
    ChooseGainSections(g.hml, g.hdr, g.cg, rows);
    EXPECT_EQ(Present(rows, kIddCgHml), g.wantHml);
    EXPECT_EQ(Present(rows, kIddCgHdr), g.wantHdr);
    EXPECT_EQ(Present(rows, kIddCg), g.wantCg);
    for (const SectionChoice& r : rows) EXPECT_TRUE(r.stored);
  }
  CameraAnswers colour;
  colour.flags = Bit(31) | Bit(16) | Bit(5) | Bit(35);
  colour.supportsGain = true;
  colour.denoise = true;
  std::vector<SectionChoice> rows = ChoosePages(colour);
  EXPECT_TRUE(Present(rows, kIddExposure));
  EXPECT_FALSE(Present(rows, kIddExposureGh));
  EXPECT_TRUE(Present(rows, kIddSpeed));
  EXPECT_FALSE(Present(rows, kIddPrecise));
  EXPECT_TRUE(Present(rows, kIddCool));
  EXPECT_FALSE(Present(rows, kIddHeat));
  EXPECT_TRUE(Present(rows, kIddCgHdr));
  EXPECT_TRUE(Present(rows, kIddSample));
  EXPECT_TRUE(Present(rows, kIddNr));
  EXPECT_FALSE(Present(rows, kIddCds));
  EXPECT_TRUE(Present(rows, kIddMode));
  EXPECT_TRUE(Present(rows, kIddTempTint)) << "temperature and tint unless RGB white balance";
  EXPECT_FALSE(Present(rows, kIddWbRgb));
  EXPECT_TRUE(Present(rows, kIddBbRgb));
  EXPECT_FALSE(Present(rows, kIddBbMono));
  // This one answer swaps the two white-balance sections; the camera's flags stay as they were.
  colour.rgbWhiteBalance = true;
  rows = ChoosePages(colour);
  EXPECT_TRUE(Present(rows, kIddWbRgb));
  EXPECT_FALSE(Present(rows, kIddTempTint));

  CameraAnswers mono;
  // Everything else keeps its default. Without colour neither white-balance section is present,
  // and the black balance takes its mono variant.
  mono.flags = Bit(4) | Bit(38) | Bit(39);
  rows = ChoosePages(mono);
  EXPECT_FALSE(Present(rows, kIddExposure)) << "no gain: the other variant";
  EXPECT_TRUE(Present(rows, kIddExposureGh));
  EXPECT_FALSE(Present(rows, kIddSpeed));
  EXPECT_TRUE(Present(rows, kIddPrecise));
  EXPECT_TRUE(Present(rows, kIddHeat));
  EXPECT_FALSE(Present(rows, kIddMode));
  EXPECT_FALSE(Present(rows, kIddWbRgb));
  EXPECT_FALSE(Present(rows, kIddTempTint));
  EXPECT_FALSE(Present(rows, kIddBbRgb));
  EXPECT_TRUE(Present(rows, kIddBbMono));
  // What is stored for the next start and what is not.
  for (const SectionChoice& r : rows) {
    const std::wstring idd = r.idd;
    const bool kept =
        idd != kIddPrecise && idd != kIddWbRgb && idd != kIddTempTint && idd != kIddBbRgb && idd != kIddBbMono;
    EXPECT_EQ(r.stored, kept) << std::string(idd.begin(), idd.end());
  }
}

// The settings a previous camera left: all 1 but these.
bool StoredZero(const wchar_t* idd) {
  // Wrapped in a wstring so that == compares the text; two wchar_t pointers would be compared by
  // address.
  const std::wstring s = idd;
  return !(s == kIddExposure || s == kIddSpeed || s == kIddCgHml || s == kIddCg);
}
// Answers yes for both HDR and CG, so the order of the gain sections has to decide between them.
bool StoredColour(const wchar_t* idd) { return std::wstring(idd) != kIddCgHml; }

TEST(PageChoice, SectionsBeforeAnyCamera) {
  // Some answers are overruled. StoredColour says yes to ExposureGh and Precise too, yet they are
  // absent because Exposure and Speed are present, and CG gives way to HDR.
  std::vector<SectionChoice> rows = StoredPages(&StoredColour, false);
  EXPECT_TRUE(Present(rows, kIddExposure));
  EXPECT_FALSE(Present(rows, kIddExposureGh));
  EXPECT_TRUE(Present(rows, kIddMode));
  EXPECT_TRUE(Present(rows, kIddTempTint)) << "a colour camera last: the colour pages";
  EXPECT_FALSE(Present(rows, kIddWbRgb));
  EXPECT_TRUE(Present(rows, kIddBbRgb));
  EXPECT_FALSE(Present(rows, kIddBbMono));
  EXPECT_FALSE(Present(rows, kIddPrecise));
  EXPECT_FALSE(Present(rows, kIddCgHml));
  EXPECT_TRUE(Present(rows, kIddCgHdr));
  EXPECT_FALSE(Present(rows, kIddCg));
  rows = StoredPages(&StoredZero, false);
  EXPECT_FALSE(Present(rows, kIddExposure));
  EXPECT_TRUE(Present(rows, kIddExposureGh));
  EXPECT_TRUE(Present(rows, kIddPrecise));
  EXPECT_FALSE(Present(rows, kIddSpeed));
  EXPECT_TRUE(Present(rows, kIddCgHdr));
  for (const SectionChoice& r : rows) {
    const std::wstring idd = r.idd;
    // Before a camera is there, just the three gain sections are marked as stored, unlike the rows
    // ChoosePages gives for a real camera.
    EXPECT_EQ(r.stored, idd == kIddCgHml || idd == kIddCgHdr || idd == kIddCg);
  }
}

// The time is tmax x (p / high)^3 with high = tmax / 1000, at least 1. The low end is the first
// position whose time reaches tmin: for 100 to 1000000 us, 46 gives 97 us and 47 gives 103, so it
// is 47. The last row needs unsigned arithmetic, as 4000000000 doesn't fit a signed 32-bit
// integer.
TEST(ExposureScale, CubicSliderBothWays) {
  const struct {
    uint32_t tmin, tmax, low, high;
  } ends[] = {
      {100, 1000000, 47, 1000},
      {100, 15000000, 283, 15000},
      {10, 500, 1, 1},
      {1000, 4000000000u, 25199, 4000000},
  };
  for (const auto& e : ends) {
    EXPECT_EQ(ExpoSliderLow(e.tmin, e.tmax), e.low) << e.tmax;
    EXPECT_EQ(ExpoSliderHigh(e.tmax), e.high) << e.tmax;
  }
  const struct {
    // Fractions are cut off: 48 gives 110.59, so 110 us. The low end gives tmin itself, so 47 is
    // 100 us and not the 103 of the formula; otherwise the shortest time could not be reached.
    uint32_t p, us;
  } positions[] = {{47, 100}, {100, 1000}, {1000, 1000000}, {500, 125000}, {48, 110}, {999, 997002}};
  for (const auto& c : positions) EXPECT_EQ(SliderToExpoTime(c.p, 47, 1000, 100, 1000000), c.us) << c.p;
  // Each position maps back onto itself through the page's slider position.
  for (uint32_t p = 47; p <= 1000; ++p) {
    const uint32_t t = SliderToExpoTime(p, 47, 1000, 100, 1000000);
    // One position of slack is needed because the times are cut to whole microseconds and the low
    // end is pinned: 100 us lies at position 46.4, not at 47.
    EXPECT_NEAR(double(winshared::ExpoTimeToSlider(t, 100, 1000000)), double(p), 1.0) << p;
  }
  // Position 1 is both ends of this slider, and the low end wins: the result is 10 and not 500.
  EXPECT_EQ(SliderToExpoTime(1, 1, 1, 10, 500), 10u) << "a maximum below 1 ms: one step, no division by 0";
}

// The text is in milliseconds, the limits and the result in microseconds: 12.3456 gives 12345. The
// fraction is dropped before the upper limit counts, so 1000.0009 still passes as 1000000 while
// 1000.002 is 1000002 and too long. 1e300 has to be refused before the conversion, since a double
// beyond the range of uint32_t converts with undefined results.
TEST(ExposureScale, TypedTimes) {
  const struct {
    const wchar_t* text;
    TypedTime result;
    uint32_t us;
  } cases[] = {
      {L"12.3456", TypedTime::kOk, 12345},
      {L"5 ", TypedTime::kInvalid, 0},
      {L"", TypedTime::kEmpty, 0},
      {L"abc", TypedTime::kInvalid, 0},
      {L"5ms", TypedTime::kInvalid, 0},
      {L"1e300", TypedTime::kOutOfRange, 0},
      {L"-5", TypedTime::kOutOfRange, 0},
      {L"0.05", TypedTime::kOutOfRange, 0},
      {L"0.1", TypedTime::kOk, 100},
      {L"1000", TypedTime::kOk, 1000000},
      {L"1000.0009", TypedTime::kOk, 1000000},
      {L"1000.002", TypedTime::kOutOfRange, 0},
      {L"nan", TypedTime::kInvalid, 0},
      {L"inf", TypedTime::kOutOfRange, 0},
  };
  for (const auto& c : cases) {
    uint32_t us = 0;
    EXPECT_EQ(ParseTypedTime(c.text, 100, 1000000, us), c.result) << std::wstring(c.text).size();
    // The output is compared just for accepted text; what a refusal leaves in it is not part of
    // the contract.
    if (c.result == TypedTime::kOk) EXPECT_EQ(us, c.us);
  }
  // Both limits are inclusive and the whole text must be the number, so an inner blank or a
  // trailing letter refuses it. The last row exceeds the 32-bit long of Windows and must be
  // refused, not wrapped into the range.
  const struct {
    const wchar_t* text;
    long lo, hi;
    bool ok;
    long value;
  } whole[] = {
      {L"10", 10, 5000, true, 10},
      {L"5000", 10, 5000, true, 5000},
      {L"5001", 10, 5000, false, 0},
      {L"9", 10, 5000, false, 0},
      {L"", 10, 5000, false, 0},
      {L"1 0", 10, 5000, false, 0},
      {L"12a", 10, 5000, false, 0},
      {L"-3", 1, 99, false, 0},
      {L"0", 1, 99, false, 0},
      {L"99", 1, 99, true, 99},
      {L"99999999999999", 1, 99, false, 0},
  };
  for (const auto& c : whole) {
    long v = 0;
    EXPECT_EQ(ParseWholeNumber(c.text, c.lo, c.hi, v), c.ok) << std::wstring(c.text).size();
    if (c.ok) EXPECT_EQ(v, c.value);
  }
}

// With auto exposure off the policy plays no part. With it on, policy 0 leaves the gain slider to
// the user, 2 the time, and 1 and 3 neither. Without gain support the gain slider stays disabled,
// and the time is disabled under auto exposure even with policy 2.
TEST(ExposureScale, EnablingByPolicy) {
  const struct {
    bool gain, on;
    int policy;
    bool time, gainSlider;
  } cases[] = {
      {true, false, 0, true, true},   {true, false, 3, true, true},   {true, true, 0, false, true},
      {true, true, 1, false, false},  {true, true, 2, true, false},   {true, true, 3, false, false},
      {false, false, 1, true, false}, {false, true, 2, false, false},
  };
  for (const auto& c : cases) {
    const ExposureEnabling e = ExposureControls(c.gain, c.on, c.policy);
    EXPECT_EQ(e.time, c.time) << c.gain << c.on << c.policy;
    EXPECT_EQ(e.gain, c.gainSlider) << c.gain << c.on << c.policy;
  }
}

}  // namespace
}  // namespace bcam::test
