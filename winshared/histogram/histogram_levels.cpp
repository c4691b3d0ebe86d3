/*
 * Edits a caller's low and high levels and maps levels and counts to plot pixels and back. Typed
 * and dropped values are limited to 0..255 before they are stored, so the stored levels index the
 * 256 bins. Drawing works on copies: DrawnLevels orders and widens a pair without touching the
 * stored range.
 */
#include "histogram/histogram_levels.h"

#include <algorithm>
#include <utility>

namespace bcam::winshared {

namespace {

// Levels one apart each way of `v`, within 0..255.
void Separate(uint16_t& low, uint16_t& high) {
  // Taken first because both references are overwritten; 0 gives 0 and 1, 255 gives 254 and 255.
  const int v = high;
  low = static_cast<uint16_t>(std::max(v - 1, 0));
  high = static_cast<uint16_t>(std::min(v + 1, 255));
}

}  // namespace

void ShownLevels(const LevelRange& r, int channel, unsigned& low, unsigned& high) {
  if (channel != kChannelRgb) {
    low = r.low[channel];
    high = r.high[channel];
    return;
  }
  low = std::min({r.low[0], r.low[1], r.low[2]});
  high = std::max({r.high[0], r.high[1], r.high[2]});
}

void ApplyTypedLevel(LevelRange& r, int channel, bool lowField, uint64_t typed) {
  const auto v = static_cast<uint16_t>(std::min<uint64_t>(typed, 255));
  uint16_t* mine = lowField ? r.low : r.high;
  uint16_t* other = lowField ? r.high : r.low;
  // The low end must not pass the high one, nor the high end the low one.
  auto outOfOrder = [&](uint16_t a, uint16_t b) { return lowField ? b < a : b > a; };
  if (channel != kChannelRgb) {
    mine[channel] = v;
    // Typing low 200 over a high of 100 stores 100 and 200; equal ends are kept, unlike in
    // DropLevel.
    if (outOfOrder(v, other[channel])) std::swap(mine[channel], other[channel]);
    return;
  }
  // All three colours end up with one common range, built from the typed level and the outermost
  // opposite end.
  uint16_t end = lowField ? std::max({r.high[0], r.high[1], r.high[2]}) : std::min({r.low[0], r.low[1], r.low[2]});
  uint16_t set = v;
  if (outOfOrder(set, end)) std::swap(set, end);
  for (int c = 0; c < 3; ++c) {
    mine[c] = set;
    other[c] = end;
  }
}

void DropLevel(LevelRange& r, int channel, bool lowLine, int v) {
  const auto level = static_cast<uint16_t>(std::clamp(v, 0, 255));
  if (channel == kChannelRgb) {
    for (int c = 0; c < 3; ++c) (lowLine ? r.low : r.high)[c] = level;
    return;
  }
  (lowLine ? r.low : r.high)[channel] = level;
  if (r.high[channel] < r.low[channel]) std::swap(r.low[channel], r.high[channel]);
  if (r.low[channel] == r.high[channel]) Separate(r.low[channel], r.high[channel]);
}

void DrawnLevels(unsigned low, unsigned high, unsigned& drawnLow, unsigned& drawnHigh) {
  if (high < low) std::swap(low, high);
  if (low == high) {
    low = low > 0 ? low - 1 : 0;
    high = high < 255 ? high + 1 : 255;
  }
  drawnLow = low;
  drawnHigh = high;
}

int LowLineX(int left, int width, unsigned level) {
  // The 64-bit product cannot overflow, and the limit keeps the line off the frame's left edge.
  return std::max(left + static_cast<int>(static_cast<int64_t>(width) * level / 255), left + 1);
}

int HighLineX(int left, int width, unsigned level) {
  return std::min(left + static_cast<int>(static_cast<int64_t>(width) * level / 255), left + width - 2);
}

int LevelAtX(int left, int width, int x) {
  if (width <= 0) return 0;
  // Both directions truncate: at width 256, level 100 is drawn at offset 100, which reads back as
  // 99.
  return std::clamp(static_cast<int>(static_cast<int64_t>(x - left) * 255 / width), 0, 255);
}

int CurveX(int left, int width, int bin) { return left + static_cast<int>(static_cast<float>(width) / 255.0f * bin); }

int CurveY(int bottom, int height, float count, float largest) {
  // A count of 0 lands on bottom - 1; `largest` must be above 0, which DrawCurve checks before
  // calling.
  return static_cast<int>(static_cast<float>(bottom) - count / largest * static_cast<float>(height) - 1.0f);
}

}  // namespace bcam::winshared
