// The bandwidth design of the family-B bridges that set their line length
// from a share of the bus instead of a speed level, and the frame-rate
// range that follows from it (slots 51 and 52), as pure functions.
//
// Line length at a bandwidth of c percent (1..100): L = base x 100 / c;
// above 0xfffe it is 0xfffe, 0 becomes 2 and an odd L is raised by 1 (a
// share of 0 counts as 1 percent).
//
// Frame rates are in tenths of a frame per second, the unit of the precise
// frame-rate value; the bridge clock counts `clockTimes1e7` / 10^7 ticks
// per us (24 ticks: 240,000,000).
#pragma once

#include <cstdint>

namespace bcam {

uint32_t BandwidthLineLength(uint32_t base, uint8_t percent);

// The fastest rate: clock x 10^7 / (minimum frame length x L) in unsigned
// 32-bit arithmetic; 0 when that product is 0.
uint32_t MaxFrameRate(uint32_t clockTimes1e7, uint32_t minFrame, uint32_t lineLength);
// The slowest rate: that of the longest frame (0xFFFFFFFE lines of the line
// length at 100 percent) plus 1, which is 1 for every line length the
// bridges take (computed in 64 bits, without the 32-bit wrap).
uint32_t MinFrameRate(uint32_t clockTimes1e7, uint32_t line100);

}  // namespace bcam
