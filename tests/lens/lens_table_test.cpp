// The lens table, its curves and the lens name export.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "brisomatcam.h"
#include "camera/lens/lens_table.h"

namespace bcam {
namespace {

TEST(LensTable, NamesByIdThroughTheExport) {
  ASSERT_NE(DllLensName(241), nullptr);
  EXPECT_STREQ(DllLensName(241), "Canon EF 50mm f/1.2L USM");
  EXPECT_STREQ(DllLensName(50), "Canon EF-S 18-200mm f/3.5-5.6 IS");
  EXPECT_STREQ(DllLensName(43718), "Canon EF 50mm f/1.4 USM");
  EXPECT_EQ(DllLensName(0), nullptr);  // the end row is no lens
  // One past a known id: the lookup has to match exactly, not settle on a neighbouring row.
  EXPECT_EQ(DllLensName(242), nullptr);
  // The size counts the end row with id 0, which leaves 24 rows besides it.
  EXPECT_EQ(LensTable().size(), 25u);
  EXPECT_EQ(LensTable().back().id, 0);
}

TEST(LensTable, CurvesOfThePrimeAndZoomLenses) {
  const LensEntry* prime = FindLens(241);
  ASSERT_NE(prime, nullptr);
  ASSERT_EQ(prime->curves.size(), 1u);
  EXPECT_EQ(prime->minDist, 45);
  EXPECT_EQ(prime->maxDist, 255);
  EXPECT_EQ(EvalFocusPoly(prime->curves[0], 45), 35);
  EXPECT_EQ(EvalFocusPoly(prime->curves[0], 255), 4129);

  struct Zoom {
    uint16_t id;
    size_t curves;
    uint16_t first, last;
  };
  for (const Zoom z : {Zoom{4146, 34, 18, 55}, Zoom{36912, 49, 18, 135}}) {
    SCOPED_TRACE(z.id);
    const LensEntry* e = FindLens(z.id);
    ASSERT_NE(e, nullptr);
    // Fatal on a mismatch, because front() and back() below need a non-empty list.
    ASSERT_EQ(e->curves.size(), z.curves);
    EXPECT_EQ(e->curves.front().focal, z.first);
    EXPECT_EQ(e->curves.back().focal, z.last);
    // Strictly ascending focal lengths, with no duplicates, make the first and last curves the
    // outer bounds for the check below.
    for (size_t i = 1; i < e->curves.size(); ++i) EXPECT_LT(e->curves[i - 1].focal, e->curves[i].focal);
    // Curves between the measured ends give positions between theirs.
    const double d = (e->minDist + e->maxDist) / 2.0;
    // Either end may give the larger position, hence the min and max below; the slack of one count
    // absorbs conversion to whole positions.
    const int32_t lo = EvalFocusPoly(e->curves.front(), d), hi = EvalFocusPoly(e->curves.back(), d);
    for (const FocusPoly& p : e->curves) {
      const int32_t v = EvalFocusPoly(p, d);
      EXPECT_GE(v, std::min(lo, hi) - 1);
      EXPECT_LE(v, std::max(lo, hi) + 1);
    }
  }
  EXPECT_EQ(FindLens(4146)->curves.front().c[6], -3048.231);
  EXPECT_EQ(FindLens(36912)->curves.back().c[0], -2.825034e-10);
  // A lens can be in the table without curves, so callers must check for an empty list before
  // taking one.
  EXPECT_TRUE(FindLens(237)->curves.empty());
}

TEST(LensTable, ApertureCodesFollowTheirLabels) {
  for (uint32_t i = 0; i < kApertureCodeCount; ++i) {
    // Eight codes make one full stop, a factor of sqrt(2) in f-number: code 24 gives sqrt(2^2) =
    // 2, code 40 gives sqrt(2^4) = 4.
    const double f = std::sqrt(std::pow(2.0, kApertureCodes[i] / 8.0 - 1));
    // The labels are the rounded f-numbers of the codes.
    EXPECT_NEAR(f, std::atof(kApertureLabels[i]), 0.06 * f) << kApertureLabels[i];
    // Ascending codes keep a higher index meaning a smaller opening.
    if (i > 0) EXPECT_LT(kApertureCodes[i - 1], kApertureCodes[i]);
  }
  EXPECT_STREQ(kApertureLabels[4], "2");
  EXPECT_EQ(kApertureCodes[4], 24);
  EXPECT_EQ(kApertureCodes[10], 40);
}

}  // namespace
}  // namespace bcam
