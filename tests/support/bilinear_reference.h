// The bilinear demosaic written straight from its rules (per site, colours
// looked up, no templates), the image it gives and the mosaicking of an
// image: the reference of the kernel, pipeline and whole-road tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "kernels/demosaic/bayer.h"

namespace bcam::test {

// Top-down unpadded image with planes in colour order R, G, B per pixel.
template <typename T>
struct Rgb {
  uint32_t width = 0, height = 0;
  std::vector<T> px;  // (y * width + x) * 3 + colour
  T& at(uint32_t y, uint32_t x, unsigned c) { return px[(size_t(y) * width + x) * 3 + c]; }
  T at(uint32_t y, uint32_t x, unsigned c) const { return px[(size_t(y) * width + x) * 3 + c]; }
};

template <typename T>
std::vector<T> Mosaic(const Rgb<T>& img, uint8_t code) {
  std::vector<T> m(size_t(img.width) * img.height);
  for (uint32_t y = 0; y < img.height; ++y)
    for (uint32_t x = 0; x < img.width; ++x) m[size_t(y) * img.width + x] = img.at(y, x, BayerColourAt(code, y, x));
  return m;
}

template <typename T>
std::vector<T> RandomMosaic(uint32_t w, uint32_t h, uint32_t max, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<T> m(size_t(w) * h);
  for (auto& v : m) v = T(rng() % (max + 1));
  return m;
}

// The border pass: every site of the two-pixel frame takes the neighbour
// means of its other colours (the interior stays 0).
template <typename T>
Rgb<T> ReferenceBorder(const std::vector<T>& m, uint32_t w, uint32_t h, uint8_t code, unsigned depth) {
  Rgb<T> out{w, h, std::vector<T>(size_t(w) * h * 3, 0)};
  auto s = [&](int64_t y, int64_t x) -> uint32_t { return m[size_t(y) * w + size_t(x)]; };
  const double limit = double((sizeof(T) == 1 ? 255u : 65535u) >> (sizeof(T) * 8 - depth));
  if (std::min(w, h) / 2 < 2) return out;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const bool frame = y < 2 || x < 2 || y >= h - 2 || x >= w - 2;
      if (!frame) continue;
      const unsigned own = BayerColourAt(code, y, x);
      double sum[3] = {}, n[3] = {};
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int64_t yy = int64_t(y) + dy, xx = int64_t(x) + dx;
          if ((!dy && !dx) || yy < 0 || xx < 0 || yy >= h || xx >= w) continue;
          const unsigned c = BayerColourAt(code, uint32_t(yy), uint32_t(xx));
          if (c == own) continue;
          sum[c] += s(yy, xx);
          n[c] += 1;
        }
      for (unsigned c = 0; c < 3; ++c)
        out.at(y, x, c) = c == own ? T(s(y, x)) : T(std::min(limit, std::trunc(sum[c] / n[c])));
    }
  return out;
}

// The bilinear rules, site by site.
template <typename T>
Rgb<T> ReferenceBilinear(const std::vector<T>& m, uint32_t w, uint32_t h, uint8_t code, unsigned depth) {
  Rgb<T> out = ReferenceBorder(m, w, h, code, depth);
  auto s = [&](int64_t y, int64_t x) -> uint32_t { return m[size_t(y) * w + size_t(x)]; };
  if (h <= 4 || w <= 4) return out;
  const uint32_t rows = 2 + 2 * ((h - 3) / 2), cols = 2 + 2 * ((w - 3) / 2);
  for (uint32_t y = 2; y < rows; ++y)
    for (uint32_t x = 2; x < cols; ++x) {
      const unsigned own = BayerColourAt(code, y, x);
      if (own == BAYER_GREEN) {
        out.at(y, x, BAYER_GREEN) = T((s(y, x) + s(y - 1, x - 1)) >> 1);
        out.at(y, x, BayerColourAt(code, y, x + 1)) = T((s(y, x - 1) + s(y, x + 1)) >> 1);
        out.at(y, x, BayerColourAt(code, y + 1, x)) = T((s(y - 1, x) + s(y + 1, x)) >> 1);
      } else {
        out.at(y, x, own) = T(s(y, x));
        out.at(y, x, BAYER_GREEN) = T((s(y - 1, x) + s(y + 1, x) + s(y, x - 1) + s(y, x + 1)) >> 2);
        out.at(y, x, 2 - own) = T((s(y - 1, x - 1) + s(y - 1, x + 1) + s(y + 1, x - 1) + s(y + 1, x + 1)) >> 2);
      }
    }
  return out;
}

}  // namespace bcam::test
