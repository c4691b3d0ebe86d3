// The defect area of a camera read into its mode tables: versions 2, 3 and
// 4, the coordinate rule, and every parse rule's refusal (the fixtures are
// written by make_defect_areas.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "camera/corrections/defect_area.h"
#include "support/library_copy.h"
#include "support/log_capture.h"

namespace bcam::test {
namespace {

std::string Fixture(const char* name) {
  return ReadFile(std::filesystem::path(BRISOMATCAM_SOURCE_DIR) / "tests/camera/defect_areas" /
                  (std::string(name) + ".bin"));
}

bool Read(const char* name, DefectTables& tables) {
  const std::string area = Fixture(name);
  EXPECT_FALSE(area.empty()) << name;
  return ReadDefectArea(reinterpret_cast<const uint8_t*>(area.data()), area.size(), 3, tables);
}

TEST(DefectArea, VersionsTwoToFour) {
  DefectTables t;
  ASSERT_TRUE(Read("v2", t));
  ASSERT_EQ(t.size(), 3u);
  ASSERT_EQ(t[0].size(), 1u);
  EXPECT_EQ(t[0][0].x, 259);  // 1 x 255 + 4
  EXPECT_EQ(t[0][0].y, 513);  // 2 x 255 + 3
  EXPECT_EQ(t[0][0].type, 0);
  EXPECT_TRUE(t[1].empty());
  ASSERT_EQ(t[2].size(), 2u);
  EXPECT_EQ(t[2][1].x, 30);
  EXPECT_EQ(t[2][1].y, 40);

  ASSERT_TRUE(Read("v3", t));
  ASSERT_EQ(t[1].size(), 1u);
  const DefectEntry& d = t[1][0];
  EXPECT_EQ(d.x, 7);
  EXPECT_EQ(d.y, 8);
  EXPECT_EQ(SegmentWord(d), 1);  // parameter a
  EXPECT_EQ(d.type, 2);
  EXPECT_EQ(t[0].size(), 1u);  // a detailed count of 0

  ASSERT_TRUE(Read("v4", t));
  EXPECT_EQ(t[0].size(), 1u);  // a line count of 0
  ASSERT_EQ(t[1].size(), 1u);
  EXPECT_EQ(t[1][0].type, 6);  // stored kind 0: a row segment
  EXPECT_EQ(SegmentWord(t[1][0]), 12);
  EXPECT_EQ(t[1][0].x, 3);
  EXPECT_EQ(t[1][0].y, 9);
  ASSERT_EQ(t[2].size(), 2u);
  EXPECT_EQ(t[2][1].type, 7);

  ASSERT_TRUE(Read("at-65535", t));
  EXPECT_EQ(t[0].size(), 65535u);
  ASSERT_TRUE(Read("u-32x", t));
  EXPECT_EQ(t.size(), 3u);
}

TEST(DefectArea, EveryRuleRefusesTheWholeArea) {
  struct Case {
    const char* name;
    const char* line;  // the last line, "" for none
  };
  const Case cases[] = {
      {"short-record", ""},
      {"wrong-letter", ""},
      {"bad-version", "OnReadDefectV2: bad ver, 5"},
      {"two-modes", "OnReadDefectV2: bad number, 2, 3"},
      {"corrupt", "OnReadDefectV2: decompress failed"},
      {"wrong-size", "OnReadDefectV2: bad, bzlength = 29, orglength = 30"},
      {"too-many", "OnReadDefectV2: bad defect, 1048576"},
      {"overflow", "OnReadDefectV2: bad defect, overflow"},
      {"short-data", ""},
      {"over-65535", "OnReadDefectV2: bad defect, 65536"},
      {"u-32x-plus-1", "OnReadDefectV2: bad, orglength = 131073, eepromlength = 4096"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    DefectTables t(1);
    EXPECT_FALSE(Read(c.name, t)) << c.name;
    EXPECT_TRUE(t.empty()) << c.name;
    const auto lines = log.Lines();
    if (*c.line) {
      ASSERT_FALSE(lines.empty()) << c.name;
      EXPECT_EQ(lines.back(), c.line);
    }
  }
}

TEST(DefectArea, TruncatedAreasNeverReadPastTheirEnd) {
  const std::string area = Fixture("v4");
  for (size_t n = 0; n < area.size(); ++n) {
    // A copy of exactly n bytes: AddressSanitizer sees any read beyond.
    std::vector<uint8_t> part(area.begin(), area.begin() + std::ptrdiff_t(n));
    DefectTables t;
    ReadDefectArea(part.data(), part.size(), 3, t);
  }
}

}  // namespace
}  // namespace bcam::test
