// References of the VNG, gradient-directed and AHD demosaics, written site
// by site from their rules with the gradient and estimate tables as data:
// plain integer code on a top-down R,G,B image, no vector-minded tricks.
// Each starts from the border-pass reference and fills the interior.
#pragma once

#include "kernels/test_images.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace bcam::test {

// Computes the expected image of three demosaic rules, so that a kernel's output can be compared
// with it value by value. VNG takes its arithmetic from offset tables and finishes a site in one
// visit. The gradient-directed rule needs every interior green before its chroma sweep, and AHD
// carries two whole candidate frames, one horizontal and one vertical, through its steps in order.
// Nothing is kept between calls but constant tables built on first use. The outer two rows and
// columns keep their border-pass values, because the rules read up to two sites away. Offsets are
// row first, then column.
struct At {
  int dy, dx;
};

// ---- VNG ----

// One gradient term |s(a) - s(b)|, halved (and truncated) when `half`.
struct VngTerm {
  // In every table both sites of a term have the same mosaic colour, so the difference measures a
  // change in the picture and not the gap between two colours.
  At a, b;
  bool half;
};
using VngGradient = std::vector<VngTerm>;
// One estimate: (sum of the samples) >> shift.
struct VngEstimate {
  // The shift has to match the number of samples: one, two or four samples go with 0, 1 or 2,
  // which makes the estimate a mean rounded down.
  std::vector<At> at;
  int shift;
};
// Per direction: own, first and second estimate (first: green at a red or
// blue centre, row chroma at a green centre; second: the other chroma, or
// the column chroma).
using VngEstimates = std::array<VngEstimate, 3>;

// The order of the terms does not matter, as they are only summed. Weights do: two full and four
// half terms, or four full ones, both total 4, which keeps the directions comparable under one
// threshold.
inline VngGradient Full(std::initializer_list<std::pair<At, At>> full, std::initializer_list<std::pair<At, At>> half) {
  VngGradient g;
  for (auto [a, b] : full) g.push_back({a, b, false});
  for (auto [a, b] : half) g.push_back({a, b, true});
  return g;
}

