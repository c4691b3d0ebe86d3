// A mono frame of a caller (rows of `width` samples, top-down, no padding)
// repeated into the three colour places of a B, G, R image of the same row
// order.
#pragma once

#include <cstdint>

namespace bcam {

// Input bits 1..8: one byte per sample; 9..16: one 16-bit word per sample.
// Output 24 or 32 bits: 8-bit samples (deep input shifted right by
// bits - 8), rows of width x 3 bytes padded to 4 (32 bits: width x 4, the
// fourth byte 0); 48 or 64 bits (deep input only): the word unchanged, rows
// of width x 6 bytes padded to 4 (64 bits: width x 8, the fourth word 0).
// False, with nothing written, for any other pairing.
bool MonoToRgb(int32_t width, int32_t height, const void* input, void* output, uint8_t inBits, uint8_t outBits);

}  // namespace bcam
