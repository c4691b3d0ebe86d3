/*
 * Turns the camera's defect list into a working list in frame coordinates and repairs those pixels
 * of a frame in place. DefectFix takes the lock, gets the working list from CalDefect and passes
 * it to the repair kernel for the frame's format. CalDefect converts the entries again only when
 * the region or the list has changed. The lock is held from that lookup until the kernel is done,
 * so PL_DefectClear cannot empty the entries under a running repair.
 */
#include "pipeline/corrections/defect.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"

namespace bcam {

namespace {

struct Frame {
  int32_t left, top, w, h;
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w && y < h; }
};

// The type of a converted pixel entry is its neighbour count. Slots past that count keep their old
// values here; PruneNeighbours clears them afterwards.
void SetNeighbours(DefectEntry& e, std::initializer_list<std::pair<int32_t, int32_t>> n) {
  e.type = uint8_t(n.size());
  int j = 0;
  for (auto [dx, dy] : n) {
    e.dx[j] = int8_t(dx);
    e.dy[j] = int8_t(dy);
    ++j;
  }
}

// The neighbours of an automatic entry by its place in the frame.
void ChooseNeighbours(DefectEntry& e, const Frame& f, int32_t d) {
  // With d = 2 in a 640 x 480 frame, columns 2..637 of rows 2..477 are interior, while pixel (1,
  // 100) gets the offsets (0, -2), (2, 0) and (0, 2). Corners are tested before edges, because a
  // corner pixel would also pass an edge test and be given a neighbour outside the frame.
  const int32_t x = e.x, y = e.y, w = f.w, h = f.h;
  if (x >= d && x < w - d && y >= d && y < h - d)
    e.type = kDefectInterior;
  else if (x >= d && y < d && x >= w - d)
    SetNeighbours(e, {{-d, 0}, {0, d}});
  else if (x < d && y < d)
    SetNeighbours(e, {{d, 0}, {0, d}});
  else if (x < d && y >= h - d)
    SetNeighbours(e, {{0, -d}, {d, 0}});
  else if (y >= h - d && x >= w - d)
    SetNeighbours(e, {{-d, 0}, {0, -d}});
  else if (x < d)
    SetNeighbours(e, {{0, -d}, {d, 0}, {0, d}});
  else if (x >= w - d)
    SetNeighbours(e, {{0, -d}, {-d, 0}, {0, d}});
  else if (y < d)
    SetNeighbours(e, {{-d, 0}, {d, 0}, {0, d}});
  else
    SetNeighbours(e, {{-d, 0}, {d, 0}, {0, -d}});
}

// Keeps, in order, the listed neighbours inside the frame; false when none.
bool PruneNeighbours(DefectEntry& e, const Frame& f) {
  const int n = std::min<int>(e.type, 4);
  int kept = 0;
  for (int j = 0; j < n; ++j) {
    // Compacts in place: kept never passes j, so no offset is overwritten before it is read.
    if (!f.Inside(e.x + e.dx[j], e.y + e.dy[j])) continue;
    e.dx[kept] = e.dx[j];
    e.dy[kept] = e.dy[j];
    ++kept;
  }
  for (int j = kept; j < 4; ++j) e.dx[j] = e.dy[j] = 0;
  e.type = uint8_t(kept);
  return kept > 0;
}

// A segment along one axis: ends shifted by `shift` and clamped into
// 0..len-1, first below last; the cross coordinate shifted by `cross`
// inside 0..crossLen-1.
bool Segment(DefectEntry& e, int32_t shift, int32_t len, int32_t cross, int32_t crossLen) {
  auto clamp = [len](int32_t v) { return v < 0 ? 0 : (v > len - 1 ? len - 1 : v); };
  // A row entry from 90 to 120 in a region with left 100 and width 640 becomes 0..20. A segment
  // wholly outside clamps both ends to the same value and fails first < last, as does a single
  // pixel.
  const int32_t first = clamp(e.x - shift), last = clamp(e.y - shift);
  const int32_t at = SegmentWord(e) - cross;
  if (!(first < last) || at < 0 || at >= crossLen) return false;
  e.x = int16_t(first);
  e.y = int16_t(last);
  SetSegmentWord(e, int16_t(at));
  // The clearing comes after the word is stored and spares dx[0] and dx[1], so no part of the word
  // may live in the other slots.
  for (int j = 2; j < 4; ++j) e.dx[j] = 0;
  for (int8_t& v : e.dy) v = 0;
  return true;
}

// One camera entry in frame coordinates; false when dropped.
bool Convert(DefectEntry& e, const Frame& f, int32_t d) {
  switch (e.type) {
    case kDefectRow:
      return Segment(e, f.left, f.w, f.top, f.h);
    case kDefectColumn:
      return Segment(e, f.top, f.h, f.left, f.w);
    case kDefectAuto:
    case 1:
    case 2:
    case 3:
    case 4: {
      const int32_t x = e.x - f.left, y = e.y - f.top;
      if (!f.Inside(x, y)) return false;
      e.x = int16_t(x);
      e.y = int16_t(y);
      if (e.type == kDefectAuto) {
        ChooseNeighbours(e, f, d);
        // Frames narrower than two distances leave corner neighbours outside.
        if (e.type == kDefectInterior) return true;
      }
      // Entries of types 1..4 arrive here with the camera's own offsets and lose those that leave
      // the frame. With none left there is nothing to repair from, so the entry is dropped.
      return PruneNeighbours(e, f);
    }
    default:
      return false;
  }
}

bool DefectOn(PlSettings& s) {
  return Settings().EnableDefect != 0 &&
         (std::atomic_ref<uint32_t>(s.flags).load(std::memory_order_relaxed) & kPlFlagDefect) != 0;
}

}  // namespace