// Directions N, E, W, S, NE, SE, NW, SW.
inline const std::array<VngGradient, 4>& VngAxial() {
  // Each pair lies two sites apart along one axis, so it has equal colours whatever the centre is.
  // That is why red, blue and green centres can share this table.
  static const std::array<VngGradient, 4> g = {
      Full({{{1, 0}, {-1, 0}}, {{0, 0}, {-2, 0}}},
           {{{-1, -1}, {1, -1}}, {{-1, 1}, {1, 1}}, {{-2, -1}, {0, -1}}, {{-2, 1}, {0, 1}}}),
      Full({{{0, 1}, {0, -1}}, {{0, 2}, {0, 0}}},
           {{{-1, 1}, {-1, -1}}, {{1, 1}, {1, -1}}, {{-1, 2}, {-1, 0}}, {{1, 2}, {1, 0}}}),
      Full({{{0, -1}, {0, 1}}, {{0, -2}, {0, 0}}},
           {{{1, -1}, {1, 1}}, {{-1, -1}, {-1, 1}}, {{1, -2}, {1, 0}}, {{-1, -2}, {-1, 0}}}),
      Full({{{1, 0}, {-1, 0}}, {{2, 0}, {0, 0}}},
           {{{1, 1}, {-1, 1}}, {{1, -1}, {-1, -1}}, {{2, 1}, {0, 1}}, {{2, -1}, {0, -1}}}),
  };
  return g;
}
// Fits red and blue centres only: the half terms pair diagonal neighbours such as (-1, 0) and (0,
// -1), which are both green there but one red and one blue around a green centre.
inline const std::array<VngGradient, 4>& VngChromaDiagonal() {
  static const std::array<VngGradient, 4> g = {
      Full({{{-1, 1}, {1, -1}}, {{-2, 2}, {0, 0}}},
           {{{-1, 0}, {0, -1}}, {{0, 1}, {1, 0}}, {{-2, 1}, {-1, 0}}, {{-1, 2}, {0, 1}}}),
      Full({{{1, 1}, {-1, -1}}, {{2, 2}, {0, 0}}},
           {{{0, 1}, {-1, 0}}, {{1, 0}, {0, -1}}, {{1, 2}, {0, 1}}, {{2, 1}, {1, 0}}}),
      Full({{{-1, -1}, {1, 1}}, {{-2, -2}, {0, 0}}},
           {{{0, -1}, {1, 0}}, {{-1, 0}, {0, 1}}, {{-1, -2}, {0, -1}}, {{-2, -1}, {-1, 0}}}),
      Full({{{1, -1}, {-1, 1}}, {{2, -2}, {0, 0}}},
           {{{1, 0}, {0, 1}}, {{0, -1}, {-1, 0}}, {{2, -1}, {1, 0}}, {{1, -2}, {0, -1}}}),
  };
  return g;
}
// Around a green centre the pairs are all two rows and two columns apart, which keeps their
// colours equal, and all four count in full.
inline const std::array<VngGradient, 4>& VngGreenDiagonal() {
  static const std::array<VngGradient, 4> g = {
      Full({{{-1, 1}, {1, -1}}, {{-2, 2}, {0, 0}}, {{-2, 1}, {0, -1}}, {{-1, 2}, {1, 0}}}, {}),
      Full({{{1, 1}, {-1, -1}}, {{2, 2}, {0, 0}}, {{1, 2}, {-1, 0}}, {{2, 1}, {0, -1}}}, {}),
      Full({{{-1, -1}, {1, 1}}, {{-2, -2}, {0, 0}}, {{-1, -2}, {1, 0}}, {{-2, -1}, {0, 1}}}, {}),
      Full({{{1, -1}, {-1, 1}}, {{2, -2}, {0, 0}}, {{2, -1}, {0, 1}}, {{1, -2}, {-1, 0}}}, {}),
  };
  return g;
}
// For N at a red centre, own is the mean of the centre and the red two rows up, green is the
// sample just above, and blue is the mean of the two upper diagonal neighbours.
inline const std::array<VngEstimates, 8>& VngChromaEstimates() {
  static const std::array<VngEstimates, 8> e = {{
      {{{{{0, 0}, {-2, 0}}, 1}, {{{-1, 0}}, 0}, {{{-1, -1}, {-1, 1}}, 1}}},
      {{{{{0, 0}, {0, 2}}, 1}, {{{0, 1}}, 0}, {{{-1, 1}, {1, 1}}, 1}}},
      {{{{{0, 0}, {0, -2}}, 1}, {{{0, -1}}, 0}, {{{-1, -1}, {1, -1}}, 1}}},
      {{{{{0, 0}, {2, 0}}, 1}, {{{1, 0}}, 0}, {{{1, -1}, {1, 1}}, 1}}},
      {{{{{0, 0}, {-2, 2}}, 1}, {{{-1, 0}, {-1, 2}, {-2, 1}, {0, 1}}, 2}, {{{-1, 1}}, 0}}},
      {{{{{0, 0}, {2, 2}}, 1}, {{{0, 1}, {1, 0}, {1, 2}, {2, 1}}, 2}, {{{1, 1}}, 0}}},
      {{{{{0, 0}, {-2, -2}}, 1}, {{{-1, -2}, {-1, 0}, {-2, -1}, {0, -1}}, 2}, {{{-1, -1}}, 0}}},
      {{{{{0, 0}, {2, -2}}, 1}, {{{0, -1}, {1, -2}, {1, 0}, {2, -1}}, 2}, {{{1, -1}}, 0}}},
  }};
  return e;
}
// The diagonal directions take their own estimate from the diagonal green alone, without the
// centre. The axial ones average the centre with the green two sites away.
inline const std::array<VngEstimates, 8>& VngGreenEstimates() {
  static const std::array<VngEstimates, 8> e = {{
      {{{{{0, 0}, {-2, 0}}, 1}, {{{-2, -1}, {-2, 1}, {0, -1}, {0, 1}}, 2}, {{{-1, 0}}, 0}}},
      {{{{{0, 0}, {0, 2}}, 1}, {{{0, 1}}, 0}, {{{-1, 0}, {-1, 2}, {1, 0}, {1, 2}}, 2}}},
      {{{{{0, 0}, {0, -2}}, 1}, {{{0, -1}}, 0}, {{{-1, -2}, {-1, 0}, {1, -2}, {1, 0}}, 2}}},
      {{{{{0, 0}, {2, 0}}, 1}, {{{0, -1}, {0, 1}, {2, -1}, {2, 1}}, 2}, {{{1, 0}}, 0}}},
      {{{{{-1, 1}}, 0}, {{{-2, 1}, {0, 1}}, 1}, {{{-1, 0}, {-1, 2}}, 1}}},
      {{{{{1, 1}}, 0}, {{{0, 1}, {2, 1}}, 1}, {{{1, 0}, {1, 2}}, 1}}},
      {{{{{-1, -1}}, 0}, {{{-2, -1}, {0, -1}}, 1}, {{{-1, -2}, {-1, 0}}, 1}}},
      {{{{{1, -1}}, 0}, {{{0, -1}, {2, -1}}, 1}, {{{1, -2}, {1, 0}}, 1}}},
  }};
  return e;
}

