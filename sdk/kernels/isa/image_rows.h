// Row lengths of the pipeline's RGB and output images: rows of width x
// channels samples padded to a multiple of 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bcam {

// Padded row length in samples of the sample type T (uint8_t or uint16_t).
template <typename T>
constexpr size_t PaddedRowSamples(uint32_t width, uint32_t channels) {
  const size_t n = size_t(width) * channels;
  if constexpr (sizeof(T) == 1)
    return (n + 3) & ~size_t(3);
  else
    return (n + 1) & ~size_t(1);
}

inline size_t RowBytes8(uint32_t width, uint32_t channels) { return PaddedRowSamples<uint8_t>(width, channels); }
inline size_t RowSamples16(uint32_t width, uint32_t channels) { return PaddedRowSamples<uint16_t>(width, channels); }

// Largest sample value of a depth (8-bit samples: 255 >> (8 - depth)).
template <typename T>
constexpr uint32_t DepthMax(uint32_t depth) {
  return (sizeof(T) == 1 ? 0xFFu : 0xFFFFu) >> ((sizeof(T) * 8) - depth);
}

}  // namespace bcam
