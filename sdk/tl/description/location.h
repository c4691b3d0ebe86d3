// Where a device keeps its description: the location texts a GenTL port or
// a grabber reports, and what each asks to fetch.
//
//   "local:<file>;<address>;<length>[?...]"  (scheme case-insensitive) the
//       description lies in device memory: the text is split at every ':',
//       ';', '?' and '='; pieces 1 to 3 are the file name, the start address
//       and the length, hexadecimal with an optional 0x; later pieces are
//       ignored. Fewer than four pieces, an empty one, or a number that is
//       not hexadecimal or passes 64 bits: nothing to fetch.
//   "file:..."  (case-insensitive) the description is a file: "file:///" or
//       "file:" is removed (on Linux the third slash of "file:///" stays: it
//       starts the absolute path), everything from the first '?' cut, the
//       first '|' made ':' (a drive letter), on Windows every '/' made '\';
//       then percent escapes decoded, each time the first '%' from the start
//       with up to two hexadecimal digits, until one gives no digit or byte 0
//       (so "%2541" gives "A"). A network path after decoding (two slashes
//       or backslashes first) is refused.
//   anything else, or a text longer than 512 characters: nothing.
//
// A name ending in ".zip" (case-sensitive) is a zipped description.
// Parsing logs its refusals under "getxml"; it never throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bcam {

enum class DescriptionWhere : uint8_t { None, Device, File };

// How a "file:" path is written: as on Linux, or with backslashes as on Windows.
enum class PathRule : uint8_t { Posix, Windows };
#if defined(_WIN32)
inline constexpr PathRule kBuildPathRule = PathRule::Windows;
#else
inline constexpr PathRule kBuildPathRule = PathRule::Posix;
#endif

struct DescriptionLocation {
  DescriptionWhere where = DescriptionWhere::None;
  std::string fileName;  // Device: the file name piece
  uint64_t address = 0;  // Device: start address in device memory
  uint64_t length = 0;   // Device: bytes to read (0: nothing)
  std::string path;      // File: the decoded path
  bool zipped = false;   // the file name or path ends in ".zip"
};

DescriptionLocation ParseDescriptionLocation(std::string_view text, PathRule rule = kBuildPathRule);

}  // namespace bcam
