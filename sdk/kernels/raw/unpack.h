// Packed raw unpacking, the shift of 16-bit raw samples and
// complementary-colour (GMCY) mosaic conversion.
//
// RAW12PACK: every 3 bytes b0 b1 b2 hold two pixels, b0 | (b1 & 0xF) << 8
// and b1 >> 4 | b2 << 4. RAW10PACK: every 5 bytes read as the big-endian
// 40-bit number W hold four pixels, pixel k in bits 10k..10k+9 of W.
// Pixels follow in raster order without row padding.
//
// A packed frame may carry a trailer of t bytes starting at the packed length
// rounded up to 16 bytes. Unpacking works in place from the end of the frame
// towards its start and leaves n 16-bit samples (n = width x height) followed
// directly by the trailer; the buffer must hold n x 2 + t bytes. RAW10PACK
// converts n / 4 whole groups; a remainder of 1 to 3 pixels is left as it is.
//
// PL_ShiftRaw16 shifts every sample of height rows of width 16-bit samples
// in place, rows padded to an even count of samples (the padding is left
// alone): a positive count shifts left keeping 16 bits, a negative count
// right by its magnitude, 16 or more clears the samples, 0 does nothing.
// The vector line kernels do it when the vector kernels are allowed.
//
// The GMCY routines turn a complementary-colour mosaic into an RGGB mosaic of
// the same sample width (R at even rows and columns). Output row i is built
// from source rows i and i + 2 (i up to height - 3); then the border columns
// and the first and last two rows are copies of their neighbours: rows 0 and
// 1 of rows 2 and 3, which therefore must have been built. So they need at
// least 6 rows and 3 columns; for smaller frames the destination is left
// untouched. Source and destination must not overlap.
#pragma once

#include <cstdint>

namespace bcam {

void PL_UnpackPacked12(void* buffer, uint32_t trailerBytes, int width, int height);
void PL_UnpackPacked10(void* buffer, uint32_t trailerBytes, int width, int height);
void PL_ShiftRaw16(uint16_t* samples, int width, int height, int16_t count);

// Smallest frame the GMCY routines convert.
constexpr bool GmcyConvertible(int width, int height) { return width >= 3 && height >= 6; }

void GmcyToBayer12(const uint16_t* source, uint16_t* destination, int width, int height);
void GmcyToBayer8(const uint8_t* source, uint8_t* destination, int width, int height);

}  // namespace bcam
