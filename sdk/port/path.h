// Text type of file-system paths: wide on Windows (the system's own form),
// narrow UTF-8 elsewhere. Matches BrisomatcamChar of the C interface.
#pragma once

#include <string>

namespace bcam::port {

#if defined(_WIN32)
using PathChar = wchar_t;
#define BCAM_PATH(s) L##s
inline constexpr PathChar kPathSeparators[] = L"\\/";
#else
using PathChar = char;
#define BCAM_PATH(s) s
inline constexpr PathChar kPathSeparators[] = "/";
#endif
using PathString = std::basic_string<PathChar>;

// Index of the first character of the file name in `path` (after the last
// directory separator).
inline size_t FileNameStart(const PathString& path) {
  size_t sep = path.find_last_of(kPathSeparators);
  return sep == PathString::npos ? 0 : sep + 1;
}

}  // namespace bcam::port
