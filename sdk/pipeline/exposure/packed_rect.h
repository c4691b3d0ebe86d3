// The samples of a rectangle of a packed raw frame (RAW12PACK, RAW10PACK;
// the layouts in kernels/raw/unpack.h), read where the frame lies, for the
// brightness figures of frames that have not been unpacked yet.
#pragma once

#include <cstdint>
#include <vector>

#include "pipeline/core/config.h"

namespace bcam {

// True for the two packed raw formats.
bool PackedRawFormat(uint8_t pixelFormat);

// The rectangle (right and bottom exclusive, already clipped to the
// width x height frame) as rows of 16-bit samples, top row first, into
// `out`. Only the packed samples' bytes are read: the RAW10PACK pixels of a
// last group of fewer than four read as 0.
void ReadPackedRect(const uint8_t* frame, uint8_t pixelFormat, int32_t width, int32_t height, const PlRect& clipped,
                    std::vector<uint16_t>& out);

}  // namespace bcam