// floorDivision: the wrong rounding (floor instead of toward zero), for
// tests that show which one the kernel takes.
template <typename T>
Rgb<T> ReferenceVng(const std::vector<T>& m, uint32_t w, uint32_t h, uint8_t code, unsigned depth,
                    bool floorDivision = false) {
  Rgb<T> out = ReferenceBorder(m, w, h, code, depth);
  // The largest value at this depth, for example 65535 >> 4 = 4095 for 12 bits in uint16_t. The
  // depth must not exceed the bits of T, or the unsigned shift count wraps.
  const int32_t max = int32_t((sizeof(T) == 1 ? 255u : 65535u) >> (sizeof(T) * 8 - depth));
  // Adding 2 to y instead of subtracting it from h keeps the unsigned comparison right for tiny
  // frames: with h below 5 the loop does not run at all.
  for (uint32_t y = 2; y + 2 < h; ++y)
    for (uint32_t x = 2; x + 2 < w; ++x) {
      auto s = [&](At a) { return int32_t(m[size_t(y + a.dy) * w + x + a.dx]); };
      const unsigned own = BayerColourAt(code, y, x);
      const bool green = own == BAYER_GREEN;
      std::array<int32_t, 8> grad{};
      for (int d = 0; d < 8; ++d) {
        // Entries 0 to 3 are the axial directions and 4 to 7 the diagonal ones, the same order as
        // in the estimate tables, which are indexed by d directly.
        const VngGradient& g = d < 4 ? VngAxial()[d] : (green ? VngGreenDiagonal() : VngChromaDiagonal())[d - 4];
        for (const VngTerm& t : g) {
          const int32_t v = std::abs(s(t.a) - s(t.b));
          // Halving happens per term, before summing: half terms of 3 and 5 add 1 + 2 = 3, not 4.
          grad[d] += t.half ? v >> 1 : v;
        }
      }
      const int32_t lo = *std::min_element(grad.begin(), grad.end());
      const int32_t hi = *std::max_element(grad.begin(), grad.end());
      // With lo = 10 and hi = 41 the threshold is 10 + 20 = 30, so a gradient of 30 is kept and
      // one of 31 is dropped. The smallest gradient always passes, so n is at least 1 when it
      // divides.
      const int32_t threshold = lo + (hi >> 1);
      int32_t n = 0, sum[3] = {};
      for (int d = 0; d < 8; ++d) {
        if (grad[d] > threshold) continue;
        ++n;
        const VngEstimates& e = (green ? VngGreenEstimates() : VngChromaEstimates())[d];
        for (int k = 0; k < 3; ++k) {
          int32_t v = 0;
          for (At a : e[k].at) v += s(a);
          sum[k] += v >> e[k].shift;
        }
      }
      // Integer division truncates toward zero, which differs from floor only for negative
      // differences: -7 / 2 gives -3, while floor gives -4.
      auto quotient = [&](int32_t d) { return floorDivision ? int32_t(std::floor(double(d) / n)) : d / n; };
      // The centre sample is corrected by the mean difference between the wanted colour and the
      // centre's own colour over the kept directions. Only these results are limited; the centre's
      // sample is stored as it is, even above max.
      auto result = [&](int k) { return T(std::clamp(s({0, 0}) + quotient(sum[k] - sum[0]), 0, max)); };
      out.at(y, x, own) = T(s({0, 0}));
      if (green) {
        const unsigned row = BayerColourAt(code, y, x + 1);
        out.at(y, x, row) = result(1);
        // Going from one chroma to the other as 2 - row relies on red and blue being 0 and 2, with
        // green at 1.
        out.at(y, x, 2 - row) = result(2);
      } else {
        out.at(y, x, BAYER_GREEN) = result(1);
        out.at(y, x, 2 - own) = result(2);
      }
    }
  return out;
}

