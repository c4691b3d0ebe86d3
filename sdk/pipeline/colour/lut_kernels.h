// Plain look-up kernels on images with 1, 3 or 4 samples per pixel and rows
// padded to 4 bytes. A fourth sample is never touched; padding is never read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pipeline/core/pipeline.h"

namespace bcam {

// One table: 1 sample per pixel looks the sample up; 3 or 4 samples per
// pixel look sample 0 up and write the result to samples 0, 1 and 2.
template <class T>
void LutGrey(const T* table, int32_t width, int32_t height, T* image, unsigned channels) {
  const size_t stride = RowStride<T>(width, channels);
  for (int32_t y = 0; y < height; ++y) {
    T* row = image + stride * y;
    if (channels == 1) {
      for (int32_t x = 0; x < width; ++x) row[x] = table[row[x]];
    } else {
      for (int32_t x = 0; x < width; ++x) {
        T* px = row + size_t(x) * channels;
        px[0] = px[1] = px[2] = table[px[0]];
      }
    }
  }
}

// Three tables for R, G, B: each colour sample through its channel's table,
// sample order B,G,R when `bgr`.
template <class T>
void Lut3(const T* const tables[3], bool bgr, int32_t width, int32_t height, T* image, unsigned channels) {
  const size_t stride = RowStride<T>(width, channels);
  const T* t0 = bgr ? tables[2] : tables[0];
  const T* t2 = bgr ? tables[0] : tables[2];
  for (int32_t y = 0; y < height; ++y) {
    T* row = image + stride * y;
    for (int32_t x = 0; x < width; ++x) {
      T* px = row + size_t(x) * channels;
      px[0] = t0[px[0]];
      px[1] = tables[1][px[1]];
      px[2] = t2[px[2]];
    }
  }
}

// One table applied to samples 0, 1 and 2.
template <class T>
void LutAll(const T* table, int32_t width, int32_t height, T* image, unsigned channels) {
  const size_t stride = RowStride<T>(width, channels);
  for (int32_t y = 0; y < height; ++y) {
    T* row = image + stride * y;
    for (int32_t x = 0; x < width; ++x) {
      T* px = row + size_t(x) * channels;
      for (unsigned c = 0; c < (channels < 3 ? channels : 3u); ++c) px[c] = table[px[c]];
    }
  }
}

}  // namespace bcam
