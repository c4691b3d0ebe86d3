// The precise frame-rate page's texts: rates in tenths of a frame per
// second shown with one decimal.
#pragma once

#include <cwchar>
#include <string>

namespace bcam::dshow {

// "30.5" for 305.
inline std::wstring RateText(int tenths) {
  wchar_t text[32];
  swprintf(text, 32, L"%.1f", tenths / 10.0);
  return text;
}

// "[0.1, 60.0]" for limits 1 and 600.
inline std::wstring PreciseRangeText(int minimum, int maximum) {
  return L"[" + RateText(minimum) + L", " + RateText(maximum) + L"]";
}

}  // namespace bcam::dshow
