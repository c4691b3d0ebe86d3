// The own demosaic kernels: the border pass and the bilinear interior.
//
// Shared arguments: pattern code 0..3, the 16-byte channel table (see
// bayer.h), width and height of the mosaic, the mosaic (one sample per site),
// the output frame (3 or 4 samples per pixel, in the order of the table for
// the border pass, of the kernel's name for the bilinear interior), the bit
// depth, samples per pixel, and the top-down flag (set: output row r holds
// mosaic row r; clear: mosaic row height - 1 - r).
// inStride and outStride are row lengths in samples; 0 means the defaults:
// width for the mosaic, the 4-byte padded row for the output. useVector is
// the caller's permission to run the SSE4.1 or AVX2 build of the bilinear
// interior where the processor has it; every build gives the samples of the
// plain one.
// The kernels never write the fourth sample of a pixel or the row padding,
// check nothing and report nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bcam {

void DemosaicBorder8(uint8_t code, const uint8_t table[16], const uint8_t* mosaic, uint8_t* out, uint32_t width,
                     uint32_t height, uint8_t depth, uint8_t samples, bool topDown, size_t inStride = 0,
                     size_t outStride = 0);
void DemosaicBorder16(uint8_t code, const uint8_t table[16], const uint16_t* mosaic, uint16_t* out, uint32_t width,
                      uint32_t height, uint8_t depth, uint8_t samples, bool topDown, size_t inStride = 0,
                      size_t outStride = 0);

// Border pass, then the interior of 2 x 2 cells (integer, not limited).

void DemosaicBilinear8Bgr(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const uint8_t* mosaic,
                          uint8_t* out, uint8_t depth, uint8_t samples, bool topDown, size_t inStride = 0,
                          size_t outStride = 0, bool useVector = true);
void DemosaicBilinear8Rgb(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const uint8_t* mosaic,
                          uint8_t* out, uint8_t depth, uint8_t samples, bool topDown, size_t inStride = 0,
                          size_t outStride = 0, bool useVector = true);
void DemosaicBilinear16Bgr(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height,
                           const uint16_t* mosaic, uint16_t* out, uint8_t depth, uint8_t samples, bool topDown,
                           size_t inStride = 0, size_t outStride = 0, bool useVector = true);
void DemosaicBilinear16Rgb(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height,
                           const uint16_t* mosaic, uint16_t* out, uint8_t depth, uint8_t samples, bool topDown,
                           size_t inStride = 0, size_t outStride = 0, bool useVector = true);

}  // namespace bcam
