#include "pages/status/thermal_rules.h"

#include <cmath>
#include <cwchar>

namespace bcam::twain {

namespace {

constexpr size_t kLongestTarget = 255;

}  // namespace

std::wstring LabelledTenth(const wchar_t* label, double v) {
  wchar_t text[320];
  swprintf(text, 320, L"%ls: %.1f", label, v);
  return text;
}

bool FramesPerSecond(unsigned frames, unsigned intervalMs, double& rate) {
  if (intervalMs == 0) return false;
  rate = frames * 1000.0 / intervalMs;
  return true;
}

bool CoolingPowerPercent(bool maximumRead, int maximum, bool valueRead, int value, double& percent) {
  if (!maximumRead || maximum < 1) return false;
  if (!valueRead) value = 0;
  if (value < 0) return false;
  percent = value * 100.0 / maximum;
  return true;
}

TecTargetEntry CheckTecTarget(const wchar_t* text, bool rangeRead, int32_t range) {
  TecTargetEntry entry;
  if (rangeRead) {
    entry.low = static_cast<int16_t>(static_cast<uint32_t>(range) & 0xffff);
    entry.high = static_cast<int16_t>(static_cast<uint32_t>(range) >> 16);
  } else {
    entry.low = kDefaultTecTargetLow;
    entry.high = kDefaultTecTargetHigh;
  }
  if (!text || wcslen(text) > kLongestTarget) return entry;
  wchar_t* end = nullptr;
  const double value = wcstod(text, &end);
  // Nothing read, anything after the number, or no finite number at all.
  if (end == text || *end != L'\0' || !std::isfinite(value)) return entry;
  // The tenths are range-checked before they become an integer, so that a
  // huge number is out of range rather than an undefined conversion.
  const double tenths = std::trunc(value * 10);
  if (!(tenths >= entry.low && tenths <= entry.high)) {
    entry.kind = TecTargetEntry::kOutOfRange;
    return entry;
  }
  entry.kind = TecTargetEntry::kAccepted;
  entry.target = static_cast<int>(tenths);
  return entry;
}

}  // namespace bcam::twain
