// The shifted copies of a camera's defect tables: a device whose frames are
// offset against its sensor reports pixel offsets, and the table of a mode
// is used moved by them.
//
// The offset words come as one pair for every mode, a pair per sensor mode
// or a pair per preview resolution (each value a signed 16-bit offset); a
// list of any other length moves nothing.
#pragma once

#include <cstdint>

#include "kernels/defects/repair.h"

namespace bcam {

struct DefectOffset {
  int16_t dx = 0;
  int16_t dy = 0;
};

// The offset pair of table `table` at preview resolution `resolution` from
// `count` offset words; false when the list gives none (a length other than
// 2, 2 x modes or 2 x previews, or an index past the list).
bool PickDefectOffset(const uint16_t* words, uint32_t count, uint32_t modes, uint32_t previews, uint32_t table,
                      uint32_t resolution, DefectOffset& offset);

// `to` becomes a copy of `from` (mode, resolution, entries; the raw flag
// set) with every position moved by the offset and held inside a frame of
// width x height: pixels move in x and y; a row segment's columns move by dx
// and its row by dy, a column segment's rows by dy and its column by dx.
// The entries are allocated with new[]; false (and `to` empty) when that
// fails. `to` must be empty.
bool ShiftDefectCopy(const DefectList& from, DefectList& to, DefectOffset offset, uint32_t width, uint32_t height);

}  // namespace bcam
