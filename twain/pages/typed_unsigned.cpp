#include "pages/typed_unsigned.h"

#include <cwctype>

namespace bcam::twain {

namespace {
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
}  // namespace

bool ParseUnsignedField(const wchar_t* text, uint64_t& value) {
  if (!text) return false;
  const wchar_t* p = text;
  while (std::iswspace(*p)) ++p;
  if (!IsDigit(*p)) return false;
  uint64_t v = 0;
  for (; IsDigit(*p); ++p) {
    const uint64_t digit = static_cast<uint64_t>(*p - L'0');
    v = v > (UINT64_MAX - digit) / 10 ? UINT64_MAX : v * 10 + digit;
  }
  while (std::iswspace(*p)) ++p;
  if (*p) return false;
  value = v;
  return true;
}

}  // namespace bcam::twain
