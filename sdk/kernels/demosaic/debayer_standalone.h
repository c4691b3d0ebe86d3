// The stand-alone bilinear demosaic of a caller's raw Bayer frame into a
// B, G, R image, independent of any camera or pipeline.
//
// The phase comes from the FourCC, spelled column by column as the SDK's
// own frames are ("RGGB" 1, "BGGR" 2, "GRBG" 3, anything else "GBRG" 0,
// whose row 0 holds G R; kernels/demosaic/bayer.h). Input: width x height samples,
// rows top-down without padding, 8-bit or 16-bit holding `depth` bits (9 to
// 16). Output: the same row order; 3 or 4 samples per pixel (a fourth sample
// is never written), rows padded to a multiple of 4 bytes.
//
// Interior pixels (all but a border two pixels wide) keep their own sample;
// a missing colour is the mean of its two (horizontal or vertical pair) or
// four (diagonal or cross) nearest samples, sums shifted right. Border
// pixels take the mean of the samples of that colour among the eight
// neighbours inside the frame, truncated; a frame under five rows or columns
// has only border pixels.
#pragma once

#include <cstdint>

namespace bcam {

// Results of DeBayer.
inline constexpr int kDeBayerDone = 0;
inline constexpr int kDeBayerBorderOnly = 1;  // a frame under five rows or columns
inline constexpr int kDeBayerRefused = -1;    // depth and output bits form no supported pair

// Phase code of a FourCC (characters in memory order).
uint8_t DeBayerPhase(uint32_t fourcc);

// Depth 8: output bits 24 or 32 (8-bit samples). Depth 9..16: 48 or 64 bits
// (16-bit samples), or 24 or 32 bits (each sample shifted right by
// depth - 8, limited to 255). Anything else is refused and writes nothing.
int DeBayer(uint32_t fourcc, int32_t width, int32_t height, const void* input, void* output, uint8_t depth,
            uint8_t outBits);

}  // namespace bcam
