#include "foundation/ids/validate_sn.h"

#include <cstdio>

#include "foundation/log/log.h"

namespace bcam {
namespace {

constexpr const char* kValidateSnName = "ValidateSn";

bool Capital(char c) { return c >= 'A' && c <= 'Z'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// The 31-character form after its characters have been found printable.
int32_t ValidateLong(const char* s) {
  unsigned v[6] = {};
  if (std::sscanf(s + 2, "%2u%02u%02u%02u%02u%02u", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6) {
    BCAM_LOG_ERROR(kValidateSnName, "bad sscanf");
    return 0;
  }
  const bool date = v[0] >= 11 && v[0] <= 99 && v[1] >= 1 && v[1] <= 12 && v[2] >= 1 && v[2] <= 31;
  const bool time = v[3] <= 23 && v[4] <= 59 && v[5] <= 59;
  if (!date || !time) {
    BCAM_LOG_ERROR(kValidateSnName, "bad date/time, %u, %u, %u, %u, %u, %u", v[0], v[1], v[2], v[3], v[4], v[5]);
    return 0;
  }
  for (uint32_t i = 14; i < kSerialTextMax; ++i) {
    if (!Digit(s[i]) && !Capital(s[i])) {
      BCAM_LOG_ERROR(kValidateSnName, "bad tail char");
      return 0;
    }
  }
  if (!Capital(s[0]) || !Capital(s[1])) {
    BCAM_LOG_ERROR(kValidateSnName, "bad first two char");
    return 0;
  }
  return int32_t(kSerialTextMax);
}

}  // namespace

int32_t ValidateSn(const char* text) {
  if (text == nullptr) return 0;
  // A copy with a terminator, so that the scans below never read past the
  // 31 characters examined.
  char s[kSerialTextMax + 1] = {};
  int32_t n = 0;
  for (; n < int32_t(kSerialTextMax) && text[n] != 0; ++n) {
    const unsigned char c = static_cast<unsigned char>(text[n]);
    if (c < 0x21 || c > 0x7E) {
      BCAM_LOG_ERROR(kValidateSnName, "bad char, %hhu", c);
      return 0;
    }
    s[n] = char(c);
  }
  if (n == int32_t(kSerialTextMax)) return ValidateLong(s);
  if (n >= 9) {
    unsigned a = 0, b = 0, c = 0;
    if (std::sscanf(s + 2, "%2u%02u%02u", &a, &b, &c) == 3) return n;
    BCAM_LOG_ERROR(kValidateSnName, "bad sscanf");
    return 0;
  }
  BCAM_LOG_ERROR(kValidateSnName, "bad snlen = %d", n);
  return 0;
}

}  // namespace bcam
