// Gradient-directed demosaic (method 2): green at red and blue sites along
// the one of up, right, left and down with the smallest gradient, then red
// and blue along rows, columns and diagonals guided by green (in proportion
// to green where it changes monotonically across the two neighbours, else
// the neighbours' mean corrected by the green curvature). The border pass
// writes the two-pixel frame first; all integer results, no working memory.
//
// Arguments as for the own kernels of demosaic_kernels.h; the site colours
// come from the table alone, so the B,G,R and R,G,B twins differ only in
// the table their caller built. useVector: the caller's permission to run
// the SSE4.1 or AVX2 build where the processor has it (same samples).
#pragma once

#include <cstddef>
#include <cstdint>

namespace bcam {

void DemosaicEdge8Bgr(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const uint8_t* mosaic,
                      uint8_t* out, uint8_t depth, uint8_t samples, bool topDown, size_t inStride = 0,
                      size_t outStride = 0, bool useVector = true);
void DemosaicEdge8Rgb(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const uint8_t* mosaic,
                      uint8_t* out, uint8_t depth, uint8_t samples, bool topDown, size_t inStride = 0,
                      size_t outStride = 0, bool useVector = true);
void DemosaicEdge16Bgr(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const uint16_t* mosaic,
                       uint16_t* out, uint8_t depth, uint8_t samples, bool topDown, size_t inStride = 0,
                       size_t outStride = 0, bool useVector = true);
void DemosaicEdge16Rgb(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const uint16_t* mosaic,
                       uint16_t* out, uint8_t depth, uint8_t samples, bool topDown, size_t inStride = 0,
                       size_t outStride = 0, bool useVector = true);

// The frame's rows [firstRow, endRow) only. Each band works out the greens
// of its neighbour rows itself instead of reading them back from the
// output, so bands of one frame may run on any threads in any order, with
// no barrier between the green and the colour sweeps, and together give
// the whole-frame result.
void DemosaicEdgeRows8(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const uint8_t* mosaic,
                       uint8_t* out, uint8_t depth, uint8_t samples, bool topDown, size_t inStride, size_t outStride,
                       uint32_t firstRow, uint32_t endRow, bool useVector);
void DemosaicEdgeRows16(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const uint16_t* mosaic,
                        uint16_t* out, uint8_t depth, uint8_t samples, bool topDown, size_t inStride, size_t outStride,
                        uint32_t firstRow, uint32_t endRow, bool useVector);

}  // namespace bcam
