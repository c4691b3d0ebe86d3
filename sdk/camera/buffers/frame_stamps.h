// Frame time and position stamps: the satellite-receiver block some cameras
// attach to each frame (UTC of exposure start and end, position, altitude,
// satellite count), its conversion into the frame header's position fields,
// and the conversion of a UTC value back into calendar fields for log lines.
//
// Position block, at least kGpsBlockSize bytes; digits are binary 0..9:
//   0-14  exposure start (time field)     15-29 exposure end (time field)
//   30,31 satellites, tens and units (both 21: no position fix)
//   32-34 longitude degrees   35-41 longitude minutes x 100000   42 'W' = west
//   43-44 latitude degrees    45-51 latitude minutes x 100000    52 'S' = south
//   53    valid mark (0: the block carries nothing)
//   54-59 altitude field
// Time field (15 bytes): year after 2000 (two digits), month (two digits),
// day (two digits), hour, minute, second (binary), then millisecond,
// microsecond and nanosecond as little-endian 16-bit values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "brisomatcam.h"

namespace bcam {

inline constexpr size_t kGpsBlockSize = 60;
inline constexpr size_t kGpsTimeFieldSize = 15;
inline constexpr size_t kGpsAltitudeFieldSize = 6;

// Calendar record: year (four digits), month 1..12, day, hour, minute,
// second, millisecond, microsecond, nanosecond.
struct DateTime {
  uint16_t year;
  uint16_t month;
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint16_t millisecond;
  uint16_t microsecond;
  uint16_t nanosecond;
};
static_assert(sizeof(DateTime) == 18);

// Fills utcstart and utcend of `header` from a block with its valid mark set
// and, when the block has a position fix, longitude, latitude (millionths of
// a degree), altitude (mm) and satellite. Answers false (header untouched)
// when the valid mark is 0; the caller then leaves FRAME_FLAG_POSITION clear.
bool ParseGps(VaskcamFrameHeader& header, const uint8_t* block);

// A 15-byte time field as nanoseconds since 1970-01-01 00:00:00 UTC.
uint64_t GpsTimeToNs(const uint8_t* field);

// Seconds since 1970-01-01 00:00:00 UTC of a calendar time given as year
// since 1900, month 0..11 (other values carry whole years), day of month,
// hour, minute, second. Gregorian calendar, no time zone.
int64_t UtcToSeconds(int year1900, int month, int day, int hour, int minute, int second);

// The 6-byte altitude field in millimetres.
int32_t ParseAltitude(const uint8_t* field);

// Breaks nanoseconds since 1970 into calendar fields with the system's UTC
// conversion; false when the system cannot convert the seconds.
bool NsToDateTime(int64_t ns, DateTime& out);

// Writes a UTC value for a log line: "YYYYMMDDThh:mm:ss.mmm.uuu.nnn", or the
// plain number when it cannot be converted. Answers `out`.
char* FormatUtcNs(uint64_t ns, char* out, size_t size);
inline constexpr size_t kUtcTextSize = 32;

using FrameHeader = VaskcamFrameHeader;
// The verbose line of a received frame under `tag`, chosen by the header's
// flag word: the position line, else the focus line, else sequence and time
// stamp, else the count alone on every hundredth frame. The caller checks
// that verbose logging is on.
void LogFrameLine(const char* tag, uint32_t count, const FrameHeader& f);

namespace detail {
// The system's UTC break-down of seconds since 1970; false when it cannot
// convert.
bool SystemGmTime(int64_t seconds, std::tm& out);
}  // namespace detail

}  // namespace bcam
