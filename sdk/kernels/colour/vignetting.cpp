// The vignetting tables and the per-pixel map: the conversion to a
// studio-range luma-chroma space, the luma multiplied by the gain and the
// conversion back, folded into one affine map per output channel.
#include "kernels/colour/vignetting.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

#include "kernels/isa/image_rows.h"

namespace bcam {

uint32_t VignetRadius(uint32_t width, uint32_t height) {
  const double hw = width * 0.5, hh = height * 0.5;
  return uint32_t(std::sqrt(hw * hw + hh * hh) + 0.5);
}

void BuildVignetMap(uint32_t width, uint32_t height, double amount, double mid, VignetMap& map) {
  const uint32_t r = VignetRadius(width, height);
  map.width = width;
  map.height = height;
  map.distance.resize(size_t(width) * height);
  map.gain.resize(size_t(r) + 1);
  const int64_t cx = width / 2, cy = height / 2;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const double dy = double(cy - int64_t(y)), dx = double(cx - int64_t(x));
      const int32_t d = int32_t(std::sqrt(dy * dy + dx * dx));
      // Never beyond R; kept so for any frame shape.
      map.distance[size_t(y) * width + x] = std::min<int32_t>(d, int32_t(r));
    }
  for (uint32_t i = 0; i <= r; ++i) {
    const double a = r == 0 ? 0.0 : std::max(i - r * mid, 0.0) / r * amount;
    const double c4 = std::pow(std::cos(a), 4);
    double g = amount >= 0 ? 1 / c4 : c4;
    if (!(g <= DBL_MAX)) g = DBL_MAX;
    map.gain[i] = g;
  }
}

namespace {

// The three output rows of the map: coefficients of R, G, B with the gain e
// as a e + b, and the constant 18.6304 e + c.
struct Row {
  double rb, gb, bb, c;
};
// clang-format off
constexpr Row kVignettingRows[3] = {
    {0.70096, -0.58701, -0.11395, -18.634},
    {-0.299, 0.41304, -0.11403, -18.639},
    {-0.29895, -0.58701, 0.88595, -18.635},
};
// clang-format on

template <class T>
inline T Limited(double v, double m) {
  if (v > m) return T(m);
  return v > 0 ? T(v) : T(0);
}

template <class T>
void Rows(T* image, uint32_t width, uint32_t rows, uint32_t firstRow, uint32_t ch, bool bgr, double m,
          const VignetMap& map) {
  if (map.gain.empty() || map.distance.size() < size_t(map.width) * map.height) return;
  const size_t stride = PaddedRowSamples<T>(width, ch);
  const uint32_t w = std::min(width, map.width);
  const size_t ri = bgr ? 2 : 0, bi = bgr ? 0 : 2;
  for (uint32_t y = 0; y < rows; ++y) {
    const uint32_t fy = firstRow + y;
    if (fy >= map.height) break;
    T* row = image + stride * y;
    const int32_t* dist = map.distance.data() + size_t(fy) * map.width;
    for (uint32_t x = 0; x < w; ++x) {
      const double e = map.gain[size_t(dist[x])];
      T* px = row + size_t(x) * ch;
      const double ye = 0.29901792 * e, ge = 0.58697404 * e, be = 0.11399476 * e, k = 18.6304 * e;
      if (ch == 1) {
        const double v = px[0];
        px[0] = Limited<T>((ye + kVignettingRows[0].rb) * v + (ge + kVignettingRows[0].gb) * v +
                               (be + kVignettingRows[0].bb) * v + k + kVignettingRows[0].c,
                           m);
        continue;
      }
      const double r = px[ri], g = px[1], b = px[bi];
      T out[3];
      for (int c = 0; c < 3; ++c)
        out[c] = Limited<T>((ye + kVignettingRows[c].rb) * r + (ge + kVignettingRows[c].gb) * g +
                                (be + kVignettingRows[c].bb) * b + k + kVignettingRows[c].c,
                            m);
      px[ri] = out[0];
      px[1] = out[1];
      px[bi] = out[2];
    }
  }
}

}  // namespace

void VignetRows8(uint8_t* image, uint32_t width, uint32_t rows, uint32_t firstRow, uint32_t channels, bool bgr,
                 const VignetMap& map) {
  Rows(image, width, rows, firstRow, channels, bgr, 255.0, map);
}

void VignetRows16(uint16_t* image, uint32_t width, uint32_t rows, uint32_t firstRow, uint32_t channels, bool bgr,
                  uint8_t depth, const VignetMap& map) {
  Rows(image, width, rows, firstRow, channels, bgr, double(DepthMax<uint16_t>(depth)), map);
}

}  // namespace bcam
