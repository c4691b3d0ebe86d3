// VNG demosaic (method 1): for every interior site eight directional
// gradients over the 5 x 5 window, a threshold T = min + (max >> 1), and the
// two missing colours from the colour differences averaged over the
// directions whose gradient is at most T. The border pass writes the
// two-pixel frame first; everything is integer arithmetic and a pure
// function of the mosaic.
//
// Arguments as for the own kernels of demosaic_kernels.h. The site colours
// come from the table alone, so the B,G,R and R,G,B twins differ only in
// the table their caller built. useVector is the caller's permission to run
// the SSE4.1 or AVX2 build where the processor has it; every build gives
// the samples of the plain one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bcam {

void DemosaicVng8Bgr(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const uint8_t* mosaic,
                     uint8_t* out, uint8_t depth, uint8_t samples, bool topDown, size_t inStride = 0,
                     size_t outStride = 0, bool useVector = true);
void DemosaicVng8Rgb(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const uint8_t* mosaic,
                     uint8_t* out, uint8_t depth, uint8_t samples, bool topDown, size_t inStride = 0,
                     size_t outStride = 0, bool useVector = true);
void DemosaicVng16Bgr(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const uint16_t* mosaic,
                      uint16_t* out, uint8_t depth, uint8_t samples, bool topDown, size_t inStride = 0,
                      size_t outStride = 0, bool useVector = true);
void DemosaicVng16Rgb(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const uint16_t* mosaic,
                      uint16_t* out, uint8_t depth, uint8_t samples, bool topDown, size_t inStride = 0,
                      size_t outStride = 0, bool useVector = true);

// The frame's rows [firstRow, endRow) only, border sites and interior:
// bands of one frame may run on any threads in any order and together give
// the whole-frame result. Strides as above (0: the defaults).
void DemosaicVngRows8(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const uint8_t* mosaic,
                      uint8_t* out, uint8_t depth, uint8_t samples, bool topDown, size_t inStride, size_t outStride,
                      uint32_t firstRow, uint32_t endRow, bool useVector);
void DemosaicVngRows16(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const uint16_t* mosaic,
                       uint16_t* out, uint8_t depth, uint8_t samples, bool topDown, size_t inStride, size_t outStride,
                       uint32_t firstRow, uint32_t endRow, bool useVector);

}  // namespace bcam
