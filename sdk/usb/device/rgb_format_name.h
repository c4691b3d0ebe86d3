// The names of the output-format option values as the logs write them.
#pragma once

#include <cstdint>
#include <iterator>

namespace bcam {

// 0 "rgb24", 1 "rgb48", 2 "rgb32", 3 "gray8", 4 "gray16", 5 "rgb64", any
// other value "bad".
inline const char* RgbFormatName(uint32_t format) {
  static constexpr const char* kNames[] = {"rgb24", "rgb48", "rgb32", "gray8", "gray16", "rgb64"};
  return format < std::size(kNames) ? kNames[format] : "bad";
}

}  // namespace bcam
