// Dynamic defect repair: hot and cold samples that no stored list knows,
// found in every frame by comparing each sample with its same-colour
// neighbours two pixels away.
//
// For each sample v of rows 1..h-2 and columns 1..w-2 (raster order, tested
// channels ascending) the neighbours are the samples of the same channel at
// (x + dx, y + dy), dx, dy in {-2, 0, 2} and not both 0, that lie inside the
// image. With the cold percentage t1 and the hot percentage t2 (0 switches
// that test off): a sample is cold when every neighbour is above
// v / (t1 x 0.01), hot when every neighbour is not above that bound and
// below (t2 x 0.01) x v (double precision); either way it becomes the median
// of its neighbours (the mean of the two middle ones, halved by a shift, for
// an even count), written at once, so later samples see the repaired value.
// A sample without neighbours is left as it is.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bcam {

// image: rows `stride` samples apart, pixels `step` samples apart; the first
// `channels` samples of each pixel are tested (1 or 3).
void DynamicDefect(uint8_t* image, int32_t w, int32_t h, size_t stride, unsigned step, unsigned channels, uint8_t t1,
                   uint8_t t2);
void DynamicDefect(uint16_t* image, int32_t w, int32_t h, size_t stride, unsigned step, unsigned channels, uint8_t t1,
                   uint8_t t2);

}  // namespace bcam
