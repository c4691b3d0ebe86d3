// YUV frames to 24-bit images of the RGB run: B, G, R per pixel, rows padded
// to a multiple of 4 bytes (the padding bytes are written as 0), top row
// first.
//
// Every pixel takes c1 = Y[luma] and its group's chroma bytes U and V:
//   B = c1 + U2018[U], G = c1 - V813[V] - U391[U], R = c1 + V1596[V],
// each limited to 0..255. The source is a run of width x height pixels in
// raster order, groups following each other without row padding (a group
// may begin on one row and end on the next); groups by layout:
//   VUYY    4 bytes V, U, Ya, Yb: two pixels, the first from Yb, the second
//           from Ya;
//   UYVY    4 bytes U, Y0, V, Y1: two pixels, from Y0 and Y1;
//   YUV411  6 bytes U, Y0, Y1, V, Y2, Y3: four pixels, from Y0 to Y3;
//   YUV444  3 bytes U, Y, V: one pixel.
// The source holds width x height / (pixels per group) whole groups; pixels
// of a last group that is not whole are written black. A zero or negative
// size does nothing. Source and destination must not overlap.
//
// The tables are constant from load on. The plain loops read them; with the
// vector kernels allowed (LogFlags 0x4000) and SSSE3, a vector kernel of the
// 4:2:2 layouts computes the table values in 16-bit integer arithmetic
// instead (equal for every index, checked when the library is compiled).
#pragma once

#include <cstdint>

namespace bcam {

// Entry i is the single-precision product truncated toward zero:
// y = (i - 16) x 1.164, u391 = (i - 128) x 0.391, v813 = (i - 128) x 0.813,
// v1596 = (i - 128) x 1.596, u2018 = (i - 128) x 2.018.
struct YuvTables {
  int32_t y[256];
  int32_t u391[256];
  int32_t v813[256];
  int32_t v1596[256];
  int32_t u2018[256];
};

// The luma weights of 8-bit samples, i x 0.299, i x 0.587 and i x 0.114
// truncated; the focus measure adds r299[r] + g587[g] + b114[b].
struct LumaTables {
  uint8_t r299[256];
  uint8_t g587[256];
  uint8_t b114[256];
};

extern const YuvTables kYuvTables;
extern const LumaTables kLumaTables;

void Vuyy2Rgb24(const uint8_t* source, uint8_t* destination, int width, int height);
void Uyvy2Rgb24(const uint8_t* source, uint8_t* destination, int width, int height);
void Yuv411ToRgb24(const uint8_t* source, uint8_t* destination, int width, int height);
void Yuv444ToRgb24(const uint8_t* source, uint8_t* destination, int width, int height);

}  // namespace bcam
