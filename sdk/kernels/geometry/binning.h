// Software binning: each n x n group of samples (n = 2..8) becomes one,
// written in place from the start of the frame. Mosaic frames add the n x n
// samples of one colour phase inside 2n x 2n tiles, so the result is again a
// mosaic of the same pattern; monochrome and RGB24 frames add adjacent
// blocks (RGB24 per channel). The binned frame is W' x H' with
// W' = floor(width / n) and H' = floor(height / n), each made even.
#pragma once

#include <cstdint>

namespace bcam {

enum : uint8_t { BIN_SATURATE = 0x00, BIN_ADD = 0x40, BIN_AVERAGE = 0x80 };

// Routines of one combination of factor, method and sample type. The
// saturating ones clamp to 2^depth - 1; the others ignore depth. Plain sums
// keep the low bits of the sample width; averages truncate.
using BinRaw8Fn = void (*)(uint8_t* samples, uint32_t width, uint32_t height, uint8_t depth, bool bayer);
using BinRaw16Fn = void (*)(uint16_t* samples, uint32_t width, uint32_t height, uint8_t depth, bool bayer);
using BinRgbFn = void (*)(uint8_t* bytes, uint32_t width, uint32_t height);

// The routine for a factor 2..8 and a method (BIN_SATURATE, BIN_ADD, any
// other value averages); null for another factor.
BinRaw8Fn BinRawRoutine8(uint8_t factor, uint8_t method);
BinRaw16Fn BinRawRoutine16(uint8_t factor, uint8_t method);
BinRgbFn BinRgbRoutine(uint8_t factor, uint8_t method);

// Binned size for factor n (n >= 1).
uint32_t BinnedLength(uint32_t length, uint32_t factor);

// Sample width of a single-channel raw format that is binned, the width the
// saturating sums clip at (0: not one): 8, 10, 12, 14, 16 for RAW8 to RAW16;
// 12, 11, 16, 16, 16, 14, 12, 10 for RAW12PACK, RAW11, HDR8HL, HDR10HL,
// HDR11HL, HDR12HL, HDR14HL and RAW10PACK.
uint8_t BinFormatDepth(uint8_t pixelFormat);

// The dispatcher: bins the frame in place when the format and the factor
// are handled and returns true with the binned size in *outWidth and
// *outHeight (either may be null); otherwise leaves frame and sizes as they
// are and returns false.
bool BinFrame(void* frame, uint32_t width, uint32_t height, uint8_t factor, uint8_t method, uint8_t pixelFormat,
              bool bayer, uint32_t* outWidth = nullptr, uint32_t* outHeight = nullptr);

}  // namespace bcam
