// Line kernels over one contiguous run of width x height samples (frames
// without row padding, frame-sized correction tables) and the unsharp-mask
// sum over padded rows. useVector is the caller's permission to run a vector
// build (kernels/isa/instruction_set.h); every build gives exactly the samples
// of the plain loop.
#pragma once

#include <cstdint>

namespace bcam {

// Dark frame: x becomes x - d when d < x, else 0. The vector builds need the
// image and the dark frame at the same offset from a 32-byte (AVX2) or
// 16-byte (SSE) boundary: otherwise, or without permission, they decline
// (false) and the caller runs the plain loop, DfcSubtract*.
bool SubDarkByteSimd(uint32_t width, uint32_t height, uint8_t* image, const uint8_t* dark, bool useVector);
bool SubDarkUshortSimd(uint32_t width, uint32_t height, uint16_t* image, const uint16_t* dark, bool useVector);
void DfcSubtractByte(uint32_t width, uint32_t height, uint8_t* image, const uint8_t* dark, bool useVector);
void DfcSubtractUshort(uint32_t width, uint32_t height, uint16_t* image, const uint16_t* dark, bool useVector);

// Flat field: x becomes the 32-bit product x x g shifted right by 12 (4096 =
// 1.0), at most 255 or the depth's maximum.
void FfcApplyByte(uint32_t width, uint32_t height, uint8_t* image, const uint32_t* gain, bool useVector);
void FfcApplyUshort(uint32_t width, uint32_t height, uint16_t* image, const uint32_t* gain, uint8_t depth,
                    bool useVector);

// Black level: x becomes x - b when b < x, else 0 (8-bit: the low byte of
// b). The 16-bit entry declines (false) without permission or below SSE4.1;
// the caller then runs its plain loop.
void SubBlackByteSimd(uint32_t width, uint32_t height, uint8_t* image, uint16_t level, bool useVector);
bool SubBlackUshortSimd(uint32_t width, uint32_t height, uint16_t* image, uint16_t level, bool useVector);

// Unsharp-mask sum, per sample of s (source copy) and b (blurred): with
// d = s - b, v = s + ((amount x d) >> 7) (floor) when |d| > threshold, else
// s; the result clamped to 0..255 or to the depth's maximum goes to dest.
// Rows of width x channels samples padded to 4 bytes; with 4 samples per
// pixel the fourth sample of dest is left as it is.
void UsmByte(const uint8_t* source, const uint8_t* blurred, uint8_t* dest, uint32_t width, uint32_t height,
             uint32_t channels, int32_t amount, int32_t threshold, bool useVector);
void UsmUshort(const uint16_t* source, const uint16_t* blurred, uint16_t* dest, uint32_t width, uint32_t height,
               uint32_t channels, int32_t amount, int32_t threshold, uint8_t depth, bool useVector);

}  // namespace bcam
