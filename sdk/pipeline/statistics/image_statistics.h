// Brightness figures (0..255) of a rectangle of a frame, one for each family
// of pixel layouts: what auto exposure steers by.
//
// Frames are the camera's own, top row first (rectangle row y lies at
// buffer row y), without row padding; the rectangle is left, top, right, bottom with right
// and bottom exclusive, clipped to the image. An empty clipped rectangle
// gives -1 (logged as "bad") and leaves the histogram untouched. 16-bit
// samples hold `depth` bits (9..16); their figures are divided by
// 2^(depth - 8) before the 255 limit. Pure apart from the log lines.
#pragma once

#include <cstdint>

#include "pipeline/core/config.h"

namespace bcam {

// Plain mean of the rectangle.
int32_t AvgIntensityByte(int32_t width, int32_t height, const PlRect& rect, const uint8_t* data);
int32_t AvgIntensityUshort(int32_t width, int32_t height, const PlRect& rect, uint8_t depth, const uint16_t* data);

// Mean of the brightest `percent` percent of the rectangle's pixels (at least
// one pixel). The histogram holds 256 counters (8-bit) or 2^depth counters;
// a 16-bit sample at or above 2^depth counts in the top bin.
int32_t PeakAverageIntensityByte(uint8_t percent, int32_t width, int32_t height, const PlRect& rect,
                                 const uint8_t* data, int32_t* histogram);
int32_t PeakAverageIntensityUshort(uint8_t percent, int32_t width, int32_t height, const PlRect& rect, uint8_t depth,
                                   const uint16_t* data, uint32_t* histogram);

// Two bytes per pixel: format 6 (V, U, Y, Y per two pixels) or 11 (U, Y, V,
// Y); the luma bytes go through the 256-entry table.
int32_t AvgIntensityYuv(int32_t width, int32_t height, const PlRect& rect, const uint8_t* data, const int32_t* yTable,
                        uint8_t pixelFormat);
// GMCY bytes: sum x 3 / 2 over the pixel count.
int32_t AvgIntensityGmcy(int32_t width, int32_t height, const PlRect& rect, const uint8_t* data);

// The frame size in bytes behind which a hardware-ISP device appends its
// three signed 64-bit channel sums (red, green, blue); `wide` doubles it for
// the 16-bit form.
uint64_t IspSumsOffset(int32_t width, int32_t height, uint8_t pixelFormat, bool wide);
// Brightness from those sums: trunc(0.587 G + 0.299 R + 0.114 B) over the
// clipped rectangle's pixel count.
int32_t GetAverageIntensityIsp(int32_t width, int32_t height, const PlRect& rect, uint8_t depth, const void* frame,
                               uint8_t pixelFormat, bool wide);

}  // namespace bcam
