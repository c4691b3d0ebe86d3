// Independent references of what a colour camera's pipeline does after the
// demosaic by default: the camera's colour matrix (rows normalised to sum 1
// when they are off by more than 0.01) in Q14 fixed point with a floor
// shift, then the tone-mapping curve its model row switches on (the
// logarithmic filmic curve). Written from the formulas, not from the
// library's kernels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/models/table.h"
#include "support/bilinear_reference.h"

namespace bcam::test {

// What a camera applies to its demosaiced pixels by default.
struct ColourLook {
  bool matrix = false;                  // a colour matrix acts
  int32_t k[9] = {};                    // its Q14 coefficients
  bool logCurve = false;                // the logarithmic curve ends every colour band
  int32_t wbGain[3] = {256, 256, 256};  // the model's own white-balance gains on the raw samples
};

inline ColourLook DefaultLook(const ModelRow& row) {
  ColourLook look;
  if (row.model.flag & 0x10) return look;  // monochrome: neither
  if (row.color_matrix[0] > 1.0 / (1 << 23)) {
    double m[9];
    for (int r = 0; r < 3; ++r) {
      const double sum = row.color_matrix[r * 3] + row.color_matrix[r * 3 + 1] + row.color_matrix[r * 3 + 2];
      for (int c = 0; c < 3; ++c)
        m[r * 3 + c] = std::fabs(sum - 1) > 0.01 ? row.color_matrix[r * 3 + c] / sum : row.color_matrix[r * 3 + c];
    }
    static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) {
      look.k[i] = int32_t(m[i] * 16384.0);
      if (std::fabs(m[i] - kIdentity[i]) > 1.0 / (1 << 23)) look.matrix = true;
    }
  }
  look.logCurve = row.curve != 0;
  if (row.wb_gain[0] > 0)
    for (int c = 0; c < 3; ++c) look.wbGain[c] = row.wb_gain[c];
  return look;
}

// The logarithmic curve of n entries (white 0.5, full strength).
inline std::vector<uint32_t> LogCurveReference(uint32_t n) {
  auto f = [](double x) { return x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14); };
  auto unit = [](double v) { return std::fmin(std::fmax(v, 0.0), 1.0); };
  const double white = 0.5, low = white / 255.0;
  const double top = std::log10(unit(f(white))), bottom = std::log10(unit(f(low)));
  const double floorLog = std::log10(1.0 / (255.0 * 12.92));
  std::vector<uint32_t> out(n);
  for (uint32_t i = 0; i < n; ++i) {
    const double x = double(i) / (n - 1) * (white - low) + low;
    const double r = unit(std::pow(10.0, (top - std::log10(unit(f(x)))) / (top - bottom) * floorLog));
    double t = 1;
    if (r + 2.220446049250313e-16 < 1) t = unit(r <= 0.0031308 ? 12.92 * r : 1.055 * std::pow(r, 1 / 2.4) - 0.055);
    out[i] = uint32_t(t * (n - 1));
  }
  return out;
}

// The look on one R, G, B pixel of samples 0..max.
inline void LookPixel(const ColourLook& look, const std::vector<uint32_t>& curve, uint32_t max, uint32_t rgb[3]) {
  if (look.matrix) {
    int64_t v[3];
    for (int r = 0; r < 3; ++r) {
      const int64_t s =
          int64_t(look.k[r * 3]) * rgb[0] + int64_t(look.k[r * 3 + 1]) * rgb[1] + int64_t(look.k[r * 3 + 2]) * rgb[2];
      v[r] = s >= 0 ? s / 16384 : -((-s + 16383) / 16384);  // floor
      v[r] = v[r] < 0 ? 0 : (v[r] > int64_t(max) ? int64_t(max) : v[r]);
    }
    for (int r = 0; r < 3; ++r) rgb[r] = uint32_t(v[r]);
  }
  if (look.logCurve)
    for (int c = 0; c < 3; ++c) rgb[c] = curve[rgb[c]];
}

// A sample of channel c (0 red, 1 green, 2 blue) under the white-balance
// gains: times its gain over the smallest one, truncated, clipped at max.
inline uint32_t WbScaled(const ColourLook& look, int c, uint32_t max, uint32_t v) {
  const int32_t* g = look.wbGain;
  const int32_t least = std::min(g[0], std::min(g[1], g[2]));
  if (least <= 0 || (g[0] == g[1] && g[1] == g[2])) return v;
  return uint32_t(std::min<double>(max, std::trunc(double(g[c]) / least * v)));
}

// The white-balance gains on a raw Bayer plane (row 0 first, pattern code
// 0..3 of its first cell: 0 G R / B G, 1 R G / G B, 2 B G / G R, 3 G B / R G).
template <class T>
void ApplyRawWb(const ColourLook& look, unsigned pattern, uint32_t max, uint32_t w, uint32_t h, std::vector<T>& plane) {
  // Channel of each site of the cell: 0 red, 1 green, 2 blue.
  static constexpr int kCells[4][4] = {{1, 0, 2, 1}, {0, 1, 1, 2}, {2, 1, 1, 0}, {1, 2, 0, 1}};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      T& s = plane[size_t(y) * w + x];
      s = T(WbScaled(look, kCells[pattern & 3][(y & 1) * 2 + (x & 1)], max, s));
    }
}

template <class T>
void ApplyLook(const ColourLook& look, uint32_t max, Rgb<T>& img) {
  if (!look.matrix && !look.logCurve) return;
  const std::vector<uint32_t> curve = look.logCurve ? LogCurveReference(max + 1) : std::vector<uint32_t>{};
  for (size_t i = 0; i + 2 < img.px.size(); i += 3) {
    uint32_t rgb[3] = {img.px[i], img.px[i + 1], img.px[i + 2]};
    LookPixel(look, curve, max, rgb);
    for (int c = 0; c < 3; ++c) img.px[i + c] = T(rgb[c]);
  }
}

}  // namespace bcam::test