// ---- Gradient-directed ----

template <typename T>
Rgb<T> ReferenceEdge(const std::vector<T>& m, uint32_t w, uint32_t h, uint8_t code, unsigned depth) {
  Rgb<T> out = ReferenceBorder(m, w, h, code, depth);
  const int64_t max = int64_t((sizeof(T) == 1 ? 255u : 65535u) >> (sizeof(T) * 8 - depth));
  // Without an interior site the border pass is already the whole result.
  if (w < 5 || h < 5) return out;
  auto s = [&](uint32_t y, uint32_t x, int dy, int dx) { return int64_t(m[size_t(y + dy) * w + x + dx]); };
  auto limit = [&](int64_t v) { return T(std::clamp<int64_t>(v, 0, max)); };
  // Sweep 1: green.
  for (uint32_t y = 2; y + 2 < h; ++y)
    for (uint32_t x = 2; x + 2 < w; ++x) {
      const unsigned own = BayerColourAt(code, y, x);
      const int64_t c = s(y, x, 0, 0);
      if (own == BAYER_GREEN) {
        out.at(y, x, BAYER_GREEN) = T(c);
        continue;
      }
      const int64_t vertical = std::abs(s(y, x, 1, 0) - s(y, x, -1, 0));
      const int64_t horizontal = std::abs(s(y, x, 0, 1) - s(y, x, 0, -1));
      // Entries run N, E, W, S in both arrays, so the index of the smallest gradient also picks
      // its value. A step between the centre and the same colour two sites away counts double.
      const int64_t grads[4] = {
          vertical + 2 * std::abs(s(y, x, -2, 0) - c), horizontal + 2 * std::abs(c - s(y, x, 0, 2)),
          horizontal + 2 * std::abs(c - s(y, x, 0, -2)), vertical + 2 * std::abs(c - s(y, x, 2, 0))};
      // Four times the green estimate: with 100 on the near side, 80 opposite, 60 at the centre
      // and 52 two sites away, 300 + 80 + 60 - 52 = 388, which gives 97.
      const int64_t values[4] = {3 * s(y, x, -1, 0) + s(y, x, 1, 0) + c - s(y, x, -2, 0),
                                 3 * s(y, x, 0, 1) + s(y, x, 0, -1) + c - s(y, x, 0, 2),
                                 3 * s(y, x, 0, -1) + s(y, x, 0, 1) + c - s(y, x, 0, -2),
                                 3 * s(y, x, 1, 0) + s(y, x, -1, 0) + c - s(y, x, 2, 0)};
      // The strict comparison leaves a tie with the earlier direction, so N wins over E, then W,
      // then S.
      int best = 0;
      for (int d = 1; d < 4; ++d)
        if (grads[d] < grads[best]) best = d;
      out.at(y, x, BAYER_GREEN) = limit(values[best] / 4);
      out.at(y, x, own) = T(c);
    }
  auto G = [&](uint32_t y, uint32_t x, int dy, int dx) { return int64_t(out.at(y + dy, x + dx, BAYER_GREEN)); };
  // A green strictly between its two neighbours places the chroma in proportion: ga 100, g 150, gb
  // 200 with chromas 40 and 60 gives 40 + 50 * 20 / 100 = 50. The strict test also rules out a
  // zero divisor. Otherwise the chroma mean is raised by half of the green's excess over its
  // neighbours' mean. The 64-bit type is needed because the product of two 16-bit differences can
  // pass 32 bits.
  auto interp = [&](int64_t g, int64_t ga, int64_t gb, int64_t ca, int64_t cb) {
    if ((ga < g && g < gb) || (gb < g && g < ga)) return limit(ca + ((g - ga) * (cb - ca)) / (gb - ga));
    return limit((2 * g - ga - gb) / 4 + ((ca + cb) >> 1));
  };
  Rgb<T> done = out;  // sweeps 2 and 3 read only what sweep 1 and the border wrote
  for (uint32_t y = 2; y + 2 < h; ++y)
    for (uint32_t x = 2; x + 2 < w; ++x) {
      const unsigned own = BayerColourAt(code, y, x);
      const int64_t c = s(y, x, 0, 0), g = G(y, x, 0, 0);
      if (own == BAYER_GREEN) {
        done.at(y, x, BayerColourAt(code, y, x + 1)) =
            interp(g, G(y, x, 0, -1), G(y, x, 0, 1), s(y, x, 0, -1), s(y, x, 0, 1));
        done.at(y, x, BayerColourAt(code, y + 1, x)) =
            interp(g, G(y, x, -1, 0), G(y, x, 1, 0), s(y, x, -1, 0), s(y, x, 1, 0));
        continue;
      }
      // Chroma steps come from the mosaic and green steps from sweep 1, so all interior greens
      // must exist first. On equal sums the anti-diagonal is taken.
      const int64_t mainSum = std::abs(c - s(y, x, 2, 2)) + std::abs(s(y, x, -2, -2) - c) +
                              std::abs(s(y, x, -1, -1) - s(y, x, 1, 1)) + std::abs(G(y, x, 1, 1) - g) +
                              std::abs(G(y, x, -1, -1) - g);
      const int64_t antiSum = std::abs(c - s(y, x, 2, -2)) + std::abs(s(y, x, -2, 2) - c) +
                              std::abs(s(y, x, 1, -1) - s(y, x, -1, 1)) + std::abs(G(y, x, -1, 1) - g) +
                              std::abs(G(y, x, 1, -1) - g);
      done.at(y, x, 2 - own) = mainSum < antiSum
                                   ? interp(g, G(y, x, -1, -1), G(y, x, 1, 1), s(y, x, -1, -1), s(y, x, 1, 1))
                                   : interp(g, G(y, x, -1, 1), G(y, x, 1, -1), s(y, x, -1, 1), s(y, x, 1, -1));
    }
  return done;
}

