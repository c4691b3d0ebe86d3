// The automatic level range of a pipeline: the four histograms of the latest
// frame and the levels computed from them; and the layout of the level-range
// trailer that a camera applying the range itself sends after each frame.
#pragma once

#include <cstdint>

#include "pipeline/core/pipeline.h"

namespace bcam {

// The level-range trailer directly after a frame's samples: the low level at
// byte 2112, the high level at byte 2120, bit 0 of byte 2129 set when both
// are valid. A trailer shorter than kLevelRangeTrailerBytes carries none.
inline constexpr uint32_t kLevelRangeTrailerLow = 2112;
inline constexpr uint32_t kLevelRangeTrailerHigh = 2120;
inline constexpr uint32_t kLevelRangeTrailerValid = 2129;
inline constexpr uint32_t kLevelRangeTrailerBytes = kLevelRangeTrailerValid + 1;

// The levels of a trailer of `length` bytes: false when it is too short or
// its valid bit is clear (low and high untouched).
bool ReadLevelRangeTrailer(const uint8_t* trailer, uint32_t length, uint8_t& low, uint8_t& high);

// The levels of four 256-bin histograms: per histogram the low is the first
// bin after the running sum from below comes closest to 0.006 (0 when it
// never does), the high likewise from above (255 when it never does); every
// channel then gets the smallest low and the largest high of the four.
void CalcLevelRangeAuto(const float histograms[4][256], uint8_t low[4], uint8_t high[4]);

// The pipeline's four histograms of its latest frame, copied under its
// statistics lock; all zero without a pipeline.
template <class T>
void PL_CopyHistograms(Pipeline<T>* p, float out[4][256]);

}  // namespace bcam
