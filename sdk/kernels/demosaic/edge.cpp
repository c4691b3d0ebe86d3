// Gradient-directed interior in vertical strips of kStrip sites: a strip
// walks down its band keeping the greens of three rows (the row above, the
// row, the row below) in small planes, so that the colour sweep reads its
// greens with unit stride and every green is worked out once per band.
// Greens of the two-pixel frame are the border pass's (for the sites next
// to the interior: the site's own green, or the truncated mean of its four
// green neighbours, limited). Every site of a row is worked out with both
// rule sets and its parity picks one, so that the loops have no branch
// and vectorise.
//
// The green-proportional quotient is taken in float for 8-bit samples and
// in double for 16-bit ones: numerator and denominator are exact there
// (|numerator| < 2^24, resp. 2^53) and a correctly rounded quotient keeps
// its integer part, so the truncation is that of the integer division.
#include "kernels/demosaic/edge.h"
#include "kernels/demosaic/planes.h"

#include <type_traits>

namespace bcam {
namespace {

template <typename T>
using Real = std::conditional_t<sizeof(T) == 1, float, double>;

// Greens of sites [x0, x0 + n) of interior row r (rows r - 2 .. r + 2 in
// rows[0..4]) into g[0..n).
template <typename T, typename W>
BCAM_INLINE void InteriorGreens(const T* const* rows, uint32_t x0, uint32_t n, unsigned greenParity, W max,
                                W* __restrict g) {
  const T* __restrict a = rows[0] + x0;
  const T* __restrict b = rows[1] + x0;
  const T* __restrict c = rows[2] + x0;
  const T* __restrict d = rows[3] + x0;
  const T* __restrict e = rows[4] + x0;
#pragma GCC ivdep
  for (ptrdiff_t i = 0; i < ptrdiff_t(n); ++i) {
    const bool green = ((x0 + uint32_t(i)) & 1) == greenParity;
    const W own = c[i], up = b[i], down = d[i], left = c[i - 1], right = c[i + 1];
    const W up2 = a[i], down2 = e[i], left2 = c[i - 2], right2 = c[i + 2];
    const W vertical = AbsDiff(down, up), horizontal = AbsDiff(right, left);
    const W gUp = W(vertical + 2 * AbsDiff(up2, own)), gRight = W(horizontal + 2 * AbsDiff(own, right2));
    const W gLeft = W(horizontal + 2 * AbsDiff(own, left2)), gDown = W(vertical + 2 * AbsDiff(own, down2));
    // The first smallest in the order up, right, left, down.
    W v = W(3 * up + down + own - up2), best = gUp;
    v = Pick(gRight < best, W(3 * right + left + own - right2), v);
    best = Min(best, gRight);
    v = Pick(gLeft < best, W(3 * left + right + own - left2), v);
    best = Min(best, gLeft);
    v = Pick(gDown < best, W(3 * down + up + own - down2), v);
    g[i] = Pick(green, own, Limit(W(v / 4), max));
  }
}

// Greens of sites [x0, x0 + n) of a row next to the interior (rows r - 1 ..
// r + 1 in rows[0..2]) as the border pass gives them.
template <typename T, typename W>
BCAM_INLINE void FrameGreens(const T* const* rows, uint32_t x0, uint32_t n, unsigned greenParity, W max,
                             W* __restrict g) {
  const T* __restrict b = rows[0] + x0;
  const T* __restrict c = rows[1] + x0;
  const T* __restrict d = rows[2] + x0;
#pragma GCC ivdep
  for (ptrdiff_t i = 0; i < ptrdiff_t(n); ++i) {
    const bool green = ((x0 + uint32_t(i)) & 1) == greenParity;
    const W own = c[i], mean = W((int32_t(b[i]) + d[i] + c[i - 1] + c[i + 1]) >> 2);
    g[i] = Pick(green, own, Min(mean, max));
  }
}

// interp(G, Ga, Gb, Ca, Cb), limited to 0..max.
template <typename T, typename W>
BCAM_INLINE W Guided(W g, W ga, W gb, W ca, W cb, W max) {
  using R = Real<T>;
  const bool between = ((ga < g) & (g < gb)) | ((gb < g) & (g < ga));
  const R span = R(Pick(between, W(gb - ga), W(1)));
  const W proportional = W(ca + W(int32_t((R(g - ga) * R(cb - ca)) / span)));
  const W curvature = W(W(W(2 * g - ga - gb) / 4) + ((ca + cb) >> 1));
  return Limit(Pick(between, proportional, curvature), max);
}

constexpr uint32_t kStrip = 256;

// One strip's colours of row y: the three greens planes hold columns
// x0 - 1 .. x0 + n of rows y - 1, y, y + 1 (element 0 = column x0 - 1).
template <typename T, typename W>
BCAM_INLINE void ColourSites(const T* const* rows, uint32_t x0, uint32_t n, unsigned greenParity, W max,
                             const W* __restrict gAbove, const W* __restrict gRow, const W* __restrict gBelow,
                             T* __restrict chromaPlane, T* __restrict greenPlane, T* __restrict otherPlane) {
  const T* __restrict a = rows[0] + x0;
  const T* __restrict b = rows[1] + x0;
  const T* __restrict c = rows[2] + x0;
  const T* __restrict d = rows[3] + x0;
  const T* __restrict e = rows[4] + x0;
#pragma GCC ivdep
  for (ptrdiff_t i = 0; i < ptrdiff_t(n); ++i) {
    const bool green = ((x0 + uint32_t(i)) & 1) == greenParity;
    const ptrdiff_t j = i + 1;
    const W own = c[i], g = gRow[j];
    const W gl = gRow[j - 1], gr = gRow[j + 1], gu = gAbove[j], gd = gBelow[j];
    const W gul = gAbove[j - 1], gur = gAbove[j + 1], gdl = gBelow[j - 1], gdr = gBelow[j + 1];
    const W sul = b[i - 1], sur = b[i + 1], sdl = d[i - 1], sdr = d[i + 1];
    const W su = b[i], sd = d[i], sl = c[i - 1], sr = c[i + 1];
    const W sul2 = a[i - 2], sur2 = a[i + 2], sdl2 = e[i - 2], sdr2 = e[i + 2];
    // Red or blue site: the diagonal with the smaller sum (the
    // anti-diagonal on a tie).
    const W mainSum =
        W(AbsDiff(own, sdr2) + AbsDiff(sul2, own) + AbsDiff(sul, sdr) + AbsDiff(gdr, g) + AbsDiff(gul, g));
    const W antiSum =
        W(AbsDiff(own, sdl2) + AbsDiff(sur2, own) + AbsDiff(sdl, sur) + AbsDiff(gur, g) + AbsDiff(gdl, g));
    const bool useMain = mainSum < antiSum;
    // First guided value: the row colour at a green site, the diagonal
    // colour at a red or blue one; second: the column colour.
    const W first = Guided<T>(g, Pick(green, gl, Pick(useMain, gul, gur)), Pick(green, gr, Pick(useMain, gdr, gdl)),
                              Pick(green, sl, Pick(useMain, sul, sur)), Pick(green, sr, Pick(useMain, sdr, sdl)), max);
    const W second = Guided<T>(g, gu, gd, su, sd, max);
    chromaPlane[i] = T(Pick(green, first, own));
    greenPlane[i] = T(g);
    otherPlane[i] = T(Pick(green, second, first));
  }
}

// Interior rows [y0, y1) of the band, strip by strip.
template <typename Isa, typename T, unsigned Samples>
BCAM_INLINE void EdgeBand(const DemosaicFrame<T>& f, uint32_t y0, uint32_t y1) {
  using W = DemosaicLane<T>;
  const W max = W(f.Max());
  const uint32_t end = f.width - 2;
  W greens[3][kStrip + 2];
  T chroma[kStrip], green[kStrip], other[kStrip];
  auto rowsAt = [&](uint32_t y, const T*(&rows)[5]) {
    const T* mid = f.In(y);
    for (int k = 0; k < 5; ++k) rows[k] = mid + (ptrdiff_t(k) - 2) * ptrdiff_t(f.inStride);
  };
  for (uint32_t x0 = 2; x0 < end; x0 += kStrip) {
    const uint32_t n = end - x0 < kStrip ? end - x0 : kStrip;
    // Greens of columns x0 - 1 .. x0 + n of row r into plane p.
    auto greensOf = [&](uint32_t r, W* p) {
      const T* rows[5];
      const T* mid = f.In(r);
      const unsigned parity = f.GreenParity(r);
      if (r < 2 || r >= f.height - 2) {
        const T* three[3] = {mid - f.inStride, mid, mid + f.inStride};
        FrameGreens(three, x0 - 1, n + 2, parity, max, p);
        return;
      }
      rowsAt(r, rows);
      const uint32_t a = x0 - 1 < 2 ? 2 : x0 - 1, b = x0 + n + 1 < end ? x0 + n + 1 : end;
      InteriorGreens(rows, a, b - a, parity, max, p + (a - (x0 - 1)));
      const T* three[3] = {rows[1], rows[2], rows[3]};
      if (a > x0 - 1) FrameGreens(three, x0 - 1, 1, parity, max, p);
      if (b < x0 + n + 1) FrameGreens(three, b, 1, parity, max, p + (b - (x0 - 1)));
    };
    greensOf(y0 - 1, greens[(y0 - 1) % 3]);
    greensOf(y0, greens[y0 % 3]);
    for (uint32_t y = y0; y < y1; ++y) {
      greensOf(y + 1, greens[(y + 1) % 3]);
      const T* rows[5];
      rowsAt(y, rows);
      ColourSites(rows, x0, n, f.GreenParity(y), max, greens[(y + 2) % 3], greens[y % 3], greens[(y + 1) % 3], chroma,
                  green, other);
      const unsigned ci = f.ChromaSample(y);
      const T* planes[3];
      planes[ci] = chroma;
      planes[1] = green;
      planes[2 - ci] = other;
      StorePlanes<T, Samples>(
          planes[0], planes[1], planes[2], f.Out(y) + size_t(x0) * Samples, n,
          [](const T* p0, const T* p1, const T* p2, T* o, size_t k) { Isa::Interleave(p0, p1, p2, o, k); });
    }
  }
}

#define BCAM_EDGE_BAND(NAME, TARGET)                                             \
  template <typename T, unsigned Samples>                                        \
  TARGET static void Band(const DemosaicFrame<T>& f, uint32_t y0, uint32_t y1) { \
    EdgeBand<NAME, T, Samples>(f, y0, y1);                                       \
  }
BCAM_DEMOSAIC_BUILDS(edge_builds, BCAM_EDGE_BAND)
#undef BCAM_EDGE_BAND

template <typename T>
using EdgeBandFn = void (*)(const DemosaicFrame<T>&, uint32_t, uint32_t);

// The builds of the band for 3 and 4 samples per pixel.
template <typename T, unsigned Samples>
constexpr KernelTable<EdgeBandFn<T>> kBands = BCAM_BUILDS((&edge_builds::IsaPlain::Band<T, Samples>), nullptr,
                                                          (&edge_builds::IsaSse41::Band<T, Samples>),
                                                          (&edge_builds::IsaAvx2::Band<T, Samples>));

// Bands of kEdgeBandRows rows: the border sites of a band, then its interior.
// Each band works out the greens of the rows above and below it again.
constexpr uint32_t kEdgeBandRows = 32;

template <typename T>
void EdgeRows(const DemosaicFrame<T>& f, uint32_t firstRow, uint32_t endRow, bool useVector) {
  const EdgeBandFn<T> band = (f.samples == 4 ? kBands<T, 4> : kBands<T, 3>).Pick(useVector);
  WalkBands(f, firstRow, endRow, kEdgeBandRows, [&](uint32_t a, uint32_t b) { band(f, a, b); });
}

}  // namespace

BCAM_DEMOSAIC_ROW_ENTRIES(DemosaicEdge, EdgeRows)

}  // namespace bcam
