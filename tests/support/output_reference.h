// The output stage written from its rules: a reference image (planes R, G,
// B, top-down, support/bilinear_reference.h) laid out as the pipeline
// delivers it (sample order, row order, samples per pixel, rows padded to a
// multiple of 4 bytes, 16-bit samples reduced to 8 bits), the image of a
// monochrome frame, a look-up table on a frame, and a comparison of two
// images that ignores the row padding and names the first difference.
#pragma once

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "support/bilinear_reference.h"

namespace bcam::test {

// Bytes of one output row: width x channels samples, padded to 4 bytes.
inline size_t PaddedRowBytes(uint32_t width, unsigned channels, unsigned bytesPerSample) {
  return (size_t(width) * channels * bytesPerSample + 3) & ~size_t(3);
}

// How an output image is laid out.
struct OutputLayout {
  unsigned channels = 3;  // 1 (grey), 3 or 4
  bool bgr = true;        // B,G,R order, else R,G,B
  bool topDown = false;   // memory row r holds image row r; else height - 1 - r
};

// `ref` in the layout, in samples of O: every colour sample shifted right by
// `shift` (only its low bits kept, as the 16-to-8-bit reduction does), the
// fourth sample of a 4-channel pixel `fourth`, the padding `padding`;
// `samples` is the size of the result (0: exactly height padded rows). A
// 1-channel image takes the red plane (monochrome references hold three
// equal planes).
template <class O, class T>
std::vector<O> OutputImage(const Rgb<T>& ref, const OutputLayout& l, unsigned shift, O fourth, O padding,
                           size_t samples = 0) {
  const size_t stride = PaddedRowBytes(ref.width, l.channels, sizeof(O)) / sizeof(O);
  std::vector<O> out(samples ? samples : stride * ref.height, padding);
  for (uint32_t r = 0; r < ref.height; ++r) {
    const uint32_t y = l.topDown ? r : ref.height - 1 - r;
    for (uint32_t x = 0; x < ref.width; ++x) {
      O* px = out.data() + stride * r + size_t(x) * l.channels;
      if (l.channels == 1) {
        px[0] = O(ref.at(y, x, 0) >> shift);
        continue;
      }
      for (unsigned c = 0; c < 3; ++c) px[l.bgr ? 2 - c : c] = O(ref.at(y, x, c) >> shift);
      if (l.channels == 4) px[3] = fourth;
    }
  }
  return out;
}

// The image of a monochrome frame: each sample in all three planes.
template <class T>
Rgb<T> GreyImage(const std::vector<T>& plane, uint32_t width, uint32_t height) {
  Rgb<T> out{width, height, std::vector<T>(size_t(width) * height * 3)};
  for (size_t i = 0; i < plane.size() && i < size_t(width) * height; ++i)
    out.px[3 * i] = out.px[3 * i + 1] = out.px[3 * i + 2] = plane[i];
  return out;
}

// A frame through a look-up table (a linear table of the camera).
template <class T, class E>
std::vector<T> Looked(std::vector<T> frame, const E* table) {
  for (T& v : frame) v = T(table[v]);
  return frame;
}

// The differences of two images of `height` rows, `rowBytes` apart, whose
// first `pixelBytes` bytes of every row are pixels (the rest padding that
// is not compared), in samples of `bytesPerSample` bytes: empty when equal,
// else the count and the first one.
inline std::string ImageDifference(const uint8_t* got, const uint8_t* want, uint32_t height, size_t rowBytes,
                                   size_t pixelBytes, unsigned bytesPerSample) {
  size_t count = 0;
  std::ostringstream first;
  for (uint32_t r = 0; r < height; ++r) {
    const uint8_t* g = got + rowBytes * r;
    const uint8_t* w = want + rowBytes * r;
    if (std::memcmp(g, w, pixelBytes) == 0) continue;
    for (size_t i = 0; i < pixelBytes; i += bytesPerSample) {
      uint32_t a = 0, b = 0;
      std::memcpy(&a, g + i, bytesPerSample);
      std::memcpy(&b, w + i, bytesPerSample);
      if (a == b) continue;
      if (count++ == 0) first << "memory row " << r << ", sample " << i / bytesPerSample << ": " << a << " for " << b;
    }
  }
  if (count == 0) return {};
  return std::to_string(count) + " samples differ, the first at " + first.str();
}

}  // namespace bcam::test