// ---- AHD ----

// One pixel to Y, Cb, Cr with the studio-range coefficients, in the order
// of operations the rules give.
inline std::array<int64_t, 3> ReferenceYcc(int64_t r, int64_t g, int64_t b, int64_t max) {
  // Integer division gives the offset scale: 1 at 8 bits and 4095 / 255 = 16 at 12 bits, so black
  // has Y, Cb, Cr of 16, 128, 128 or 256, 2048, 2048.
  const double k = double(max / 255);
  const double y =
      ((0.5041294117647058 * double(g) + 0.2567882352941176 * double(r)) + 0.09790588235294118 * double(b)) + 16 * k;
  const double cb =
      ((-0.1482235294117647 * double(r) - 0.2909921568627451 * double(g)) + 0.4392156862745098 * double(b)) + 128 * k;
  const double cr =
      ((0.4392156862745098 * double(r) - 0.36778823529411764 * double(g)) - 0.07142745098039215 * double(b)) + 128 * k;
  // Results are limited first and then lose their fraction. A different grouping of the sums above
  // could change the last bit and, through this truncation, the integer.
  auto fix = [&](double v) { return v > double(max) ? max : v < 0 ? int64_t(0) : int64_t(v); };
  return {fix(y), fix(cb), fix(cr)};
}

