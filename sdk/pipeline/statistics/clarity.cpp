/*
 * Computes the variance of brightness inside an image rectangle as a measure of sharpness.
 * CalcClarityFactor checks the rectangle, has LayoutOf turn the bits per pixel into row and pixel
 * sizes, then runs Sums with the lambda that fits the samples. The totals stay integers until the
 * final division, so the order in which pixels are added does not affect the result.
 */
#include "pipeline/statistics/clarity.h"

#include <array>
#include <cstddef>

namespace bcam {

namespace {

// The luma layout of one bits-per-pixel value.
struct Layout {
  size_t rowBytes;
  unsigned pixelBytes;
  bool wide;    // 16-bit samples
  bool colour;  // three channels B, G, R
};

bool LayoutOf(int32_t bits, uint32_t width, Layout& l) {
  const size_t w = width;
  switch (bits) {
    case 8:
      l = {(w * 8 + 31) / 8 & ~size_t{3}, 1, false, false};
      return true;
    case 24:
      // Width 5 needs 15 bytes: (120 + 31) / 8 = 18, masked down to a row of 16.
      l = {(w * 24 + 31) / 8 & ~size_t{3}, 3, false, true};
      return true;
    case 32:
      l = {w * 4, 4, false, true};
      return true;
    case 16:
      l = {(w + 1) / 2 * 2 * 2, 2, true, false};
      return true;
    case 30:
    case 33:
    case 36:
    case 42:
    case 48:
      l = {(w * 3 + 1) / 2 * 2 * 2, 6, true, true};
      return true;
    case 64:
      l = {w * 4 * 2, 8, true, true};
      return true;
    default:
      return false;
  }
}

// Sum and sum of squares of the luma over the rectangle; both exact.
template <class Luma>
void Sums(const uint8_t* base, const Layout& l, uint32_t x, uint32_t y, uint32_t w, uint32_t h, Luma luma,
          uint64_t& sum, unsigned __int128& squares) {
  for (uint32_t r = 0; r < h; ++r) {
    const uint8_t* row = base + size_t(y + r) * l.rowBytes + size_t(x) * l.pixelBytes;
    // 65535 squared times the largest 32-bit width is still below 2^64, so the row sums cannot
    // wrap; the total of squares needs the 128 bits.
    uint64_t rowSum = 0, rowSquares = 0;
    for (uint32_t i = 0; i < w; ++i) {
      const uint64_t v = luma(row + size_t(i) * l.pixelBytes);
      rowSum += v;
      rowSquares += v * v;
    }
    sum += rowSum;
    squares += rowSquares;
  }
}

// trunc(0.114 v), trunc(0.587 v), trunc(0.299 v) of every byte value.
constexpr std::array<std::array<uint8_t, 256>, 3> Weighted() {
  std::array<std::array<uint8_t, 256>, 3> t{};
  constexpr double kWeights[3] = {0.114, 0.587, 0.299};
  // At v = 255 the products truncate to 29, 149 and 76, so a white 8-bit pixel has luma 254.
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) t[c][v] = uint8_t(kWeights[c] * v);
  return t;
}
constexpr auto kWeighted = Weighted();

uint16_t Load16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

double CalcClarityFactor(const void* data, int32_t bits, uint32_t width, uint32_t height, uint32_t x, uint32_t y,
                         uint32_t w, uint32_t h) {
  Layout l;
  // Widening to 64 bits keeps x + w from wrapping past the check, and the 2 x 2 minimum keeps the
  // divisor n above zero.
  if (data == nullptr || w < 2 || h < 2 || uint64_t(x) + w > width || uint64_t(y) + h > height ||
      !LayoutOf(bits, width, l))
    return -1.0;
  const uint8_t* base = static_cast<const uint8_t*>(data);
  uint64_t sum = 0;
  unsigned __int128 squares = 0;
  if (!l.colour && !l.wide) {
    Sums(
        base, l, x, y, w, h, [](const uint8_t* p) { return uint64_t(*p); }, sum, squares);
  } else if (!l.colour) {
    Sums(
        base, l, x, y, w, h, [](const uint8_t* p) { return uint64_t(Load16(p)); }, sum, squares);
  } else if (!l.wide) {
    Sums(
        base, l, x, y, w, h,
        [](const uint8_t* p) { return uint64_t(kWeighted[0][p[0]] + kWeighted[1][p[1]] + kWeighted[2][p[2]]); }, sum,
        squares);
  } else {
    Sums(
        base, l, x, y, w, h,
        [](const uint8_t* p) { return uint64_t(0.587 * Load16(p + 2) + 0.299 * Load16(p + 4) + 0.114 * Load16(p)); },
        sum, squares);
  }
  // n x sum of squares - sum^2 is exact in 128 bits; one rounding at the end.
  const double n = double(uint64_t(w) * h);
  // This difference is never negative, so unsigned arithmetic suits it. Pixels 10, 10, 20, 20 give
  // 4 x 1000 - 60 x 60 = 400, and 400 / 4 / 4 = 25.
  const unsigned __int128 spread = squares * (uint64_t(w) * h) - (unsigned __int128)sum * sum;
  return double(spread) / n / n;
}

}  // namespace bcam
