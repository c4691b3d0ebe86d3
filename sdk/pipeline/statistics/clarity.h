// The clarity factor: a focus measure, the plain variance of the luma of the
// pixels inside a rectangle of an image (rows top-down).
#pragma once

#include <cstdint>

namespace bcam {

// Variance over the rectangle (x, y, w, h) of an image of `width` x `height`
// pixels of `bits` per pixel: 8 (bytes), 16 (16-bit samples), 24 and 32
// (bytes B, G, R[, unused]), 30, 33, 36, 42 and 48 (three 16-bit samples
// B, G, R) or 64 (four 16-bit samples). -1.0 for a null image, a rectangle
// under 2 x 2 or reaching outside the image, or other bits.
//
// Rows: 8 and 24 bits padded to 4 bytes, 32 bits width x 4 bytes, the
// 16-bit forms padded to an even number of samples (64 bits: 4 x width).
// Luma of a pixel: 8-bit channels trunc(0.114 B) + trunc(0.587 G) +
// trunc(0.299 R), each product truncated on its own; 16-bit channels
// trunc(0.587 G + 0.299 R + 0.114 B).
double CalcClarityFactor(const void* data, int32_t bits, uint32_t width, uint32_t height, uint32_t x, uint32_t y,
                         uint32_t w, uint32_t h);

}  // namespace bcam
