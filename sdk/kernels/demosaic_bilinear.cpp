// Bilinear interior: 2 x 2 cells from row 2, column 2, fixed offsets,
// integer sums and shifts. Every row is one of two kinds, "G X" (green at the
// even column) or "X G", where X is the row's red or blue and Y the other
// one; the row kind and the output positions are template arguments, so the
// inner loop has no branch and no look-up and the compiler can vectorise it.
#include "kernels/demosaic_kernels.h"
#include "kernels/bayer.h"
#include "kernels/image_rows.h"

#include <type_traits>

namespace bcam {
namespace {

// Sums of four 8-bit samples fit 16 bits; of four 16-bit samples, 32 bits.
template <typename T>
using SumOf = std::conditional_t<sizeof(T) == 1, uint16_t, uint32_t>;

// Green site at column x, reading the rows above, at and below it.
// H is the colour of the left and right neighbours, V of those above and below.
template <typename T, unsigned Samples, unsigned IH, unsigned IV>
inline void GreenSite(const T* __restrict up, const T* __restrict mid, const T* __restrict dn, T* __restrict px,
                      size_t x) {
  using S = SumOf<T>;
  px[1] = T((S(mid[x]) + S(up[x - 1])) >> 1);
  px[IH] = T((S(mid[x - 1]) + S(mid[x + 1])) >> 1);
  px[IV] = T((S(up[x]) + S(dn[x])) >> 1);
}

// Red or blue site at column x: own colour at IX, the opposite one at IY.
template <typename T, unsigned Samples, unsigned IX, unsigned IY>
inline void ColourSite(const T* __restrict up, const T* __restrict mid, const T* __restrict dn, T* __restrict px,
                       size_t x) {
  using S = SumOf<T>;
  px[IX] = mid[x];
  px[1] = T((S(up[x]) + S(dn[x]) + S(mid[x - 1]) + S(mid[x + 1])) >> 2);
  px[IY] = T((S(up[x - 1]) + S(up[x + 1]) + S(dn[x - 1]) + S(dn[x + 1])) >> 2);
}

template <typename T, unsigned Samples, bool GreenFirst, unsigned IX, unsigned IY>
void CellRow(const T* __restrict up, const T* __restrict mid, const T* __restrict dn, T* __restrict out,
             uint32_t cells) {
  for (uint32_t k = 0; k < cells; ++k) {
    const size_t x = 2 + 2 * size_t(k);
    T* p0 = out + x * Samples;
    T* p1 = p0 + Samples;
    if constexpr (GreenFirst) {
      GreenSite<T, Samples, IX, IY>(up, mid, dn, p0, x);
      ColourSite<T, Samples, IX, IY>(up, mid, dn, p1, x + 1);
    } else {
      ColourSite<T, Samples, IX, IY>(up, mid, dn, p0, x);
      GreenSite<T, Samples, IX, IY>(up, mid, dn, p1, x + 1);
    }
  }
}


// Row function for mosaic row parity `odd` of pattern `code`.
template <typename T, unsigned Samples, bool Bgr>
auto PickRow(uint8_t code, unsigned odd) {
  using Fn = void (*)(const T*, const T*, const T*, T*, uint32_t);
  constexpr unsigned R = OutputIndex(BAYER_RED, Bgr), B = OutputIndex(BAYER_BLUE, Bgr);
  // Row kinds: G R, R G, G B, B G.
  static constexpr Fn kinds[4] = {
      &CellRow<T, Samples, true, R, B>, &CellRow<T, Samples, false, R, B>,
      &CellRow<T, Samples, true, B, R>, &CellRow<T, Samples, false, B, R>};
  const bool greenFirst = BayerColourAt(code, odd, 0) == BAYER_GREEN;
  const BayerColour x = BayerColourAt(code, odd, greenFirst ? 1 : 0);
  return kinds[(x == BAYER_BLUE ? 2 : 0) + (greenFirst ? 0 : 1)];
}

template <typename T, unsigned Samples, bool Bgr>
void Interior(uint8_t code, uint32_t width, uint32_t height, const T* mosaic, T* out, bool topDown,
              size_t inStride, size_t outStride) {
  auto even = PickRow<T, Samples, Bgr>(code, 0);
  auto odd = PickRow<T, Samples, Bgr>(code, 1);
  const uint32_t cellRows = (height - 3) / 2, cellColumns = (width - 3) / 2;
  for (uint32_t y = 2; y < 2 + 2 * cellRows; ++y) {
    const T* mid = mosaic + size_t(y) * inStride;
    T* row = out + size_t(topDown ? y : height - 1 - y) * outStride;
    ((y & 1) ? odd : even)(mid - inStride, mid, mid + inStride, row, cellColumns);
  }
}

template <typename T, bool Bgr>
void Bilinear(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const T* mosaic, T* out,
              uint8_t depth, uint8_t samples, bool topDown, size_t inStride, size_t outStride) {
  if (inStride == 0) inStride = width;
  if (outStride == 0) outStride = PaddedRowSamples<T>(width, samples);
  if constexpr (sizeof(T) == 1)
    DemosaicBorder8(code, table, mosaic, out, width, height, depth, samples, topDown, inStride, outStride);
  else
    DemosaicBorder16(code, table, mosaic, out, width, height, depth, samples, topDown, inStride, outStride);
  if (height <= 4 || width <= 4) return;
  if (samples == 4)
    Interior<T, 4, Bgr>(code, width, height, mosaic, out, topDown, inStride, outStride);
  else
    Interior<T, 3, Bgr>(code, width, height, mosaic, out, topDown, inStride, outStride);
}

}  // namespace

void DemosaicBilinear8Bgr(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height,
                          const uint8_t* mosaic, uint8_t* out, uint8_t depth, uint8_t samples, bool topDown,
                          size_t inStride, size_t outStride) {
  Bilinear<uint8_t, true>(code, table, width, height, mosaic, out, depth, samples, topDown, inStride, outStride);
}
void DemosaicBilinear8Rgb(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height,
                          const uint8_t* mosaic, uint8_t* out, uint8_t depth, uint8_t samples, bool topDown,
                          size_t inStride, size_t outStride) {
  Bilinear<uint8_t, false>(code, table, width, height, mosaic, out, depth, samples, topDown, inStride, outStride);
}
void DemosaicBilinear16Bgr(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height,
                           const uint16_t* mosaic, uint16_t* out, uint8_t depth, uint8_t samples, bool topDown,
                           size_t inStride, size_t outStride) {
  Bilinear<uint16_t, true>(code, table, width, height, mosaic, out, depth, samples, topDown, inStride, outStride);
}
void DemosaicBilinear16Rgb(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height,
                           const uint16_t* mosaic, uint16_t* out, uint8_t depth, uint8_t samples, bool topDown,
                           size_t inStride, size_t outStride) {
  Bilinear<uint16_t, false>(code, table, width, height, mosaic, out, depth, samples, topDown, inStride, outStride);
}

}  // namespace bcam
