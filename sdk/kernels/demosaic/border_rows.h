// The border pass over a band of rows, for kernels that walk the frame in
// bands and do a band's frame sites while its rows are in cache. Arguments
// as for DemosaicBorder8/16 (strides given, not 0), plus the band
// [firstRow, endRow); the caller has checked that the frame is big enough.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bcam {

void DemosaicBorderRows8(uint8_t code, const uint8_t table[16], const uint8_t* mosaic, uint8_t* out, uint32_t width,
                         uint32_t height, uint8_t depth, uint8_t samples, bool topDown, size_t inStride,
                         size_t outStride, uint32_t firstRow, uint32_t endRow);
void DemosaicBorderRows16(uint8_t code, const uint8_t table[16], const uint16_t* mosaic, uint16_t* out, uint32_t width,
                          uint32_t height, uint8_t depth, uint8_t samples, bool topDown, size_t inStride,
                          size_t outStride, uint32_t firstRow, uint32_t endRow);

}  // namespace bcam
