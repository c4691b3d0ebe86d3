#include "usb/serial_number.h"

#include <cstdio>
#include <cstring>

#include "foundation/log.h"

namespace bcam {
namespace {

constexpr int kDatedLength = 31;

bool Capital(char c) { return c >= 'A' && c <= 'Z'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// Lowest and highest value of year, month, day, hour, minute and second.
// clang-format off
constexpr unsigned kDateRange[6][2] = {{11, 99}, {1, 12}, {1, 31}, {0, 23}, {0, 59}, {0, 59}};
// clang-format on

int32_t ValidateDated(const char* s) {
  // The numbers are read from a terminated copy: the text may have none.
  char date[13] = {};
  std::memcpy(date, s + 2, 12);
  unsigned v[6] = {};
  if (std::sscanf(date, "%2u%02u%02u%02u%02u%02u", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6) {
    BCAM_LOG_ERROR("ValidateSn", "bad sscanf");
    return 0;
  }
  for (int i = 0; i < 6; ++i) {
    if (v[i] < kDateRange[i][0] || v[i] > kDateRange[i][1]) {
      BCAM_LOG_ERROR("ValidateSn", "bad date/time, %u, %u, %u, %u, %u, %u", v[0], v[1], v[2], v[3], v[4], v[5]);
      return 0;
    }
  }
  for (int i = 14; i < kDatedLength; ++i) {
    if (!Digit(s[i]) && !Capital(s[i])) {
      BCAM_LOG_ERROR("ValidateSn", "bad tail char");
      return 0;
    }
  }
  if (!Capital(s[0]) || !Capital(s[1])) {
    BCAM_LOG_ERROR("ValidateSn", "bad first two char");
    return 0;
  }
  return kDatedLength;
}

}  // namespace

int32_t ValidateSn(const char* s) {
  if (s == nullptr) return 0;
  int n = 0;
  for (; n < kDatedLength && s[n] != 0; ++n) {
    const unsigned char c = static_cast<unsigned char>(s[n]);
    if (c < 0x21 || c > 0x7E) {
      BCAM_LOG_ERROR("ValidateSn", "bad char, %hhu", c);
      return 0;
    }
  }
  if (n == kDatedLength) return ValidateDated(s);
  if (n >= 9) {
    char head[7] = {};
    std::memcpy(head, s + 2, 6);
    unsigned a = 0, b = 0, c = 0;
    if (std::sscanf(head, "%2u%02u%02u", &a, &b, &c) == 3) return n;
    BCAM_LOG_ERROR("ValidateSn", "bad sscanf");
    return 0;
  }
  BCAM_LOG_ERROR("ValidateSn", "bad snlen = %d", n);
  return 0;
}

}  // namespace bcam