DefectWorkList* CalDefect(DefectWorkList& work, const DefectList& list, int32_t width, int32_t height,
                          const PlRect* region, int32_t d) {
  const int32_t cache[4] = {region ? region->left : 0, region ? region->top : 0, region ? region->right : width,
                            region ? region->bottom : height};
  // The list is recognised by its address and count, not its contents: entries changed in place
  // are picked up only after PL_DefectClear or a change of region.
  if (work.made && std::equal(cache, cache + 4, work.region) && work.source == list.entries &&
      work.sourceCount == list.count)
    return &work;
  std::copy(cache, cache + 4, work.region);
  BCAM_LOG_DEBUG("CalDefect", "cnt = %d, res = %hu, idx = %hu, raw = %d, roi = [%d, %d, %d, %d]", list.count,
                 list.resolution, list.index, list.raw ? 1 : 0, cache[0], cache[1], cache[2], cache[3]);
  const size_t count = list.count > 0 && list.entries ? size_t(list.count) : 0;
  try {
    work.entries.assign(count, DefectEntry{});
  } catch (const std::bad_alloc&) {
    // The region was already overwritten above, so the whole list is reset rather than left with
    // old entries under the new region.
    BCAM_LOG_ERROR("CalDefect", "out of memory, %d", list.count);
    work = DefectWorkList{};
    return nullptr;
  }
  work.made = true;
  work.source = list.entries;
  work.sourceCount = list.count;
  work.count = 0;
  const Frame f{cache[0], cache[1], cache[2] - cache[0], cache[3] - cache[1]};
  // An empty region yields a list with no entries, and Segment never sees a length below 1, which
  // its clamp could not handle. The count never outgrows the array, which has one slot per source
  // entry.
  for (size_t i = 0; i < count && f.w > 0 && f.h > 0; ++i) {
    DefectEntry e = list.entries[i];
    if (Convert(e, f, d)) work.entries[size_t(work.count++)] = e;
  }
  BCAM_LOG_DEBUG("CalDefect", "ok, %d", work.count);
  return &work;
}

template <class T>
void DefectFix(Pipeline<T>& p, const DefectList* list, uint32_t width, uint32_t height, T* frame,
               const PlRect* region) {
  if (list == nullptr || frame == nullptr || !DefectOn(p.settings)) return;
  if (list->index >= kDefectListsPerSet) {
    BCAM_LOG_ERROR("DefectFix", "bad index, %hu", list->index);
    return;
  }
  const uint8_t format = p.pixelFormat;
  const bool raw = format <= 4 || (format >= 12 && format <= 19) || format == 9 || format == 10;
  const bool yuv = format == 6 || format == 11;
  const bool rgb = format == 8;
  if (!raw && (sizeof(T) != 1 || (!yuv && !rgb))) return;
  const int32_t d = raw && !p.Mono() ? 2 : 1;
  std::lock_guard<std::mutex> lock(p.defectLists.mutex);
  DefectWorkList* work =
      CalDefect(p.defectLists.lists[list->raw ? 1 : 0][list->index], *list, int32_t(width), int32_t(height), region, d);
  if (work == nullptr || work->count == 0) return;
  // A region of 100..740 by 50..530 gives 640 x 480, the space the entries were converted into,
  // whatever width and height say.
  const int32_t w = work->region[2] - work->region[0], h = work->region[3] - work->region[1];
  if (raw) {
    DefectFixRaw(work->entries.data(), work->count, w, h, frame, d);
  } else if constexpr (sizeof(T) == 1) {
    if (yuv)
      DefectFixYuv(work->entries.data(), work->count, w, h, frame);
    else
      DefectFixRgb24(work->entries.data(), work->count, w, h, frame);
  }
}

template <class T>
void PL_SetDefectEnable(Pipeline<T>* p, uint8_t on) {
  BCAM_LOG_DEBUG("PL_SetDefectEnable", "%d", int(on));
  if (p == nullptr) return;
  // The atomic operations change this one bit only, so settings that other threads change in the
  // same word are not lost.
  std::atomic_ref<uint32_t> flags(p->settings.flags);
  if (on)
    flags.fetch_or(kPlFlagDefect, std::memory_order_relaxed);
  else
    flags.fetch_and(~kPlFlagDefect, std::memory_order_relaxed);
}

template <class T>
void PL_DefectClear(Pipeline<T>* p) {
  if (LogDebugOn()) LogPrintf("%s", "PL_DefectClear");
  if (p == nullptr) return;
  std::lock_guard<std::mutex> lock(p->defectLists.mutex);
  for (auto& set : p->defectLists.lists)
    for (DefectWorkList& work : set) work = DefectWorkList{};
}

#define BCAM_PL_DEFECT(T)                                                                             \
  template void DefectFix<T>(Pipeline<T>&, const DefectList*, uint32_t, uint32_t, T*, const PlRect*); \
  template void PL_SetDefectEnable<T>(Pipeline<T>*, uint8_t);                                         \
  template void PL_DefectClear<T>(Pipeline<T>*);
BCAM_PL_DEFECT(uint8_t)
BCAM_PL_DEFECT(uint16_t)
#undef BCAM_PL_DEFECT

}  // namespace bcam
