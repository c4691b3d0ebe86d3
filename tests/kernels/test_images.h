// Test images for the kernel tests: the reference bilinear demosaic and
// mosaicking (support/bilinear_reference.h), the photograph fixture and
// CPSNR.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/bilinear_reference.h"

namespace bcam::test {

// Binary PPM (P6, 8-bit) reader for the photograph fixture.
inline Rgb<uint8_t> ReadPpm(const std::string& path) {
  Rgb<uint8_t> img;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return img;
  unsigned w = 0, h = 0, max = 0;
  if (std::fscanf(f, "P6 %u %u %u", &w, &h, &max) == 3 && max == 255 && std::fgetc(f) != EOF) {
    img.width = w;
    img.height = h;
    img.px.resize(size_t(w) * h * 3);
    if (std::fread(img.px.data(), 1, img.px.size(), f) != img.px.size()) img = {};
  }
  std::fclose(f);
  return img;
}

inline std::string PhotoPath() { return std::string(BRISOMATCAM_SOURCE_DIR) + "/tests/kernels/data/astronaut.ppm"; }

// Colour PSNR in dB over the pixels at least `margin` from every edge.
template <typename T>
double Cpsnr(const Rgb<T>& a, const Rgb<T>& b, uint32_t margin, double peak) {
  double se = 0;
  size_t n = 0;
  for (uint32_t y = margin; y + margin < a.height; ++y)
    for (uint32_t x = margin; x + margin < a.width; ++x)
      for (unsigned c = 0; c < 3; ++c) {
        const double d = double(a.at(y, x, c)) - double(b.at(y, x, c));
        se += d * d;
        ++n;
      }
  return 10.0 * std::log10(peak * peak / (se / double(n)));
}

}  // namespace bcam::test
