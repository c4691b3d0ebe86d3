// Vignetting correction: each pixel's luminance scaled by a gain that
// follows the cos^4 fall-off with its distance from the frame centre.
//
// The distance map holds, per pixel of the full frame in row order,
// trunc(sqrt((height/2 - row)^2 + (width/2 - column)^2)) with integer halves;
// the gain table has R + 1 entries, R = trunc(sqrt((width/2)^2 +
// (height/2)^2) + 0.5) with exact halves, and entry i is the gain at distance
// i: a = max(i - R x mid, 0) / R x amount, 1 / cos(a)^4 for amount >= 0,
// cos(a)^4 otherwise (an infinite gain is held at the largest double).
//
// A pixel (R, G, B) with gain e becomes, in double precision, the affine map
// of its studio-range luma scaled by e (kernels/colour/vignetting.cpp); each result
// is limited to the depth maximum m before it is truncated, and a negative
// or undefined result gives 0. Grey pixels (1 sample) take the red row of the
// map with R = G = B = the grey value. The fourth sample of a pixel is never
// touched.
#pragma once

#include <cstdint>
#include <vector>

namespace bcam {

// R of a frame.
uint32_t VignetRadius(uint32_t width, uint32_t height);

struct VignetMap {
  uint32_t width = 0, height = 0;
  std::vector<int32_t> distance;  // width x height
  std::vector<double> gain;       // R + 1
};

// Fills both tables for a width x height frame (sized here).
void BuildVignetMap(uint32_t width, uint32_t height, double amount, double mid, VignetMap& map);

// The rows [firstRow, firstRow + rows) of the frame, their first one at
// `image` (rows padded as the pipeline's images). Pixels outside the map's
// frame are left as they are.
void VignetRows8(uint8_t* image, uint32_t width, uint32_t rows, uint32_t firstRow, uint32_t channels, bool bgr,
                 const VignetMap& map);
void VignetRows16(uint16_t* image, uint32_t width, uint32_t rows, uint32_t firstRow, uint32_t channels, bool bgr,
                  uint8_t depth, const VignetMap& map);

}  // namespace bcam
