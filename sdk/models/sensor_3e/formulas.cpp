/*
 * Converts microseconds, per cent gain and speed levels into register values for two sensors,
 * without touching hardware. The first sensor's exposure is fitted into 12 bits by doubling the
 * line length; the bridged one's is fitted into 16 bits by stretching the line just far enough.
 * The units pass in their stored line length and write out what comes back.
 */
#include "models/sensor_3e/formulas.h"

#include <algorithm>

#include "foundation/log/log.h"

namespace bcam {

namespace {

constexpr uint32_t k3eTicksPerUs = 48;
constexpr uint32_t k3eMinLines = 6;
constexpr uint32_t k3eShortFrame = 1000;
constexpr uint32_t k3eMaxLines = 4095;

constexpr double k3eBridgedClock = 37125000.0;  // Hz
constexpr double k3eBridgedFitLines = 64406.0;
constexpr uint32_t k3eBridgedStretch = 1734;  // us per line of stretch
constexpr uint32_t k3eBridgedMinFrame = 1125, k3eBridgedMaxFrame = 65531;
constexpr uint32_t k3eBridgedMaxLine = 0x1FFFF;

}  // namespace

uint32_t LineLengthOf3e(uint16_t level) { return level == 1 ? 4200 : level == 2 ? 3000 : 6000; }

Exposure3e ExposureOf3e(uint32_t us, int32_t lineLength) {
  const uint16_t base = uint16_t(lineLength);
  // The length is 0 until a speed has been set; this keeps it out of the division below.
  if (lineLength == 0) return {k3eMinLines, k3eShortFrame, base};
  const uint32_t l = uint32_t(lineLength);
  const uint64_t nearest = (uint64_t(us) * k3eTicksPerUs + l / 2) / l;
  if (nearest > 0xFFFFFFFFull) return {k3eMinLines, k3eShortFrame, base};
  uint32_t lines = uint32_t(nearest) & 0xFFFF;
  if (lines < k3eMinLines) return {k3eMinLines, k3eShortFrame, base};
  uint16_t h = base;
  while (lines > k3eMaxLines) {
    // Base 6000 doubles three times, to 48000; a fourth doubling would need 96000.
    if (uint32_t(h) * 2 > 0xFFFF) {
      BCAM_LOG_ERROR("bSetExpoTime", "line length %u, lines %u held at %u", unsigned(h), lines, k3eMaxLines);
      lines = k3eMaxLines;
      break;
    }
    lines /= 2;
    h = uint16_t(h * 2);
  }
  // The frame stays 6 lines longer than the exposure; 994 + 6 = 1000 is where the fixed length
  // stops being enough.
  return {lines, lines <= 994 ? k3eShortFrame : lines + k3eMinLines, h};
}

std::vector<RegPair> GainOf3e(uint16_t gain) {
  // 100 per cent gives 16, written as 0x00 and 0x10; 1600 gives 256, written as 0x01 and 0x00.
  const uint32_t v = uint32_t(gain) * 16 / 100;
  return {{k3eRegGainCoarse, uint16_t(v >> 8)}, {k3eRegGainFine, Low3e(v)}};
}

uint16_t LineLengthOf3eBridged(uint16_t level) { return level == 0 ? 5000 : level == 1 ? 3000 : 2200; }

Timing3eBridged TimingOf3eBridged(uint32_t us, uint16_t lineLength) {
  const uint32_t l = lineLength;
  const uint64_t fit = uint64_t(double(l) * (k3eBridgedFitLines * 1000000.0) / k3eBridgedClock);
  // At L = 2200 about 3.82 s fit. For 4 s the excess of 183349 us adds 105 + 1, so f = 2306 and
  // the exposure is 64397 lines. Without the stretch the count would pass 16 bits in the cast
  // below.
  uint32_t f = us > fit ? uint32_t(l + (us - fit) / k3eBridgedStretch + 1) : l;
  if (f & 1) ++f;
  const uint16_t lines = uint16_t(uint32_t(double(us) / (double(f) * 1000000.0 / k3eBridgedClock)));
  // The upper limit leaves room for the 4 that TimingPairs3eBridged adds: 65531 + 4 = 65535.
  const uint32_t frame = std::clamp<uint32_t>(lines, k3eBridgedMinFrame, k3eBridgedMaxFrame);
  return {std::min(f, k3eBridgedMaxLine), lines, frame, 2u * lines};
}

std::vector<RegPair> TimingPairs3eBridged(const Timing3eBridged& t) {
  const uint32_t f = t.lineLength, frame = t.frameLength, e = t.halfLines;
  return {
      {0x320C, High3e(f)},
      {0x320D, Low3e(f)},
      {0x322E, uint16_t(frame >> 8)},
      {0x322F, Low3e(frame)},
      {0x3230, 0},
      {0x3231, 4},
      {0x320E, High3e(frame + 4)},
      {0x320F, Low3e(frame + 4)},
      {0x3E00, uint16_t(e >> 12)},
      {0x3E01, uint16_t((e >> 4) & 0xFF)},
      {0x3E02, uint16_t((e & 0xF) << 4)},
  };
}

Gain3eBridged GainOf3eBridged(uint16_t g) {
  struct Range {
    uint16_t below;
    uint8_t coarse;
    uint16_t from;
    double step;
  };
  // The entry with below = 0 is the open end and takes each gain from 800 up, so it must stay
  // last.
  static constexpr Range kRanges[] = {{200, 3, 100, 3.1}, {400, 7, 200, 6.3}, {800, 15, 400, 13}, {0, 31, 800, 25}};
  for (const Range& r : kRanges) {
    if (r.below != 0 && g >= r.below) continue;
    const double x = (double(g) - r.from) / r.step;
    // Fine starts at 32 in each range: gain 150 gives 50 / 3.1 = 16.1, so coarse 3 and fine 48.
    // Below 100 x is negative, and gain 50 gives fine 15.
    return {r.coarse, uint8_t(int32_t(x + 32) & 0xFF)};
  }
  return {};
}

}  // namespace bcam
