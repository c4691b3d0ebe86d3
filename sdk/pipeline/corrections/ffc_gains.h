// The flat-field gain computation shared by the pipeline's captures and the
// stand-alone flat-field file (inside the pipeline's correction units).
#pragma once

#include <cstdint>

#include "pipeline/corrections/calibration.h"

namespace bcam {

// (2^32 - 1) >> depth: the largest sample times the gain fits 32 bits.
uint32_t FfcGainLimit(uint8_t depth);

// S x 4096 / (C x max(s, 1)) in double precision, truncated, at most limit.
template <class Sum>
uint32_t FfcGain(double S, double C, Sum s, uint32_t limit) {
  const double g = S * 4096.0 / (C * double(s > 1 ? s : Sum(1)));
  return g > double(limit) ? limit : uint32_t(g);
}

// Gains of w x h sums, each pixel scaled to the mean of its class; false
// (nothing written) when a class sums to 0.
bool FfcGainsByClass(const uint32_t* sums, int32_t w, int32_t h, const RawClasses& classes, uint8_t depth,
                     uint32_t* gains);

}  // namespace bcam
