// Static defect lists: the working list of a frame or region, the repair
// arithmetic on raw, YUV and RGB frames, and random lists and regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "correction_fixture.h"
#include "pipeline/corrections/defect.h"

namespace bcam::test {
namespace {

// Checks static defect repair in two stages: CalDefect turns a camera's list into a working list
// for one frame or region, and the DefectFix functions then repair the pixels in place, in list
// order. An entry of type 0 gets its neighbours from CalDefect, types 1 to 4 carry that many
// explicit ones, type 5 uses the neighbours on all four sides, and types 6 and 7 are row and
// column segments. The small helpers build entries and print them as text for comparison. The last
// test feeds random lists and regions through the whole path and checks that nothing leaves the
// frame.
DefectEntry Entry(int16_t x, int16_t y, uint8_t type, std::vector<std::pair<int8_t, int8_t>> n = {}) {
  DefectEntry e{};
  e.x = x;
  e.y = y;
  e.type = type;
  // An entry has room for four neighbours; further ones are dropped, and unused places stay zero.
  for (size_t j = 0; j < n.size() && j < 4; ++j) {
    e.dx[j] = n[j].first;
    e.dy[j] = n[j].second;
  }
  return e;
}
// A segment reuses x and y as its first and last position along the line, and keeps the row or
// column number in the segment word. That word is set last because Entry builds the whole record
// anew.
DefectEntry SegmentEntry(uint8_t type, int16_t first, int16_t last, int16_t at) {
  DefectEntry e = Entry(first, last, type);
  SetSegmentWord(e, at);
  return e;
}

// The working entry as text: "type x,y: dx,dy ..." or "type first..last @ at".
std::string Text(const DefectEntry& e) {
  std::string s = std::to_string(e.type) + " ";
  if (e.type == kDefectRow || e.type == kDefectColumn)
    return s + std::to_string(e.x) + ".." + std::to_string(e.y) + " @ " + std::to_string(SegmentWord(e));
  s += std::to_string(e.x) + "," + std::to_string(e.y) + ":";
  // Type 5 prints no offsets, since its neighbours follow from the distance: "5 5,5:" is a
  // complete interior entry.
  for (int j = 0; j < (e.type <= 4 ? e.type : 0); ++j)
    s += " " + std::to_string(e.dx[j]) + "," + std::to_string(e.dy[j]);
  return s;
}

struct CalCase {
  const char* what;
  DefectEntry entry;
  // The neighbour distance d is 2 for a Bayer frame, where the next sample of the same colour is
  // two pixels away, and 1 for monochrome.
  int32_t w, h, d;
  PlRect region;         // all zero: none
  const char* expected;  // "" when dropped
};

// Neighbours outside the frame are dropped and the type becomes the number left: at x = 19 of 20
// with distance 2, the right one would be 21, so three remain. Positions are made relative to the
// region and segments clamped to it. With the region {15, 4, 35, 24}, the row 10..20 at 8 becomes
// -5..5, clamped to 0..5, at 8 - 4 = 4. An entry with no neighbour left, or lying outside,
// disappears.
TEST(CalDefect, EachEntryOfTheCameraList) {
  // clang-format off
  // Frames of w x h (or the region), neighbours at distance d.
  const CalCase cases[] = {
      {"top-left corner", Entry(0, 0, 0), 20, 20, 2, {}, "2 0,0: 2,0 0,2"},
      {"left edge", Entry(1, 5, 0), 20, 40, 2, {}, "3 1,5: 0,-2 2,0 0,2"},
      {"top-right corner", Entry(19, 1, 0), 20, 20, 2, {}, "2 19,1: -2,0 0,2"},
      {"bottom-left corner", Entry(0, 19, 0), 20, 20, 2, {}, "2 0,19: 0,-2 2,0"},
      {"bottom-right corner", Entry(18, 18, 0), 20, 20, 2, {}, "2 18,18: -2,0 0,-2"},
      {"right edge", Entry(19, 8, 0), 20, 20, 2, {}, "3 19,8: 0,-2 -2,0 0,2"},
      {"top edge", Entry(8, 0, 0), 20, 20, 2, {}, "3 8,0: -2,0 2,0 0,2"},
      {"bottom edge", Entry(8, 19, 0), 20, 20, 2, {}, "3 8,19: -2,0 2,0 0,-2"},
      {"interior", Entry(5, 5, 0), 20, 20, 2, {}, "5 5,5:"},
      {"mono interior", Entry(1, 1, 0), 20, 20, 1, {}, "5 1,1:"},
      {"outside", Entry(20, 5, 0), 20, 20, 2, {}, ""},
      {"pruned to two", Entry(0, 4, 3, {{-1, 0}, {1, 0}, {0, 1}}), 20, 20, 1, {}, "2 0,4: 1,0 0,1"},
      {"no neighbour left", Entry(0, 0, 1, {{-1, 0}}), 20, 20, 1, {}, ""},
      {"explicit kept", Entry(3, 3, 4, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}), 20, 20, 1, {}, "4 3,3: -1,0 1,0 0,-1 0,1"},
      {"type 5", Entry(5, 5, 5), 20, 20, 2, {}, ""},
      {"type 8", Entry(5, 5, 8), 20, 20, 2, {}, ""},
      {"row reversed", SegmentEntry(6, 10, 5, 3), 40, 20, 2, {}, ""},
      {"row in a region", SegmentEntry(6, 10, 20, 8), 40, 40, 2, {15, 4, 35, 24}, "6 0..5 @ 4"},
      {"row clamped", SegmentEntry(6, -4, 90, 2), 40, 20, 2, {}, "6 0..39 @ 2"},
      {"row above the region", SegmentEntry(6, 1, 9, 2), 40, 40, 2, {0, 4, 20, 24}, ""},
      {"column in a region", SegmentEntry(7, 0, 30, 17), 40, 40, 2, {15, 4, 35, 24}, "7 0..19 @ 2"},
      {"column outside", SegmentEntry(7, 0, 30, 40), 40, 40, 2, {}, ""},
      {"shifted by the region", Entry(20, 14, 0), 40, 40, 2, {15, 4, 35, 24}, "5 5,10:"},
      {"narrow frame", Entry(0, 0, 0), 2, 2, 2, {}, ""},
  };
  // clang-format on
  for (const CalCase& c : cases) {
    DefectEntry entry = c.entry;
    DefectList list;
    list.count = 1;
    list.entries = &entry;
    // New for each case, so no cached result carries over from the one before.
    DefectWorkList work;
    // A region may start at 0, as in "row above the region", but its right edge cannot be 0, so
    // that edge tells whether one is given.
    const bool hasRegion = c.region.right != 0;
    DefectWorkList* out = CalDefect(work, list, c.w, c.h, hasRegion ? &c.region : nullptr, c.d);
    ASSERT_EQ(out, &work) << c.what;
    // A dropped entry leaves an empty working list, not a null one; the pointer was checked above.
    if (*c.expected == 0) {
      EXPECT_EQ(work.count, 0) << c.what;
    } else {
      ASSERT_EQ(work.count, 1) << c.what;
      // The order of the neighbours is compared too, although it makes no difference to an
      // average.
      EXPECT_EQ(Text(work.entries[0]), c.expected) << c.what;
    }
  }
}

TEST(CalDefect, TheWorkingListIsCachedPerRegionAndRemadeFromTheUnchangedList) {
  std::vector<DefectEntry> entries{Entry(20, 14, 0), SegmentEntry(6, 10, 20, 8), Entry(3, 3, 0)};
  const std::vector<DefectEntry> original = entries;
  DefectList list;
  list.count = int32_t(entries.size());
  list.entries = entries.data();
  DefectWorkList work;
  const PlRect a{15, 4, 35, 24}, b{0, 0, 30, 30};
  CalDefect(work, list, 40, 40, &a, 2);
  // Copied up to count, not to the end of the vector, because count says how many entries are
  // valid.
  const std::vector<DefectEntry> first(work.entries.begin(), work.entries.begin() + work.count);
  // Region a leaves out the pixel (3, 3), which lies left of and above it; region b holds all
  // three entries.
  ASSERT_EQ(work.count, 2);
  // The altered type serves as a marker: it survives a call that returns the cache and is lost
  // when the list is made again.
  work.entries[0].type = 1;  // a cached list is returned as it is
  CalDefect(work, list, 40, 40, &a, 2);
  EXPECT_EQ(work.entries[0].type, 1);
  CalDefect(work, list, 40, 40, &b, 2);
  EXPECT_EQ(work.count, 3);
  // Only the last region is remembered, so going back to a rebuilds the list from the camera's
  // entries, and the marker is gone.
  CalDefect(work, list, 40, 40, &a, 2);
  ASSERT_EQ(work.count, 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Text(work.entries[size_t(i)]), Text(first[size_t(i)]));
  // Each rebuild starts from these entries, so shifting them in place would shift them again at
  // the next region.
  EXPECT_EQ(0, std::memcmp(entries.data(), original.data(), entries.size() * sizeof(DefectEntry)));

  // A longer list of the camera makes the working list again, with room for it.
  entries.push_back(Entry(25, 10, 0));
  // push_back may move the vector's storage, so the pointer has to be taken again.
  list.entries = entries.data();
  list.count = int32_t(entries.size());
  CalDefect(work, list, 40, 40, &a, 2);
  // The region is the same as before, so the changed count is what forces the rebuild. The new
  // pixel (25, 10) becomes (10, 6) in the region.
  EXPECT_EQ(work.count, 3);
}

using Rig8 = CorrectionRig<uint8_t>;

TEST(DefectFix, RepairsOfABayerFrameInListOrder) {
  EnableDefectScope scope(3);
  Rig8 rig(false, 0, 8, 8);
  std::vector<uint8_t> frame(64, 0);
  auto at = [&](int x, int y) -> uint8_t& { return frame[size_t(y) * 8 + size_t(x)]; };
  at(4, 2) = 10;
  at(4, 6) = 20;
  at(2, 4) = 30;
  at(6, 4) = 41;
  at(4, 4) = 255;
  at(1, 0) = 7;
  at(3, 0) = 99;  // repaired first, then a neighbour of (1, 0)
  at(5, 0) = 50;
  at(3, 2) = 60;
  // The order matters: (3, 0) is averaged while (1, 0) still holds 7, giving 117 / 3 = 39, and (1,
  // 0) then copies that 39 instead of the original 99.
  std::vector<DefectEntry> entries{Entry(4, 4, 0), Entry(3, 0, 0), Entry(1, 0, 1, {{2, 0}})};
  PL_SetDefectEnable(rig.p.get(), 1);
  DefectList list;
  list.count = 3;
  list.entries = entries.data();
  DefectFix(*rig.p, &list, 8, 8, frame.data(), nullptr);
  // (10 + 20 + 30 + 41) / 4 is 25.25, cut to 25.
  EXPECT_EQ(at(4, 4), 25);
  EXPECT_EQ(at(3, 0), (7 + 50 + 60) / 3);
  EXPECT_EQ(at(1, 0), at(3, 0));

  // Off: no repair; an index of 32 is refused.
  at(4, 4) = 255;
  PL_SetDefectEnable(rig.p.get(), 0);
  DefectFix(*rig.p, &list, 8, 8, frame.data(), nullptr);
  EXPECT_EQ(at(4, 4), 255);
  PL_SetDefectEnable(rig.p.get(), 1);
  list.index = 32;
  DefectFix(*rig.p, &list, 8, 8, frame.data(), nullptr);
  EXPECT_EQ(at(4, 4), 255);
  // 31 is the highest index accepted, as the repair at the end of this test shows.
  list.index = 31;
  list.raw = 1;
  {
    // The inner scope restores the value 3 when the block ends, so the same call repairs the pixel
    // afterwards.
    EnableDefectScope off(0);
    DefectFix(*rig.p, &list, 8, 8, frame.data(), nullptr);
    EXPECT_EQ(at(4, 4), 255);
  }
  DefectFix(*rig.p, &list, 8, 8, frame.data(), nullptr);
  EXPECT_EQ(at(4, 4), 25);
}

TEST(DefectFix, SegmentsOfARawFrame) {
  std::vector<uint16_t> f(6 * 6);
  for (size_t i = 0; i < f.size(); ++i) f[i] = uint16_t(i * 10);
  // Row 2 between rows 0 and 4; row 5 from row 3; column 0 from column 2.
  const DefectEntry list[] = {SegmentEntry(6, 1, 2, 2), SegmentEntry(6, 0, 1, 5), SegmentEntry(7, 0, 1, 0)};
  // A line is averaged from the lines two before and two after it. Row 5 has no row 7 and column 0
  // no column -2, so each copies the one side it has: f[5 * 6] takes 180 from f[3 * 6].
  DefectFixRaw(list, 3, 6, 6, f.data(), 2);
  EXPECT_EQ(f[2 * 6 + 1], (10 + 250) / 2);
  EXPECT_EQ(f[2 * 6 + 2], (20 + 260) / 2);
  EXPECT_EQ(f[2 * 6 + 3], 150u);  // past the segment
  EXPECT_EQ(f[5 * 6 + 0], 180u);
  EXPECT_EQ(f[0 * 6 + 0], 20u);
  EXPECT_EQ(f[1 * 6 + 0], 80u);
}

TEST(DefectFix, YuvAndRgbFrames) {
  // Two bytes per pixel, 4 x 3: the first byte of (1, 1) and (2, 1).
  std::vector<uint8_t> yuv(4 * 3 * 2);
  for (size_t i = 0; i < yuv.size(); ++i) yuv[i] = uint8_t(i * 3);
  const std::vector<uint8_t> before = yuv;
  const DefectEntry entries[] = {Entry(1, 1, 5), Entry(2, 1, 5), Entry(2, 1, 2, {{1, 0}, {-1, 0}})};
  DefectFixYuv(entries, 3, 4, 3, yuv.data());
  // Reads the first byte of a pixel from the copy, as the repair overwrites the frame; a row is 8
  // bytes long.
  auto b = [&](int x, int y) { return before[size_t(y) * 8 + size_t(x) * 2]; };
  EXPECT_EQ(yuv[8 + 2], (b(1, 0) + b(1, 2)) >> 1);
  // The pixel to the left was repaired before.
  EXPECT_EQ(yuv[8 + 4], (b(2, 0) + b(2, 2) + yuv[8 + 2] + b(3, 1)) >> 2);
  // Bytes 10 and 12 are the first bytes of the two listed pixels. Their second bytes must stay as
  // they were, like the rest of the frame.
  for (size_t i = 0; i < yuv.size(); ++i)
    if (i != 10 && i != 12) EXPECT_EQ(yuv[i], before[i]) << i;

  // Three bytes per pixel, 3 x 3: each sample from the same sample around.
  std::vector<uint8_t> rgb(27);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 5);
  const std::vector<uint8_t> old = rgb;
  const DefectEntry pixel[] = {Entry(1, 1, 5), Entry(0, 0, 2, {{1, 0}, {0, 1}}), SegmentEntry(6, 0, 2, 2)};
  DefectFixRgb24(pixel, 3, 3, 3, rgb.data());
  // Each of the three samples is averaged on its own. For c = 0 the corner becomes (15 + 45) / 2 =
  // 30.
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(rgb[12 + c], (old[3 + c] + old[21 + c] + old[9 + c] + old[15 + c]) >> 2);
    EXPECT_EQ(rgb[c], (old[3 + c] + old[9 + c]) / 2);
    EXPECT_EQ(rgb[18 + c], old[18 + c]);  // segments are left
  }
}

