/*
 * Picks the pixel offset that applies to a defect table and makes a copy of the table moved by it.
 * The source list is only read; the copy owns a new array of entries, which whoever holds it must
 * release with delete[].
 */
#include "camera/corrections/defect_shift.h"

#include <algorithm>
#include <new>

namespace bcam {

namespace {

int16_t Clip(int32_t v, uint32_t size) {
  // Sizes are capped at 0x8000 so the last position fits an int16_t. In a width of 100, 98 + 5 is
  // held at 99; a size of 0 gives 0.
  const int32_t last = int32_t(std::min<uint32_t>(size, 0x8000u)) - 1;
  return int16_t(std::clamp(v, int32_t(0), std::max(last, int32_t(0))));
}

}  // namespace

bool PickDefectOffset(const uint16_t* words, uint32_t count, uint32_t modes, uint32_t previews, uint32_t table,
                      uint32_t resolution, DefectOffset& offset) {
  uint32_t pair;
  // With 3 modes and 6 words, table 1 takes words 2 and 3. If modes and previews are equal, the
  // table index wins.
  if (count == 2)
    pair = 0;
  else if (count == 2 * modes)
    pair = table;
  else if (count == 2 * previews)
    pair = resolution;
  else
    return false;
  if (words == nullptr || 2 * pair + 1 >= count) return false;
  offset.dx = int16_t(words[2 * pair]);
  offset.dy = int16_t(words[2 * pair + 1]);
  return true;
}

bool ShiftDefectCopy(const DefectList& from, DefectList& to, DefectOffset offset, uint32_t width, uint32_t height) {
  to = DefectList{};
  if (from.count <= 0 || from.entries == nullptr) return true;
  DefectEntry* entries = new (std::nothrow) DefectEntry[size_t(from.count)];
  if (entries == nullptr) return false;
  std::copy(from.entries, from.entries + from.count, entries);
  for (int32_t i = 0; i < from.count; ++i) {
    DefectEntry& e = entries[i];
    if (e.type == kDefectRow) {
      // For a row segment x and y are both columns, so both move by dx.
      e.x = Clip(e.x + offset.dx, width);
      e.y = Clip(e.y + offset.dx, width);
      SetSegmentWord(e, Clip(SegmentWord(e) + offset.dy, height));
    } else if (e.type == kDefectColumn) {
      e.x = Clip(e.x + offset.dy, height);
      e.y = Clip(e.y + offset.dy, height);
      SetSegmentWord(e, Clip(SegmentWord(e) + offset.dx, width));
    } else {
      e.x = Clip(e.x + offset.dx, width);
      e.y = Clip(e.y + offset.dy, height);
    }
  }
  to.index = from.index;
  to.resolution = from.resolution;
  to.count = from.count;
  to.raw = 1;
  to.entries = entries;
  return true;
}

}  // namespace bcam
