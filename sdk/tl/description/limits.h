// Bounds on what a device or its description may make the SDK allocate or read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bcam {

// The largest description text: a "local:" length above it fetches nothing,
// and an archive whose first file is larger fails to unzip.
inline constexpr uint64_t kMaxDescriptionBytes = 16u << 20;
// The longest location text a device may report.
inline constexpr size_t kMaxLocationLength = 512;

}  // namespace bcam
