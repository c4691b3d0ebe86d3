/*
 * Turns gains, exposure lines and PLL factors into writes on the caller's register port. It keeps
 * no state and takes no lock, so the caller has to keep other writes out of a program.
 */
#include "models/cmos8/cmos8_programs.h"

#include "foundation/log/log.h"

namespace bcam {

uint16_t MapCmos8Gain(const Cmos8GainMap& map, uint32_t x) {
  // With scale 15, x = 500 gives v = 75; the segment 64 to 127 with base 64 and divisor 2 then
  // yields 64 + 75 / 2 = 101.
  const uint32_t v = x * map.scale / 100;
  for (uint8_t i = 0; i < map.segmentCount; ++i) {
    const Cmos8GainSegment& s = map.segments[i];
    if (v >= s.lo && v <= s.hi) return uint16_t(s.base + v / s.div);
  }
  return map.fallback;
}

HRESULT WriteCmos8Gain(RegisterPort& port, const Cmos8GainMap& map, uint16_t gain) {
  RegPair program[4];
  for (uint16_t c = 0; c < 4; ++c) {
    // The channel's gain is taken as 16 bits before the map.
    const uint16_t x = uint16_t(uint32_t(gain) * map.factor[c] / 100);
    program[c] = RegPair{uint16_t(kCmos8Gain + c), uint16_t(map.offset + MapCmos8Gain(map, x))};
  }
  return WalkTable(port, program);
}

HRESULT WriteCmos8Shutter(RegisterPort& port, const Cmos8ShutterRule& rule, uint32_t rows) {
  if (rule.upperWord) {
    // 70000 lines are 0x11170: 1 goes out first, then 0x1170.
    const HRESULT hr = port.Write(kCmos8ShutterUpper, uint16_t((rows >> 16) & 0xF));
    if (rule.upperChecked && hr < 0) return hr;
    return port.Write(kCmos8Shutter, uint16_t(rows & 0xFFFF));
  }
  if (rows > 0xFFFF) {
    BCAM_LOG_ERROR("bSetExpoTime", "%u lines, limited to 65535", rows);
    rows = 0xFFFF;
  }
  return port.Write(kCmos8Shutter, uint16_t(rows));
}

HRESULT WriteCmos8Pll(RegisterPort& port, uint8_t multiplier, uint8_t divider) {
  // M = 16 and P = 4 are written as 0x1001 and 3.
  const RegPair program[] = {
      {kCmos8PllControl, 0x0051},
      {kCmos8PllMultiplier, uint16_t(multiplier * 256 + 1)},
      {kCmos8PllDivider, uint16_t(divider - 1)},
      {kSleepReg, 30},
      {kCmos8PllControl, 0x0053},
  };
  return WalkTable(port, program);
}

}  // namespace bcam
