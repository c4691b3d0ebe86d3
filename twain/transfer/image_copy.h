// The transfer image: uncompressed 24-bit rows in the DIB layout (bottom-up,
// each row padded to a multiple of 4 bytes), finished for the host in place
// (rows flipped for hosts that read them top-down, red and blue exchanged
// when the host's setting asks for it). Pure steps: no window, no camera.
#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/twain_types.h"

namespace bcam::twain {

// Row stride of a 24-bit row of `width` pixels.
constexpr uint32_t DibStride(uint32_t width) { return (24 * width + 31) / 32 * 4; }
// stride x height, or 0 when it does not fit in 32 bits.
uint32_t DibImageBytes(uint32_t width, uint32_t height);

// Hosts that read the rows top-down: a product name containing
// "Image-Pro Plus", a manufacturer beginning with "Cybernetics" or "Adobe".
bool HostReadsTopDown(const TW_IDENTITY& app);

// Reverses the row order (`flip`) and exchanges every pixel's first and
// third byte (`swap`), in that order; the bytes that pad each row up to its
// stride are left as they are.
void FinishTransferRows(uint8_t* rows, uint32_t width, uint32_t height, bool flip, bool swap);

}  // namespace bcam::twain
