#include "pages/zoom_text.h"

#include <cmath>
#include <cstdint>
#include <cwchar>

namespace bcam::twain {

bool ParseTypedZoom(const wchar_t* text, int& tenths) {
  if (!text || !*text) return false;
  wchar_t* end = nullptr;
  const double v = std::wcstod(text, &end);
  if (end == text) return false;
  const wchar_t* p = end;
  while (*p == L' ' || *p == L'\t') ++p;
  if (*p == L'%') ++p;
  while (*p == L' ' || *p == L'\t') ++p;
  if (*p) return false;
  // 0, negatives and not-a-number are refused; the rest limited before
  // any conversion, as the window limits every zoom.
  if (!(v > 0)) return false;
  const double limited = v < 10 ? 10 : v > 1000 ? 1000 : v;
  tenths = static_cast<int>(std::lround(limited * 10));
  return true;
}

int ZoomDisplay(int numerator, int denominator, wchar_t (&text)[32]) {
  text[0] = 0;
  for (int i = 0; i < 10; ++i) {
    if (int64_t(numerator) * 100 == int64_t(denominator) * kZoomSteps[i]) return i;
  }
  if (denominator == 0) return -1;
  if ((int64_t(numerator) * 100) % denominator == 0)
    swprintf(text, 32, L"%d%%", static_cast<int>(int64_t(numerator) * 100 / denominator));
  else
    swprintf(text, 32, L"%.1f%%", numerator * 100.0 / denominator);
  return -1;
}

}  // namespace bcam::twain
