/*
 * Overwrites listed defects with truncated integer averages of nearby samples. Both raw sample
 * widths share one template, whose row and column segments go through a common helper that reaches
 * the frame through an accessor; the YUV and RGB paths have their own loops and pass over
 * segments. An entry that does not fit the frame is skipped without any report, and the walk goes
 * on with the next one.
 */
#include "kernels/defects/repair.h"

#include <cstddef>

namespace bcam {
namespace {

bool Inside(int32_t x, int32_t y, int32_t w, int32_t h) { return x >= 0 && y >= 0 && x < w && y < h; }

// A segment at `line` (the segment word) along positions first..last of a
// line of `span` positions, with `lines` lines across: each sample from the
// lines D before and after, or from the one of them inside the frame.
// v(k, line) is the sample at position k of a line.
template <class T, class V>
void RepairSegment(const DefectEntry& e, int32_t lines, int32_t span, int32_t d, V v) {
  const int32_t line = SegmentWord(e);
  // A segment reaching past the line is dropped whole, not clipped; one with x greater than y
  // repairs nothing.
  if (line < 0 || line >= lines || e.x < 0 || e.y >= span) return;
  for (int32_t k = e.x; k <= e.y; ++k) {
    if (line >= d && line < lines - d)
      v(k, line) = T((uint32_t(v(k, line - d)) + v(k, line + d)) >> 1);
    else if (line >= lines - d && line >= d)
      v(k, line) = v(k, line - d);
    else if (line < d && line + d < lines)
      v(k, line) = v(k, line + d);
  }
}

template <class T>
void FixRaw(const DefectEntry* list, int32_t count, int32_t w, int32_t h, T* f, int32_t d) {
  auto at = [f, w](int32_t x, int32_t y) -> T& { return f[size_t(y) * size_t(w) + size_t(x)]; };
  for (int32_t i = 0; i < count; ++i) {
    const DefectEntry& e = list[i];
    switch (e.type) {
      case 1:
      case 2:
      case 3:
      case 4: {
        if (!Inside(e.x, e.y, w, h)) break;
        uint32_t sum = 0;
        bool ok = true;
        for (int j = 0; j < e.type; ++j) {
          const int32_t nx = e.x + e.dx[j], ny = e.y + e.dy[j];
          if (!Inside(nx, ny, w, h)) ok = false;
          // Once one neighbour is outside, ok stays false, so nothing more is read and the sample
          // keeps its value.
          if (ok) sum += at(nx, ny);
        }
        // The case labels keep the divisor in 1..4; neighbours 10, 10 and 12 give 32 / 3 = 10.
        if (ok) at(e.x, e.y) = T(sum / e.type);
        break;
      }
      case kDefectInterior:
        // The margin d on all four sides keeps the fixed neighbours inside; dx and dy are not read
        // for this type.
        if (e.x < d || e.y < d || e.x >= w - d || e.y >= h - d) break;
        at(e.x, e.y) = T((uint32_t(at(e.x, e.y - d)) + at(e.x, e.y + d) + at(e.x - d, e.y) + at(e.x + d, e.y)) >> 2);
        break;
      case kDefectRow:
        // Row r: each column k from the rows D above and below.
        RepairSegment<T>(e, h, w, d, [&](int32_t k, int32_t r) -> T& { return at(k, r); });
        break;
      // The helper's line is now a column, so the frame's width and height swap roles and the
      // accessor swaps its arguments.
      case kDefectColumn:
        // Column c: each row k from the columns D left and right.
        RepairSegment<T>(e, w, h, d, [&](int32_t k, int32_t c) -> T& { return at(c, k); });
        break;
      default:
        break;
    }
  }
}

}  // namespace

void DefectFixRaw(const DefectEntry* list, int32_t count, int32_t w, int32_t h, uint8_t* frame, int32_t d) {
  FixRaw(list, count, w, h, frame, d);
}
void DefectFixRaw(const DefectEntry* list, int32_t count, int32_t w, int32_t h, uint16_t* frame, int32_t d) {
  FixRaw(list, count, w, h, frame, d);
}

void DefectFixYuv(const DefectEntry* list, int32_t count, int32_t w, int32_t h, uint8_t* frame) {
  const size_t row = size_t(w) * 2;
  for (int32_t i = 0; i < count; ++i) {
    const DefectEntry& e = list[i];
    if (e.type != kDefectInterior || e.x < 1 || e.y < 1 || e.x >= w - 1 || e.y >= h - 1) continue;
    uint8_t* p = frame + size_t(e.y) * row + size_t(e.x) * 2;
    // The row size is unsigned, so it is made signed before it is negated to step up one row.
    const uint32_t vertical = uint32_t(p[-ptrdiff_t(row)]) + p[row];
    *p = (e.x & 1) ? uint8_t(vertical >> 1) : uint8_t((vertical + p[-2] + p[2]) >> 2);
  }
}

void DefectFixRgb24(const DefectEntry* list, int32_t count, int32_t w, int32_t h, uint8_t* frame) {
  const size_t row = size_t(w) * 3;
  auto px = [frame, row](int32_t x, int32_t y) { return frame + size_t(y) * row + size_t(x) * 3; };
  for (int32_t i = 0; i < count; ++i) {
    const DefectEntry& e = list[i];
    if (!Inside(e.x, e.y, w, h)) continue;
    uint8_t* p = px(e.x, e.y);
    if (e.type == kDefectInterior) {
      if (e.x < 1 || e.y < 1 || e.x >= w - 1 || e.y >= h - 1) continue;
      for (int c = 0; c < 3; ++c)
        p[c] = uint8_t(
            (uint32_t(px(e.x, e.y - 1)[c]) + px(e.x, e.y + 1)[c] + px(e.x - 1, e.y)[c] + px(e.x + 1, e.y)[c]) >> 2);
    } else if (e.type >= 1 && e.type <= 4) {
      // Every neighbour is checked before the first channel is written, so a pixel is never left
      // partly repaired.
      bool ok = true;
      for (int j = 0; j < e.type; ++j) ok = ok && Inside(e.x + e.dx[j], e.y + e.dy[j], w, h);
      if (!ok) continue;
      for (int c = 0; c < 3; ++c) {
        uint32_t sum = 0;
        for (int j = 0; j < e.type; ++j) sum += px(e.x + e.dx[j], e.y + e.dy[j])[c];
        p[c] = uint8_t(sum / e.type);
      }
    }
  }
}

}  // namespace bcam
