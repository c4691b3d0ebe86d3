#include "settings/exposure_scale.h"

#include <cmath>
#include <cwchar>
#include <cwctype>

namespace bcam::winshared {

uint32_t ExpoSliderLow(uint32_t tmin, uint32_t tmax) {
  // In double: tmin x tmax x tmax passes 32 bits for any real camera.
  return static_cast<uint32_t>(std::cbrt(static_cast<double>(tmin) * tmax * tmax) / 1000.0 + 1.0);
}

uint32_t ExpoSliderHigh(uint32_t tmax) {
  const uint32_t high = tmax / 1000;
  return high < 1 ? 1 : high;
}

uint32_t SliderToExpoTime(uint32_t p, uint32_t low, uint32_t high, uint32_t tmin, uint32_t tmax) {
  if (p == low) return tmin;
  if (p == high || high == 0) return tmax;
  const double ratio = static_cast<double>(p) / high;
  const double t = ratio * ratio * ratio * high * 1000.0;
  if (!(t >= tmin)) return tmin;
  if (t >= tmax) return tmax;
  return static_cast<uint32_t>(t);
}

TypedTime ParseTypedTime(const wchar_t* text, uint32_t tmin, uint32_t tmax, uint32_t& us) {
  if (!text || !*text) return TypedTime::kEmpty;
  wchar_t* end = nullptr;
  const double v = std::wcstod(text, &end);
  if (end == text || *end != 0 || std::isnan(v)) return TypedTime::kInvalid;
  // Checked in double before any conversion: a typed 1e300 is out of range.
  const double t = std::trunc(v * 1000.0);
  if (!(t >= tmin && t <= tmax)) return TypedTime::kOutOfRange;
  us = static_cast<uint32_t>(t);
  return TypedTime::kOk;
}

bool ParseWholeNumber(const wchar_t* text, long lo, long hi, long& value) {
  if (!text) return false;
  const wchar_t* p = text;
  const bool negative = *p == L'-';
  if (*p == L'-' || *p == L'+') ++p;
  if (!*p) return false;
  long long v = 0;
  for (; *p; ++p) {
    if (!std::iswdigit(*p)) return false;
    v = v * 10 + (*p - L'0');
    if (v > 1000000000LL) return false;
  }
  if (negative) v = -v;
  if (v < lo || v > hi) return false;
  value = static_cast<long>(v);
  return true;
}

ExposureEnabling ExposureControls(bool hasGain, bool autoExposure, int policy) {
  if (!autoExposure) return {true, hasGain};
  if (!hasGain) return {false, false};
  return {policy == 2, policy == 0};
}

}  // namespace bcam::winshared
