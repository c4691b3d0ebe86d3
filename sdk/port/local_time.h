// Local wall-clock time, broken down, with milliseconds. Used for dated log
// lines and time stamps shown to people; never for measuring intervals (that
// is port/clock.h).
#pragma once

namespace bcam::port {

struct LocalTime {
  int year;   // e.g. 2025
  int month;  // 1..12
  int day;    // 1..31
  int hour;   // 0..23
  int minute;
  int second;
  int millisecond;  // 0..999
};

LocalTime LocalTimeNow();

// Test seam: while set, LocalTimeNow() answers `*fixed` (nullptr: real time).
// The pointed-to value must stay alive while set.
void SetLocalTimeForTest(const LocalTime* fixed);

}  // namespace bcam::port