// The eight steps on whole-frame working images; the frame sites of the
// candidate and colour-space images hold the border-pass pixels (and their
// colour-space values), the chroma threshold is stored saturated to the
// sample type.
// tieHorizontal: the wrong choice on equal sums, for tests that show which
// one the kernel takes.
template <typename T>
Rgb<T> ReferenceAhd(const std::vector<T>& m, uint32_t w, uint32_t h, uint8_t code, unsigned depth,
                    bool tieHorizontal = false) {
  Rgb<T> out = ReferenceBorder(m, w, h, code, depth);
  const int64_t max = int64_t((sizeof(T) == 1 ? 255u : 65535u) >> (sizeof(T) * 8 - depth));
  const int64_t mapMax = sizeof(T) == 1 ? 255 : 65535;
  if (w < 5 || h < 5) return out;
  auto s = [&](int64_t y, int64_t x) { return int64_t(m[size_t(y) * w + size_t(x)]); };
  auto limit = [&](int64_t v) { return std::clamp<int64_t>(v, 0, max); };
  auto interior = [&](int64_t y, int64_t x) { return y >= 2 && x >= 2 && y + 2 < h && x + 2 < w; };
  // cand[0] horizontal, cand[1] vertical: R, G, B per site.
  std::vector<std::array<int64_t, 3>> cand[2], ycc[2];
  for (int k = 0; k < 2; ++k) {
    cand[k].resize(size_t(w) * h);
    ycc[k].resize(size_t(w) * h);
  }
  auto at = [&](int64_t y, int64_t x) { return size_t(y) * w + size_t(x); };
  // Both candidates start from the border-pass image because later steps read one site beyond the
  // interior, where steps 2 and 3 write nothing.
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      for (int k = 0; k < 2; ++k)
        for (unsigned c = 0; c < 3; ++c) cand[k][at(y, x)][c] = out.at(y, x, c);
  // Step 2: greens.
  for (uint32_t y = 2; y + 2 < h; ++y)
    for (uint32_t x = 2; x + 2 < w; ++x) {
      const int64_t own = s(y, x);
      if (BayerColourAt(code, y, x) == BAYER_GREEN) {
        cand[0][at(y, x)][1] = cand[1][at(y, x)][1] = own;
        continue;
      }
      // Every term is divided on its own. Neighbours and centre at 101 with outer samples at 100
      // give 50 + 50 + 50 - 25 - 25 = 100, where one division at the end would give 101.
      cand[0][at(y, x)][1] = limit(s(y, x - 1) / 2 + s(y, x + 1) / 2 + own / 2 - s(y, x + 2) / 4 - s(y, x - 2) / 4);
      cand[1][at(y, x)][1] = limit(s(y - 1, x) / 2 + s(y + 1, x) / 2 + own / 2 - s(y - 2, x) / 4 - s(y + 2, x) / 4);
    }
  // Step 3: red and blue in each image with its own greens.
  for (int k = 0; k < 2; ++k) {
    auto G = [&](int64_t y, int64_t x) { return cand[k][at(y, x)][1]; };
    for (uint32_t y = 2; y + 2 < h; ++y)
      for (uint32_t x = 2; x + 2 < w; ++x) {
        const unsigned own = BayerColourAt(code, y, x);
        auto& px = cand[k][at(y, x)];
        if (own != BAYER_GREEN) {
          px[own] = s(y, x);
          // Each diagonal neighbour adds a quarter of its chroma minus green, truncated
          // separately, so four differences of 3 add nothing. The greens are the candidate's own,
          // which is why step 2 has to be complete.
          int64_t v = G(y, x);
          for (int dy : {-1, 1})
            for (int dx : {-1, 1}) v += (s(y + dy, x + dx) - G(y + dy, x + dx)) / 4;
          px[2 - own] = limit(v);
        } else {
          px[BayerColourAt(code, y, x + 1)] =
              limit(G(y, x) + (s(y, x - 1) - G(y, x - 1)) / 2 + (s(y, x + 1) - G(y, x + 1)) / 2);
          px[BayerColourAt(code, y + 1, x)] =
              limit(G(y, x) + (s(y - 1, x) - G(y - 1, x)) / 2 + (s(y + 1, x) - G(y + 1, x)) / 2);
        }
      }
  }
  // Step 4: colour space, the frame sites from the border-pass pixels.
  for (int k = 0; k < 2; ++k)
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        const auto& p = cand[k][at(y, x)];
        ycc[k][at(y, x)] = ReferenceYcc(p[0], p[1], p[2], max);
      }
  // Step 5: thresholds.
  std::vector<int64_t> epsL(size_t(w) * h, 0), epsC(size_t(w) * h, 0);
  const auto& H = ycc[0];
  const auto& V = ycc[1];
  auto dist = [](const std::array<int64_t, 3>& a, const std::array<int64_t, 3>& b) {
    return (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
  };
  for (uint32_t y = 2; y + 2 < h; ++y)
    for (uint32_t x = 2; x + 2 < w; ++x) {
      const auto& v = V[at(y, x)];
      const auto& hh = H[at(y, x)];
      // Each image is judged along its own direction, vertical by the rows above and below and
      // horizontal by the columns beside. The smaller of the two larger steps becomes the limit
      // for both.
      epsL[at(y, x)] = std::min(std::max(std::abs(V[at(y - 1, x)][0] - v[0]), std::abs(V[at(y + 1, x)][0] - v[0])),
                                std::max(std::abs(H[at(y, x + 1)][0] - hh[0]), std::abs(H[at(y, x - 1)][0] - hh[0])));
      const int64_t dv = std::max(dist(V[at(y - 1, x)], v), dist(V[at(y + 1, x)], v));
      const int64_t dh = std::max(dist(H[at(y, x - 1)], hh), dist(H[at(y, x + 1)], hh));
      // Dropping the fraction of the root tightens the limit: a squared distance of 50 is stored
      // as 7, and step 6 compares with 49, so a neighbour at exactly 50 fails.
      epsC[at(y, x)] = std::min(mapMax, int64_t(std::floor(std::sqrt(double(std::min(dv, dh))))));
    }
  // Step 6: homogeneity counts.
  std::vector<int64_t> count[2];
  for (int k = 0; k < 2; ++k) {
    count[k].assign(size_t(w) * h, 0);
    for (uint32_t y = 2; y + 2 < h; ++y)
      for (uint32_t x = 2; x + 2 < w; ++x) {
        const auto& p = ycc[k][at(y, x)];
        // The site counts itself, so counts run from 1 to 5. In a flat area both limits are 0 and
        // all four neighbours still pass, because the comparisons include equality.
        int64_t n = 1;
        for (At d : {At{1, 0}, At{0, 1}, At{0, -1}, At{-1, 0}}) {
          const auto& q = ycc[k][at(y + d.dy, x + d.dx)];
          if (std::abs(q[0] - p[0]) <= epsL[at(y, x)] && dist(q, p) <= epsC[at(y, x)] * epsC[at(y, x)]) ++n;
        }
        count[k][at(y, x)] = n;
      }
  }
  // Step 7: selection.
  for (uint32_t y = 2; y + 2 < h; ++y)
    for (uint32_t x = 2; x + 2 < w; ++x) {
      int64_t sum[2] = {};
      for (int k = 0; k < 2; ++k)
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (interior(int64_t(y) + dy, int64_t(x) + dx)) sum[k] += count[k][at(y + dy, x + dx)];
      // Horizontal needs a strictly larger sum, so equal sums take the vertical candidate unless
      // the flag is set.
      const bool horizontal = sum[0] > sum[1] || (tieHorizontal && sum[0] == sum[1]);
      const auto& p = cand[horizontal ? 0 : 1][at(y, x)];
      for (unsigned c = 0; c < 3; ++c) out.at(y, x, c) = T(p[c]);
    }
  // Step 8: refinement in place, raster order.
  auto median = [](std::vector<int64_t> v) {
    std::sort(v.begin(), v.end());
    const size_t k = v.size() / 2;
    return (v[k - 1] + v[k]) / 2;
  };
  // Neighbours above and to the left are already refined when a site reads them, while those to
  // the right and below are not. Another visiting order would give another image.
  for (uint32_t y = 2; y + 2 < h; ++y)
    for (uint32_t x = 2; x + 2 < w; ++x) {
      auto c = [&](int dy, int dx, unsigned k) { return int64_t(out.at(y + dy, x + dx, k)); };
      std::vector<int64_t> rg, bg, gr, gb;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if (!dy && !dx) continue;
          rg.push_back(c(dy, dx, 0) - c(dy, dx, 1));
          bg.push_back(c(dy, dx, 2) - c(dy, dx, 1));
          // Red and blue differences use all eight neighbours, but the two green lists only the
          // four that share a row or column with the site.
          if (dy && dx) continue;
          gr.push_back(c(dy, dx, 1) - c(dy, dx, 0));
          gb.push_back(c(dy, dx, 1) - c(dy, dx, 2));
        }
      const int64_t g = c(0, 0, 1);
      const int64_t r2 = median(rg) + g, b2 = median(bg) + g;
      // Uses r2 and b2 before limiting. With g = 100 and medians rg 20, bg -10, gr -20 and gb 10,
      // r2 is 120, b2 is 90 and g2 is (-20 + 120 + 10 + 90) / 2 = 100.
      const int64_t g2 = (median(gr) + r2 + median(gb) + b2) / 2;
      out.at(y, x, 0) = T(limit(r2));
      out.at(y, x, 1) = T(limit(g2));
      out.at(y, x, 2) = T(limit(b2));
    }
  return out;
}

}  // namespace bcam::test
