// The shared multi-region geometry: the combined read-out rectangle and the
// split of a region grid into column and row spans.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/log_capture.h"
#include "roi/result_codes.h"
#include "usb/device/cam.h"

namespace bcam {
namespace {

struct CalcCase {
  const char* name;
  std::vector<CamRect> regions;
  // A unit of 0 switches off the alignment check for that value.
  uint32_t units[4];  // x offset, y offset, width, height
  HRESULT hr;
  CamRect combined;  // as left by the call (zeroed before)
  const char* line;  // the log line of the call
};

// Regions side by side add up their widths without the gap between them: 100 + 100 gives 200.
// Stacked ones add up their heights: 10 + 30 + 2 gives 42. Along the joined axis the result starts
// at 0, so lefts of 1 and 5 with widths of 3 give 0 to 6. A single region or identical ones come
// back unchanged and skip the alignment check. A grid joins along neither axis and is refused. In
// the last row 2000000000 twice exceeds a signed 32-bit value.
TEST(RoiGeometry, CombinedRectangle) {
  // clang-format off
  // Each row: regions, units, answer, combined rectangle, log line.
  const CalcCase cases[] = {
    {"side by side", {{0, 0, 100, 50}, {200, 0, 300, 50}}, {4, 2, 4, 2}, OK, {0, 0, 200, 50},
     "CalcRoiN: ok, real = [0, 0, 200, 50]"},
    {"overlapping", {{0, 0, 100, 50}, {52, 0, 152, 50}}, {4, 2, 4, 2}, BAD, {}, "CalcRoiN: overlap"},
    {"misaligned left", {{6, 0, 106, 50}, {200, 0, 300, 50}}, {4, 1, 4, 1}, BAD, {}, "CalcRoiN: divide, 4, 4"},
    {"misaligned width", {{0, 0, 100, 50}, {200, 0, 302, 50}}, {2, 1, 4, 1}, BAD, {}, "CalcRoiN: divide, 2, 4"},
    {"stacked", {{8, 0, 72, 10}, {8, 20, 72, 50}, {8, 60, 72, 62}}, {4, 2, 4, 2}, OK, {8, 0, 72, 42},
     "CalcRoiN: ok, real = [8, 0, 72, 42]"},
    {"stacked misaligned top", {{8, 1, 72, 11}, {8, 20, 72, 50}}, {1, 2, 1, 2}, BAD, {}, "CalcRoiN: divide, 2, 2"},
    {"stacked overlapping", {{8, 0, 72, 30}, {8, 20, 72, 50}}, {1, 1, 1, 1}, BAD, {}, "CalcRoiN: overlap"},
    {"identical", {{6, 3, 106, 53}, {6, 3, 106, 53}}, {4, 4, 4, 4}, OK, {6, 3, 106, 53},
     "CalcRoiN: ok, real = [6, 3, 106, 53]"},
    {"grid", {{0, 0, 10, 10}, {20, 0, 30, 10}, {0, 20, 10, 30}, {20, 20, 30, 30}}, {1, 1, 1, 1}, BAD, {},
     "CalcRoiN: overlap"},
    {"one region", {{5, 7, 9, 11}}, {4, 4, 4, 4}, OK, {5, 7, 9, 11}, "CalcRoiN: ok, real = [5, 7, 9, 11]"},
    {"units of 0 align nothing", {{1, 1, 4, 4}, {5, 1, 8, 4}}, {0, 0, 0, 0}, OK, {0, 1, 6, 4},
     "CalcRoiN: ok, real = [0, 1, 6, 4]"},
    {"empty region", {{0, 0, 10, 10}, {20, 0, 20, 10}}, {1, 1, 1, 1}, BAD, {}, "CalcRoiN: empty, 1"},
    {"inverted region", {{0, 0, 10, 10}, {30, 0, 20, 10}}, {1, 1, 1, 1}, BAD, {}, "CalcRoiN: empty, 1"},
    {"sum beyond 32 bits", {{-2000000000, 0, 0, 1}, {0, 0, 2000000000, 1}}, {1, 1, 1, 1}, BAD, {},
     "CalcRoiN: too large"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case keeps the lines of earlier cases out of the comparison.
    test::LogCapture log;
    CamRect combined{};
    EXPECT_EQ(Cam::CalcRoiN(&combined, c.regions.data(), uint32_t(c.regions.size()), c.units[0], c.units[1], c.units[2],
                            c.units[3]),
              c.hr);
    // For a refused case this expects the zeros from before the call, so no partial rectangle may
    // remain.
    EXPECT_EQ(combined, c.combined);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line});
  }
}

TEST(RoiGeometry, NoRegionsLeaveTheResultAlone) {
  CamRect combined{1, 2, 3, 4};
  // A count of 0 is accepted even with a null list, and the rectangle must keep its four values. A
  // null list with a count of 2 is an error.
  EXPECT_EQ(Cam::CalcRoiN(&combined, nullptr, 0, 4, 4, 4, 4), OK);
  EXPECT_EQ(combined, (CamRect{1, 2, 3, 4}));
  EXPECT_EQ(Cam::CalcRoiN(&combined, nullptr, 2, 4, 4, 4, 4), BAD);
  // The spans start out filled, so their being empty afterwards shows that the call clears both
  // lists even without regions.
  std::vector<CamSpan> cols{{1, 2}}, rows{{3, 4}};
  EXPECT_EQ(Cam::GenTLRoiN(nullptr, 0, cols, rows), OK);
  EXPECT_TRUE(cols.empty() && rows.empty());
}

// Both span lists stay empty when the grid is refused.
struct GridCase {
  const char* name;
  std::vector<CamRect> regions;
  HRESULT hr;
  std::vector<CamSpan> columns;
  std::vector<CamSpan> rows;
  const char* line;  // nullptr: nothing logged
};

// In the log line "row" is the number of regions in a row, so of column spans, and "col" the
// number of row spans: two rows of three log row = 3, col = 2. The regions have to be given row
// after row. Five regions with two in the first row do not divide evenly and are refused without a
// log line. Each later row has to repeat the horizontal edges of the first, and the regions within
// a row have to share top and bottom.
TEST(RoiGeometry, GridSpans) {
  // clang-format off
  // Each row: regions row after row, answer, column spans, row spans, log line.
  const GridCase cases[] = {
    {"two rows of three",
     {{0, 0, 10, 5}, {20, 0, 30, 5}, {40, 0, 50, 5}, {0, 10, 10, 15}, {20, 10, 30, 15}, {40, 10, 50, 15}},
     OK, {{0, 10}, {20, 30}, {40, 50}}, {{0, 5}, {10, 15}}, "GenTLRoiN: ok, row = 3, col = 2"},
    {"five regions, two in the first row",
     {{0, 0, 10, 5}, {20, 0, 30, 5}, {0, 10, 10, 15}, {20, 10, 30, 15}, {0, 20, 10, 25}},
     BAD, {}, {}, nullptr},
    {"one column", {{0, 0, 10, 5}, {0, 10, 10, 15}, {0, 20, 10, 25}},
     OK, {{0, 10}}, {{0, 5}, {10, 15}, {20, 25}}, "GenTLRoiN: ok, row = 1, col = 3"},
    {"one region", {{3, 4, 5, 6}}, OK, {{3, 5}}, {{4, 6}}, "GenTLRoiN: ok, row = 1, col = 1"},
    {"second row shifted", {{0, 0, 10, 5}, {20, 0, 30, 5}, {0, 10, 10, 15}, {22, 10, 32, 15}},
     BAD, {}, {}, "GenTLRoiN: row mismatch"},
    {"first row with a taller region", {{0, 0, 10, 5}, {20, 0, 30, 8}, {0, 10, 10, 15}, {20, 10, 30, 18}},
     BAD, {}, {}, "GenTLRoiN: col mismatch"},
    {"second row with a taller region", {{0, 0, 10, 5}, {20, 0, 30, 5}, {0, 10, 10, 15}, {20, 10, 30, 18}},
     BAD, {}, {}, "GenTLRoiN: col mismatch"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    // The -1 spans must be gone after every call, so a refusal may not leave old spans behind.
    std::vector<CamSpan> cols{{-1, -1}}, rows{{-1, -1}};
    EXPECT_EQ(Cam::GenTLRoiN(c.regions.data(), uint32_t(c.regions.size()), cols, rows), c.hr);
    EXPECT_EQ(cols, c.columns);
    EXPECT_EQ(rows, c.rows);
    std::vector<std::string> lines;
    // With a null line the expected list stays empty, so the comparison also proves that nothing
    // was logged.
    if (c.line) lines.push_back(c.line);
    EXPECT_EQ(log.Lines(), lines);
  }
}

}  // namespace
}  // namespace bcam
