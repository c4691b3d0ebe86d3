// The exposure, gain and transfer arithmetic of the family-B units, as pure
// functions of their inputs.
//
// Exposure: a time t (us) becomes E = (t - offset) x clock ticks, a line
// count (E / L rounded to the nearest line), and from it a frame length F
// and a shutter line S counted back from the frame's end:
//   lines < F0 - margin:  F = F0,            S = F0 - lines
//   otherwise:            F = lines + margin, S = margin (F saturated)
#pragma once

#include <cstdint>

namespace bcam {

struct FrameShutter {
  uint32_t frameLength;  // F, lines
  uint32_t shutter;      // S, lines
  bool operator==(const FrameShutter&) const = default;
};

// The exposure in clock ticks: (t - offset) x ticksPerUs, with t clamped at
// the offset (a shorter time is the shortest exposure, not a wrapped one).
uint64_t ExposureTicks(uint32_t us, uint32_t offsetUs, uint32_t ticksPerUs);

// (ticks + L / 2) / L in integers; 1 when L is 0, when the quotient is 0 or
// when it is 2^32 or more.
uint32_t NearestLineCount(uint64_t ticks, uint32_t lineLength);

// F and S of a line count for the minimum frame length F0 and the margin; a
// line count of `limit` or more gives F = limit.
FrameShutter FrameAndShutter(uint32_t lines, uint32_t minFrame, uint32_t margin, uint32_t limit);

// The bridge's 32-bit exposure word of a tick count, saturated at 2^32 - 1
// (a very long exposure keeps its longest value instead of wrapping short).
uint32_t ExposureWord(uint64_t ticks);

// Gain in 0.1 dB of a gain in per cent (100 = unity): the integer part of
// 200 x log10(g / 100); 0 for a gain of 0.
int32_t GainTenthDb(uint16_t percent);

// The transfer-block words of a line of `width` samples: B = the line's
// bytes (width, or 2 x width deeper than 8 bits), q = B / 512 blocks and
// r = (B mod 512) / 8 units of the remainder.
struct TransferBlocks {
  uint16_t blockWord;  // (r << 8) | q
  uint16_t totalWord;  // height x (q + 1 when r != 0, else q), 16 bits
  bool operator==(const TransferBlocks&) const = default;
};
TransferBlocks CalcTransferBlocks(uint16_t width, uint16_t height, bool deep);

}  // namespace bcam
