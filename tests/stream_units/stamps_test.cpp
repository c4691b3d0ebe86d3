// Frame time and position stamps: the satellite-receiver block, the UTC
// arithmetic (checked against Python's calendar.timegm on native builds) and
// the calendar break-down of the frame log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "camera/buffers/frame_stamps.h"

namespace bcam::test {
namespace {

// A time field for 20yy-mm-dd hh:mi:ss plus sub-second parts.
void PutTime(uint8_t* f, int yy, int mm, int dd, int hh, int mi, int ss, int ms = 0, int us = 0, int ns = 0) {
  f[0] = uint8_t(yy / 10), f[1] = uint8_t(yy % 10), f[2] = uint8_t(mm / 10), f[3] = uint8_t(mm % 10);
  f[4] = uint8_t(dd / 10), f[5] = uint8_t(dd % 10), f[6] = uint8_t(hh), f[7] = uint8_t(mi), f[8] = uint8_t(ss);
  f[9] = uint8_t(ms), f[10] = uint8_t(ms >> 8), f[11] = uint8_t(us), f[12] = uint8_t(us >> 8);
  f[13] = uint8_t(ns), f[14] = uint8_t(ns >> 8);
}

void PutDigits(uint8_t* p, const char* digits) {
  for (size_t i = 0; digits[i]; ++i) p[i] = uint8_t(digits[i] - '0');
}

// 2025-01-01 00:00:00 start, 00:00:01.002003004 end, 120 deg 30 min E,
// 45 deg 15 min S, altitude ",M,7.5", 12 satellites.
struct Block {
  Block() {
    PutTime(b, 25, 1, 1, 0, 0, 0);
    PutTime(b + 15, 25, 1, 1, 0, 0, 1, 2, 3, 4);
    PutDigits(b + 30, "12");
    PutDigits(b + 32, "120");
    PutDigits(b + 35, "3000000");
    b[42] = 'E';
    PutDigits(b + 43, "45");
    PutDigits(b + 45, "1500000");
    b[52] = 'S';
    b[53] = 1;
    const uint8_t alt[6] = {',', 'M', ',', 7, '.', 5};
    std::memcpy(b + 54, alt, 6);
  }
  uint8_t b[kGpsBlockSize] = {};
};

TEST(FrameStamps, BlockFillsTimesPositionAltitudeAndSatellites) {
  Block k;
  VaskcamFrameHeader h{};
  ASSERT_TRUE(ParseGps(h, k.b));
  EXPECT_EQ(h.utcstart, 1735689600000000000ull);
  EXPECT_EQ(h.utcend, 1735689601002003004ull);
  EXPECT_EQ(h.longitude, 120500000);
  EXPECT_EQ(h.latitude, -45250000);
  EXPECT_EQ(h.altitude, 7500);
  EXPECT_EQ(h.satellite, 12);

  k.b[42] = 'W';
  k.b[52] = 'N';
  ASSERT_TRUE(ParseGps(h, k.b));
  EXPECT_EQ(h.longitude, -120500000);
  EXPECT_EQ(h.latitude, 45250000);
}

TEST(FrameStamps, NoFixKeepsThePositionAndAnUnmarkedBlockChangesNothing) {
  Block k;
  VaskcamFrameHeader h{};
  h.longitude = 1, h.latitude = 2, h.altitude = 3, h.satellite = 4;
  k.b[30] = k.b[31] = 21;
  ASSERT_TRUE(ParseGps(h, k.b));
  EXPECT_EQ(h.utcstart, 1735689600000000000ull);
  EXPECT_EQ(h.longitude, 1);
  EXPECT_EQ(h.latitude, 2);
  EXPECT_EQ(h.altitude, 3);
  EXPECT_EQ(h.satellite, 4);

  k.b[53] = 0;
  VaskcamFrameHeader untouched{};
  std::memset(&untouched, 0x5A, sizeof untouched);
  VaskcamFrameHeader before = untouched;
  EXPECT_FALSE(ParseGps(untouched, k.b));
  EXPECT_EQ(std::memcmp(&before, &untouched, sizeof before), 0);
}

TEST(FrameStamps, AltitudeFieldForms) {
  struct Case {
    uint8_t a[6];
    int32_t mm;
  };
  const Case cases[] = {
      {{',', 'M', ',', 7, '.', 5}, 7500}, {{'M', ',', '-', 7, '.', 5}, -7500}, {{'M', ',', 3, 7, '.', 5}, 37500},
      {{',', '-', 3, 7, '.', 5}, -37500}, {{',', 1, 2, 3, '.', 4}, 123400},    {{'-', 1, 2, 3, '.', 4}, -123400},
      {{1, 2, 3, 4, '.', 5}, 1234500},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAltitude(c.a), c.mm) << int(c.a[0]) << " " << int(c.a[1]);
}

TEST(FrameStamps, UtcArithmeticCarriesMonthsAndKnowsLeapYears) {
  EXPECT_EQ(UtcToSeconds(70, 0, 1, 0, 0, 0), 0);
  EXPECT_EQ(UtcToSeconds(125, 0, 1, 0, 0, 0), 1735689600);
  EXPECT_EQ(UtcToSeconds(100, 2, 1, 0, 0, 0) - UtcToSeconds(100, 1, 28, 0, 0, 0), 2 * 86400);  // 2000 leap
  EXPECT_EQ(UtcToSeconds(200, 2, 1, 0, 0, 0) - UtcToSeconds(200, 1, 28, 0, 0, 0), 86400);      // 2100 not
  EXPECT_EQ(UtcToSeconds(124, 12, 1, 0, 0, 0), UtcToSeconds(125, 0, 1, 0, 0, 0));
  EXPECT_EQ(UtcToSeconds(125, -1, 1, 0, 0, 0), UtcToSeconds(124, 11, 1, 0, 0, 0));
  EXPECT_EQ(UtcToSeconds(125, -13, 1, 0, 0, 0), UtcToSeconds(123, 11, 1, 0, 0, 0));
  EXPECT_EQ(UtcToSeconds(69, 11, 31, 23, 59, 59), -1);
}

TEST(FrameStamps, CalendarBreakDownAndLogText) {
  DateTime t{};
  ASSERT_TRUE(NsToDateTime(1735689600123456789ll, t));
  const uint16_t want[9] = {2025, 1, 1, 0, 0, 0, 123, 456, 789};
  EXPECT_EQ(std::memcmp(&t, want, sizeof want), 0);
  char text[kUtcTextSize];
  EXPECT_STREQ(FormatUtcNs(1735689600123456789ull, text, sizeof text), "20250101T00:00:00.123.456.789");

  // Round trip over a spread of instants 1970..2255.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 500; ++i) {
    int64_t s = int64_t(rng() % 9000000000ull);  // nanoseconds stay within 64 bits
    ASSERT_TRUE(NsToDateTime(s * 1000000000 + 17, t)) << s;
    EXPECT_EQ(UtcToSeconds(t.year - 1900, t.month - 1, t.day, t.hour, t.minute, t.second), s);
    EXPECT_EQ(t.nanosecond, 17);
  }
}

#if defined(BCAM_PYTHON3)
// Python's calendar.timegm on the same calendar times, months out of range
// included (normalised the same way before asking Python).
TEST(FrameStamps, UtcArithmeticAgreesWithPythonTimegm) {
  std::mt19937 rng(11);
  std::string script = "import calendar\nfor y,m,d,h,mi,s in [";
  struct In {
    int y, m, d, h, mi, s;
  };
  std::vector<In> in;
  for (int i = 0; i < 300; ++i) {
    In v{int(rng() % 300) + 60, int(rng() % 40) - 14, int(rng() % 28) + 1,
         int(rng() % 24),       int(rng() % 60),      int(rng() % 60)};
    in.push_back(v);
    int y = v.y + 1900, m = v.m;
    int carry = m >= 0 ? m / 12 : -((-m + 11) / 12);
    y += carry;
    m -= carry * 12;
    script += "(" + std::to_string(y) + "," + std::to_string(m + 1) + "," + std::to_string(v.d) + "," +
              std::to_string(v.h) + "," + std::to_string(v.mi) + "," + std::to_string(v.s) + "),";
  }
  script += "]: print(calendar.timegm((y,m,d,h,mi,s,0,0,0)))\n";
  std::string path = ::testing::TempDir() + "timegm_check.py";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(script.c_str(), f);
  std::fclose(f);
  FILE* p = popen((std::string(BCAM_PYTHON3) + " " + path).c_str(), "r");
  ASSERT_NE(p, nullptr);
  for (const In& v : in) {
    long long want = 0;
    ASSERT_EQ(std::fscanf(p, "%lld", &want), 1);
    EXPECT_EQ(UtcToSeconds(v.y, v.m, v.d, v.h, v.mi, v.s), want) << v.y << " " << v.m << " " << v.d;
  }
  EXPECT_EQ(pclose(p), 0);
}
#endif

}  // namespace
}  // namespace bcam::test
