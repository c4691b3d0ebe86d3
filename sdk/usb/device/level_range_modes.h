// The modes of a hardware level-range write (Cam slot 80) and of the
// parameter layer's level-range setter: the range given by the application,
// measured once, measured continuously, the full range, and a re-send of the
// device's own values for a new region.
#pragma once

#include <cstdint>

namespace bcam {

inline constexpr uint16_t kLevelRangeManual = 0;
inline constexpr uint16_t kLevelRangeAutoOnce = 1;
inline constexpr uint16_t kLevelRangeAutoContinuous = 2;
inline constexpr uint16_t kLevelRangeFull = 0xFFFE;
inline constexpr uint16_t kLevelRangeResend = 0xFFFF;

}  // namespace bcam