TEST(DefectFix, YuvFormatsOfOtherPixelSizesAreLeft) {
  EnableDefectScope scope(3);
  for (uint8_t format : {5, 7}) {
    Rig8 rig(false, format, 4, 4);
    std::vector<uint8_t> frame(4 * 4 * 3, 9);
    frame[2 * 4 * 2 + 2] = 200;
    const std::vector<uint8_t> before = frame;
    DefectEntry e = Entry(1, 1, 0);
    DefectList list;
    list.count = 1;
    list.entries = &e;
    DefectFix(*rig.p, &list, 4, 4, frame.data(), nullptr);
    // Compares the whole buffer, so a write to another place than the listed pixel would show as
    // well.
    EXPECT_EQ(frame, before);
  }
}

TEST(DefectFix, RandomListsAndRegionsStayInsideTheFrame) {
  EnableDefectScope scope(3);
  // The fixed seed makes the rounds repeat with the same standard library; another one may draw
  // different numbers from the distributions.
  std::mt19937 rng(7);
  for (uint8_t format : {0, 6, 8}) {
    Rig8 rig(false, format, 64, 48);
    for (int round = 0; round < 200; ++round) {
      // The ranges go beyond what is valid on purpose: positions outside the 64 x 48 frame, types
      // above 7, and empty lists.
      std::uniform_int_distribution<int> coord(-80, 120), small(-4, 4), type(0, 9), count(0, 40);
      std::vector<DefectEntry> entries(size_t(count(rng)));
      for (DefectEntry& e : entries) {
        e = Entry(int16_t(coord(rng)), int16_t(coord(rng)), uint8_t(type(rng)));
        for (int j = 0; j < 4; ++j) {
          e.dx[j] = int8_t(small(rng));
          e.dy[j] = int8_t(small(rng));
        }
      }
      std::uniform_int_distribution<int> lo(0, 30), size(1, 34);
      PlRect region{lo(rng), lo(rng), 0, 0};
      region.right = region.left + size(rng);
      // Left is at most 30 and the width at most 34, so the right edge stays within 64 unaided.
      // The height needs the limit: 30 + 34 would pass 48. At least 18 rows are available, so the
      // region is never empty.
      region.bottom = region.top + std::min(size(rng), 48 - region.top);
      const bool useRegion = round % 3 != 0;
      // With a region, the buffer holds just that region, while DefectFix is still given the size
      // of the full frame.
      const int32_t w = useRegion ? region.right - region.left : 64, h = useRegion ? region.bottom - region.top : 48;
      const size_t bytes = size_t(w) * size_t(h) * (format == 0 ? 1 : format == 6 ? 2 : 3);
      // An exactly sized frame: AddressSanitizer sees any access beyond it.
      std::vector<uint8_t> frame(bytes, 77);
      DefectList list;
      // Runs through 0..31 again and again, so the slots are used several times with different
      // lists and regions.
      list.index = uint16_t(round % 32);
      list.count = int32_t(entries.size());
      list.entries = entries.data();
      DefectFix(*rig.p, &list, 64, 48, frame.data(), useRegion ? &region : nullptr);
      if (round % 50 == 0) PL_DefectClear(rig.p.get());
      DefectWorkList& work = rig.p->defectLists.lists[0][list.index];
      for (int32_t i = 0; i < work.count; ++i) {
        const DefectEntry& e = work.entries[size_t(i)];
        // Segment entries are left out because their x and y are a first and last position, not a
        // pixel.
        if (e.type <= 5) {
          // Compared with w and h, not 64 and 48, because working entries are relative to the
          // region.
          EXPECT_TRUE(e.x >= 0 && e.x < w && e.y >= 0 && e.y < h);
          for (int j = 0; j < (e.type <= 4 ? e.type : 0); ++j)
            EXPECT_TRUE(e.x + e.dx[j] >= 0 && e.x + e.dx[j] < w && e.y + e.dy[j] >= 0 && e.y + e.dy[j] < h);
        }
      }
    }
  }
}

}  // namespace
}  // namespace bcam::test
