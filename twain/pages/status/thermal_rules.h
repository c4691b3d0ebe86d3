// The rules of the status and cooling pages that need no window: the texts
// of the status lines and the cooling power, and the check of a typed
// cooling target. Pure steps.
#pragma once

#include <cstdint>
#include <string>

namespace bcam::twain {

// "label: v" with one decimal.
std::wstring LabelledTenth(const wchar_t* label, double v);

// Frames per second of `frames` counted in `intervalMs`; false for an
// empty interval.
bool FramesPerSecond(unsigned frames, unsigned intervalMs, double& rate);

// The cooling power in percent: the cooler's present drive over its
// maximum. `maximumRead`/`valueRead`: whether those reads succeeded (a
// failed drive read counts as 0). False when there is nothing to show (no
// maximum of at least 1, or a negative drive).
bool CoolingPowerPercent(bool maximumRead, int maximum, bool valueRead, int value, double& percent);

// A typed cooling target (degrees Celsius, one decimal) against the
// camera's target range (`rangeRead`: the range option answered; its low
// 16 bits the lowest target, its high 16 bits the highest, signed tenths;
// otherwise -50.0 .. 40.0).
struct TecTargetEntry {
  enum Kind { kAccepted, kInvalid, kOutOfRange } kind = kInvalid;
  int target = 0;         // tenths of a degree, when accepted
  int low = 0, high = 0;  // the bounds it was checked against, tenths
};
TecTargetEntry CheckTecTarget(const wchar_t* text, bool rangeRead, int32_t range);

inline constexpr int kDefaultTecTargetLow = -500;
inline constexpr int kDefaultTecTargetHigh = 400;

}  // namespace bcam::twain
