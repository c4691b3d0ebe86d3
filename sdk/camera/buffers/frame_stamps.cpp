#include "camera/buffers/frame_stamps.h"

#include "camera/buffers/frame_header.h"
#include "foundation/log/log.h"

#include <cstdint>
#include <cstdio>

namespace bcam {

namespace {

int32_t Digits(const uint8_t* p, int count) {
  int32_t v = 0;
  for (int i = 0; i < count; ++i) v = v * 10 + p[i];
  return v;
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Degrees (dd digits) and minutes x 100000 (seven digits) as millionths of a
// degree; negative when the hemisphere byte is `negative`. The block comes
// from the camera: digits out of 0..9 give a value clamped to 32 bits, never
// an overflow.
int32_t Angle(const uint8_t* degrees, int degreeDigits, const uint8_t* minutes, uint8_t hemisphere, uint8_t negative) {
  int64_t v = Digits(minutes, 7) / 6 + int64_t{Digits(degrees, degreeDigits)} * 1000000;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(hemisphere == negative ? -v : v);
}

bool IsLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days from 1970-01-01 to the first of January of `year`.
int64_t DaysBeforeYear(int64_t year) {
  auto leapsBefore = [](int64_t y) {  // leap years in 1..y-1 (proleptic)
    int64_t p = y - 1;
    auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    return floorDiv(p, 4) - floorDiv(p, 100) + floorDiv(p, 400);
  };
  return (year - 1970) * 365 + (leapsBefore(year) - leapsBefore(1970));
}

constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

}  // namespace

int64_t UtcToSeconds(int year1900, int month, int day, int hour, int minute, int second) {
  int64_t year = int64_t{year1900} + 1900;
  int64_t m = month;
  if (m >= 12) {
    year += m / 12;
    m %= 12;
  } else if (m < 0) {
    int64_t borrow = (-m + 11) / 12;
    year -= borrow;
    m += borrow * 12;
  }
  int64_t days = DaysBeforeYear(year) + kDaysBeforeMonth[m] + (m >= 2 && IsLeap(year) ? 1 : 0) + (day - 1);
  return days * 86400 + int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
}

uint64_t GpsTimeToNs(const uint8_t* f) {
  int64_t s = UtcToSeconds(100 + Digits(f, 2), Digits(f + 2, 2) - 1, Digits(f + 4, 2), f[6], f[7], f[8]);
  return ((static_cast<uint64_t>(s) * 1000 + Le16(f + 9)) * 1000 + Le16(f + 11)) * 1000 + Le16(f + 13);
}

int32_t ParseAltitude(const uint8_t* a) {
  int32_t n;
  if (a[0] == ',' && a[1] == 'M' && a[2] == ',')
    n = a[3] * 10 + a[5];
  else if (a[0] == 'M' && a[1] == ',' && a[2] == '-')
    n = -(a[3] * 10 + a[5]);
  else if (a[0] == 'M' && a[1] == ',')
    n = a[2] * 100 + a[3] * 10 + a[5];
  else if (a[0] == ',' && a[1] == '-')
    n = -(a[2] * 100 + a[3] * 10 + a[5]);
  else if (a[0] == ',')
    n = a[1] * 1000 + a[2] * 100 + a[3] * 10 + a[5];
  else if (a[0] == '-')
    n = -(a[1] * 1000 + a[2] * 100 + a[3] * 10 + a[5]);
  else
    n = a[0] * 10000 + a[1] * 1000 + a[2] * 100 + a[3] * 10 + a[5];
  return n * 100;
}

bool ParseGps(VaskcamFrameHeader& header, const uint8_t* b) {
  if (b[53] == 0) return false;
  header.utcstart = GpsTimeToNs(b);
  header.utcend = GpsTimeToNs(b + 15);
  if (b[30] == 21 && b[31] == 21) return true;  // no position fix: keep the last position
  header.longitude = Angle(b + 32, 3, b + 35, b[42], 'W');
  header.latitude = Angle(b + 43, 2, b + 45, b[52], 'S');
  header.altitude = ParseAltitude(b + 54);
  header.satellite = static_cast<uint16_t>(b[30] * 10 + b[31]);
  return true;
}

bool NsToDateTime(int64_t ns, DateTime& out) {
  int64_t seconds = ns / 1000000000;
  int64_t rest = ns % 1000000000;
  std::tm t{};
  if (!detail::SystemGmTime(seconds, t)) return false;
  out.year = static_cast<uint16_t>(t.tm_year + 1900);
  out.month = static_cast<uint16_t>(t.tm_mon + 1);
  out.day = static_cast<uint16_t>(t.tm_mday);
  out.hour = static_cast<uint16_t>(t.tm_hour);
  out.minute = static_cast<uint16_t>(t.tm_min);
  out.second = static_cast<uint16_t>(t.tm_sec);
  out.millisecond = static_cast<uint16_t>(rest / 1000000);
  out.microsecond = static_cast<uint16_t>(rest % 1000000 / 1000);
  out.nanosecond = static_cast<uint16_t>(rest % 1000);
  return true;
}

char* FormatUtcNs(uint64_t ns, char* out, size_t size) {
  DateTime t;
  if (NsToDateTime(static_cast<int64_t>(ns), t))
    std::snprintf(out, size, "%04hu%02hu%02huT%02hu:%02hu:%02hu.%03hu.%03hu.%03hu", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.millisecond, t.microsecond, t.nanosecond);
  else
    std::snprintf(out, size, "%llu", static_cast<unsigned long long>(ns));
  return out;
}

void LogFrameLine(const char* tag, uint32_t count, const FrameHeader& f) {
  if (f.flag & FRAME_FLAG_POSITION) {
    char start[kUtcTextSize], end[kUtcTextSize];
    FormatUtcNs(f.utcstart, start, sizeof start);
    FormatUtcNs(f.utcend, end, sizeof end);
    LogPrintf(
        "%s: %u, seq = %u, ts = %llu, utcstart = %s, utcend = %s, longitude = %.6f, latitude = %.6f, "
        "altitude = %.3f, satellite = %hu",
        tag, count, f.seq, static_cast<unsigned long long>(f.timestamp), start, end, f.longitude / 1e6,
        f.latitude / 1e6, f.altitude / 1e3, f.satellite);
  } else if (f.flag & FRAME_FLAG_FOCUS) {
    LogPrintf("%s: %u, seq = %u, ts = %llu, fv = %llu, lum = %u", tag, count, f.seq,
              static_cast<unsigned long long>(f.timestamp), static_cast<unsigned long long>(f.fv), f.lum);
  } else if (f.flag & (FRAME_FLAG_SEQ | FRAME_FLAG_TIMESTAMP)) {
    LogPrintf("%s: %u, seq = %u, ts = %llu", tag, count, f.seq, static_cast<unsigned long long>(f.timestamp));
  } else if (count % 100 == 0) {
    LogPrintf("%s: %u", tag, count);
  }
}

}  // namespace bcam
