// Static defect-pixel lists and their repair kernels.
//
// A list entry names one pixel and the neighbours that replace it, or a row
// or column segment. The camera object keeps the lists read from the camera
// per sensor mode; the pipeline turns the list of the frame's mode into a
// working list in frame coordinates (CalDefect, pipeline/corrections/defect.h), and
// the kernels below repair a frame in place from a working list, entry by
// entry in list order (an entry repaired earlier serves as a neighbour of a
// later one). Working lists only hold entries whose neighbours lie inside the
// frame they were made for.
#pragma once

#include <cstdint>
#include <cstring>

namespace bcam {

// Entry types. In the camera's lists: 0 automatic, 1..4 explicit
// neighbours, 6 row segment, 7 column segment; others are dropped. In working
// lists: 1..4 the number of neighbours kept (1 copies, 2..4 average), 5 an
// interior pixel with its four same-colour neighbours, 6 and 7 segments.
enum : uint8_t {
  kDefectAuto = 0,
  kDefectInterior = 5,
  kDefectRow = 6,
  kDefectColumn = 7,
};

// One entry (14 bytes). Segments: row segments hold the first column in x,
// the last in y and the row in the segment word; column segments the first
// row in x, the last in y and the column in the segment word. The segment
// word is the signed 16-bit value in the bytes of dx[0] and dx[1].
struct DefectEntry {
  int16_t x;
  int16_t y;
  int8_t dx[4];
  int8_t dy[4];
  uint8_t type;
};
static_assert(sizeof(DefectEntry) == 14);

inline int16_t SegmentWord(const DefectEntry& e) {
  int16_t v;
  std::memcpy(&v, e.dx, sizeof v);
  return v;
}
inline void SetSegmentWord(DefectEntry& e, int16_t v) { std::memcpy(e.dx, &v, sizeof v); }

// The defect list of one sensor mode as the camera object holds it.
struct DefectList {
  uint16_t index = 0;       // 0..31: which working list serves it
  uint16_t resolution = 0;  // the resolution it was made for (logged only)
  int32_t count = 0;
  uint8_t raw = 0;                 // served by the second set of working lists
  DefectEntry* entries = nullptr;  // `count` entries, owned by the camera object
};

// Repairs of a raw frame of w x h samples (rows of exactly w samples) with
// same-colour neighbours `d` pixels away: 2 for Bayer frames, 1 for
// monochrome ones.
void DefectFixRaw(const DefectEntry* list, int32_t count, int32_t w, int32_t h, uint8_t* frame, int32_t d);
void DefectFixRaw(const DefectEntry* list, int32_t count, int32_t w, int32_t h, uint16_t* frame, int32_t d);
// Interior entries of a 2-byte-per-pixel YUV frame (rows of 2 x w bytes):
// the first byte of the pixel from the first bytes of the pixels above and
// below, and at even columns also of those to the left and right.
void DefectFixYuv(const DefectEntry* list, int32_t count, int32_t w, int32_t h, uint8_t* frame);
// Single-pixel entries of a 3-byte-per-pixel frame (rows of 3 x w bytes),
// each sample from the same sample of the neighbours; segments are left.
void DefectFixRgb24(const DefectEntry* list, int32_t count, int32_t w, int32_t h, uint8_t* frame);

}  // namespace bcam
