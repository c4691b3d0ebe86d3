// The histogram pages' level arithmetic, shared by the data source and the
// capture filter: what a typed level or a dropped marker does to the stored
// low and high levels, which levels a channel shows, and where the plot puts
// a level and a count. Pure steps.
#pragma once

#include <cstdint>

namespace bcam::winshared {

// Channel indices: 0 blue, 1 green, 2 red, 3 gray, 4 the three colours.
constexpr int kChannelGray = 3;
constexpr int kChannelRgb = 4;

struct LevelRange {
  uint16_t low[4] = {0, 0, 0, 0};
  uint16_t high[4] = {255, 255, 255, 255};
  bool operator==(const LevelRange&) const = default;
};

// The levels a channel's fields show ("RGB": the smallest low and the
// largest high of the three colours).
void ShownLevels(const LevelRange& r, int channel, unsigned& low, unsigned& high);
// A typed level `v` (any size; limited to 0..255) in the low or the high
// field: the other end follows the Part's exchange rules.
void ApplyTypedLevel(LevelRange& r, int channel, bool lowField, uint64_t v);
// A line dropped at level `v` (0..255).
void DropLevel(LevelRange& r, int channel, bool lowLine, int v);
// The low and high of one channel as drawn: ordered, and one level apart
// each way when equal.
void DrawnLevels(unsigned low, unsigned high, unsigned& drawnLow, unsigned& drawnHigh);
// The x of a level's line in a plot from `left`, `width` pixels wide.
int LowLineX(int left, int width, unsigned level);
int HighLineX(int left, int width, unsigned level);
// The level a line dropped at x gives.
int LevelAtX(int left, int width, int x);
// Point i of a curve.
int CurveX(int left, int width, int bin);
int CurveY(int bottom, int height, float count, float largest);

}  // namespace bcam::winshared
