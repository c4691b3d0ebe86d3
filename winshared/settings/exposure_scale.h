// The exposure pages' arithmetic (data source and capture filter): the cubic time slider and its inverse,
// typed exposure times, whole numbers typed into the options dialog and
// which controls the auto-exposure policy leaves usable. Pure steps.
#pragma once

#include <cstdint>

namespace bcam::winshared {

// The slider's ends (whole milliseconds) for limits tmin..tmax (microseconds).
uint32_t ExpoSliderLow(uint32_t tmin, uint32_t tmax);
uint32_t ExpoSliderHigh(uint32_t tmax);
// The exposure time (microseconds) of slider position `p` between `low` and `high`.
uint32_t SliderToExpoTime(uint32_t p, uint32_t low, uint32_t high, uint32_t tmin, uint32_t tmax);

enum class TypedTime { kOk, kEmpty, kInvalid, kOutOfRange };
// Milliseconds as typed ("12.3456") to microseconds (12345) within [tmin, tmax].
TypedTime ParseTypedTime(const wchar_t* text, uint32_t tmin, uint32_t tmax, uint32_t& us);
// A whole number (an optional sign, then digits, nothing else) in [lo, hi].
bool ParseWholeNumber(const wchar_t* text, long lo, long hi, long& value);

// Which of the time slider, the time label and the gain slider are enabled.
struct ExposureEnabling {
  bool time;
  bool gain;
};
// Policies: 0 exposure only, 1 exposure preferred, 2 gain only, 3 gain preferred.
ExposureEnabling ExposureControls(bool hasGain, bool autoExposure, int policy);

}  // namespace bcam::winshared
