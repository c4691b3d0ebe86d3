// What CNOXAL04 and CNOXAL04V4 share of their 3840 x 2160 sensor with
// 16-bit register addresses and 8-bit values: the two modes (0: 3840 x
// 2160; 1: 1920 x 1080), the register hold (0x3001), standby (0x3000), the
// shutter (0x3050 to 0x3052, 20 bits), the 0.3 dB gain code, the mode-0
// window rows and columns (0x303c to 0x3047; the column offset counts from
// the right edge of the sensor) and the region rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "models/family_b/family_b_timing.h"
#include "models/family_b/region.h"
#include "models/family_b/window_fields.h"

namespace bcam {

class PlBase;

inline constexpr uint32_t kSensor4kWidth = 3840;
inline constexpr uint32_t kSensor4kHeight = 2160;
inline constexpr uint32_t kSensor4kModeOneFrame = 2250;  // minimum frame length of mode 1
inline constexpr uint32_t kSensor4kFrameAdd = 90;        // over the window height in mode 0
inline constexpr uint32_t kSensor4kMargin = 6;

inline constexpr uint16_t kSensor4kHold = 0x3001;
inline constexpr uint16_t kSensor4kStandby = 0x3000;

// A register of a mode table with its value in mode 0 and in mode 1
// (register 0xffff: a sleep, as in every table).
struct ModeValue {
  uint16_t reg;
  uint16_t value[2];
};
// The pairs of mode `mode` (0 or 1).
std::vector<RegPair> ModePairs(std::span<const ModeValue> table, uint8_t mode);

// The first start-up table of the sensor (13 pairs and a sleep), by mode.
extern const std::span<const ModeValue> kSensor4kStartMode;

// A start-up table of N registers spread evenly over [first, last]
// (ascending, each once) whose values step through the byte range from
// `firstValue`: the shape of the sensor's tuning tables, with placeholder
// values between the rows a table names (the last row's value, `lastValue`
// when it is not negative).
template <size_t N>
constexpr std::array<RegPair, N> SpreadTable(uint16_t first, uint16_t last, uint8_t firstValue, int lastValue = -1) {
  static_assert(N >= 2);
  std::array<RegPair, N> t{};
  const uint32_t span = uint32_t(last - first);
  for (size_t i = 0; i < N; ++i) {
    t[i].reg = uint16_t(first + i * span / (N - 1));
    t[i].value = uint16_t((firstValue + 37 * i) & 0xff);
  }
  if (lastValue >= 0) t.back().value = uint16_t(lastValue);
  return t;
}

// The mode-0 sensor window (8 registers).
extern const std::span<const WindowField> kSensor4kWindowRows;

// The shutter S inside the hold (5 pairs of sensor register and value).
void Sensor4kShutterPairs(uint32_t shutter, RegPair out[5]);

// The gain code of g percent: 66.666... x log10(k x g / 100), truncated,
// k the conversion-gain factor (1 without).
int32_t Sensor4kGainCode(uint16_t percent, double factor);

// The region rule of a mode: in mode 0 the steps, the minimum and the full
// window; in mode 1 the steps only.
RegionRule Sensor4kRegion(uint8_t mode, int32_t stepX, int32_t minWidth);

// The black level (slot 37) of `level` at the output depth: the sensor's
// 10-bit value is level x 4 for 8-bit output, level / 4 for deep output;
// 0x30dc takes its low byte (not checked), 0x30dd its top bits, whose
// result is the answer.
HRESULT Sensor4kBlackLevel(RegisterPort& sensor, uint16_t level, bool deep);

// The conversion-gain switch (slot 36) of the sensors whose gain code
// carries its factor: 0x3030 = on (not checked), then the layer's gain
// again, whose result is the answer.
HRESULT Sensor4kConversionGain(RegisterPort& sensor, PlBase* layer, uint8_t on);

// The minimum frame length: the window height + 90, 2250 in mode 1.
uint32_t Sensor4kMinFrame(uint8_t mode, uint32_t windowHeight);

// bApplyRoi's horizontal offset: from the right edge in mode 0, from the
// left in mode 1.
uint32_t Sensor4kOffsetX(uint8_t mode, const CamRect& window);

}  // namespace bcam
