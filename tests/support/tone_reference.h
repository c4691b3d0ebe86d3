// Independent references of what a colour camera's pipeline does after the
// demosaic by default: the camera's colour matrix (rows normalised to sum 1
// when they are off by more than 0.01) in Q14 fixed point with a floor
// shift, then the tone-mapping curve its model row switches on (the
// logarithmic filmic curve). Written from the formulas, not from the
// library's kernels.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/model_table.h"
#include "support/bilinear_reference.h"

namespace bcam::test {

// What a camera applies to its demosaiced pixels by default.
struct ColourLook {
  bool matrix = false;    // a colour matrix acts
  int32_t k[9] = {};      // its Q14 coefficients
  bool logCurve = false;  // the logarithmic curve ends every colour band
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
