/*
 * Computes the line length for a bus share and the frame-rate limits that follow from it.
 */
#include "models/family_b/bandwidth.h"

namespace bcam {

namespace {
constexpr uint32_t kBandwidthLongestLine = 0xfffe;
constexpr uint64_t kBandwidthLongestFrame = 0xFFFFFFFEull;
}  // namespace

uint32_t BandwidthLineLength(uint32_t base, uint8_t percent) {
  const uint32_t c = percent == 0 ? 1 : percent;
  uint64_t l = uint64_t(base) * 100 / c;
  if (l > kBandwidthLongestLine) l = kBandwidthLongestLine;
  if (l == 0) l = 2;
  // The cap is even, so rounding up cannot pass it; 1001 becomes 1002.
  if (l & 1) ++l;
  return uint32_t(l);
}

uint32_t MaxFrameRate(uint32_t clockTimes1e7, uint32_t minFrame, uint32_t lineLength) {
  const uint32_t den = minFrame * lineLength;
  // 240,000,000 / (1000 x 2400) = 100, which is 10.0 frames per second.
  return den == 0 ? 0 : clockTimes1e7 / den;
}

uint32_t MinFrameRate(uint32_t clockTimes1e7, uint32_t line100) {
  const uint64_t den = uint64_t(line100 == 0 ? 1 : line100) * kBandwidthLongestFrame;
  return uint32_t(clockTimes1e7 / den) + 1;
}

}  // namespace bcam
