// Temperature and tint against gains: the neutral point, the clamps, the
// round trip and the answers beyond the range, also through the exports.
#include <gtest/gtest.h>

#include <cstdlib>

#include "brisomatcam.h"
#include "pipeline/colour/temp_tint.h"

namespace bcam::test {
namespace {

TEST(TempTintConversion, NeutralPointIsExactAndOnlyThere) {
  int32_t g[3] = {};
  EXPECT_EQ(TempTint2Gain(6503, 1000, g), 256);
  EXPECT_EQ(g[0], 256);
  EXPECT_EQ(g[1], 256);
  EXPECT_EQ(g[2], 256);
  // One off the neutral tint evaluates the locus.
  EXPECT_EQ(TempTint2Gain(6503, 999, g), g[1]);
  EXPECT_EQ(g[1], 255);
  const int32_t equal[3] = {300, 300, 300};
  int32_t t = 0, n = 0;
  EXPECT_TRUE(Gain2TempTint(equal, &t, &n));
  EXPECT_EQ(t, 6503);
  EXPECT_EQ(n, 1000);
}

TEST(TempTintConversion, OutOfRangeInputsAreClamped) {
  struct {
    int32_t t, n, asT, asN;
  } cases[] = {{1000, 1000, 2000, 1000},
               {20000, 1000, 15000, 1000},
               {5000, 3000, 5000, 2500},
               {5000, 10, 5000, 200},
               {6503, 3000, 6503, 2500}};
  for (const auto& c : cases) {
    int32_t got[3], want[3];
    TempTint2Gain(c.t, c.n, got);
    TempTint2Gain(c.asT, c.asN, want);
    EXPECT_EQ(std::vector<int32_t>(got, got + 3), std::vector<int32_t>(want, want + 3)) << c.t << ", " << c.n;
  }
}

// Back from the gains within the bisection's 10 K where one unit of gain is
// finer than that (up to 7000 K); above, the whole-number gains are the
// limit: the temperature found gives the same gains again, within one unit.
TEST(TempTintConversion, RoundTrip) {
  for (int32_t t = 2000; t <= 15000; t += 125) {
    for (int32_t n : {500, 1000, 2000}) {
      int32_t g[3];
      TempTint2Gain(t, n, g);
      int32_t back = 0, tint = 0;
      ASSERT_TRUE(Gain2TempTint(g, &back, &tint)) << t << ", " << n;
      EXPECT_LE(std::abs(tint - n), n / 100 + 3) << t << ", " << n;
      int32_t again[3];
      TempTint2Gain(back, n, again);
      bool sameGains = true;
      for (int c = 0; c < 3; ++c) sameGains = sameGains && std::abs(again[c] - g[c]) <= 1;
      EXPECT_TRUE(std::abs(back - t) <= 10 || (t > 7000 && sameGains)) << t << ", " << n << ": " << back;
    }
  }
}

TEST(TempTintConversion, BeyondTheRangeAnswersInvalidAndStillWrites) {
  // Bluer than 15000 K, and redder than 2000 K.
  const int gains[2][3] = {{620, 430, 256}, {256, 1000, 14000}};
  for (const auto& g : gains) {
    int t = -1, n = -1;
    EXPECT_EQ(Brisomatcam_Gain2TempTint(g, &t, &n), BRISOMATCAM_E_INVALIDARG);
    EXPECT_TRUE((t > 14980 && t <= 15000) || (t >= 2000 && t < 2010)) << t;
    EXPECT_GT(n, 0);
  }
  int g[3];
  Brisomatcam_TempTint2Gain(5000, 1000, g);
  int t = 0, n = 0;
  EXPECT_EQ(Brisomatcam_Gain2TempTint(g, &t, &n), BRISOMATCAM_S_OK);
  EXPECT_LE(std::abs(t - 5000), 10);
  // A zero gain sends the bisection to an end; the range test refuses it.
  const int zero[3] = {0, 256, 256};
  EXPECT_EQ(Brisomatcam_Gain2TempTint(zero, &t, &n), BRISOMATCAM_E_INVALIDARG);
}

}  // namespace
}  // namespace bcam::test
