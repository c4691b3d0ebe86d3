// The border pass: every site of the two-pixel frame takes, for each colour
// other than its own, the mean of the neighbours of that colour.
//
// All left and right neighbours of a site share one position in the 2 x 2
// cell, as do the upper and lower ones and the four diagonal ones, so each
// of the three groups has a single colour; a site sums its groups and adds
// each group to the colour the table gives it.
#include "kernels/demosaic/kernels.h"
#include "kernels/demosaic/border_rows.h"
#include "kernels/isa/image_rows.h"

#define BCAM_INLINE inline __attribute__((always_inline))

namespace bcam {
namespace {

// Output sample indexes of a site's own colour and of its horizontal,
// vertical and diagonal neighbours.
struct SiteColours {
  uint8_t own, h, v, d;
};

// floor(sum / count) for count 1 to 8 and sums below 2^20, as a multiply:
// the error of the rounded-up reciprocal stays below the gap to the next
// integer. The mean is the exact truncated quotient, then limited.
constexpr uint64_t kReciprocal[9] = {0,          0x100000000, 0x80000000, 0x55555556, 0x40000000,
                                     0x33333334, 0x2AAAAAAB,  0x24924925, 0x20000000};

BCAM_INLINE uint32_t Mean(uint32_t sum, uint32_t count, uint32_t limit) {
  const uint32_t mean = uint32_t((sum * kReciprocal[count]) >> 32);
  return mean < limit ? mean : limit;
}

template <typename T>
struct BorderPass {
  const T* mosaic;
  T* out;
  uint32_t width, height, limit;
  size_t inStride, outStride;
  unsigned samples;
  bool topDown;
  SiteColours colours[4];  // by (column & 1) * 2 + (row & 1)

  // One site; the flags say which neighbours lie inside the image (constant
  // where the caller knows them, so that the tests fold away).
  BCAM_INLINE void Site(uint32_t y, uint32_t x, bool hasUp, bool hasDown, bool hasLeft, bool hasRight) const {
    const T* s = mosaic + size_t(y) * inStride + x;
    const T* up = s - inStride;
    const T* dn = s + inStride;
    const uint32_t sumH = (hasLeft ? s[-1] : 0u) + (hasRight ? s[1] : 0u);
    const uint32_t sumV = (hasUp ? up[0] : 0u) + (hasDown ? dn[0] : 0u);
    const uint32_t sumD = (hasUp && hasLeft ? up[-1] : 0u) + (hasUp && hasRight ? up[1] : 0u) +
                          (hasDown && hasLeft ? dn[-1] : 0u) + (hasDown && hasRight ? dn[1] : 0u);
    const uint32_t nH = hasLeft + hasRight, nV = hasUp + hasDown, nD = nH * nV;
    const SiteColours& k = colours[(x & 1) * 2 + (y & 1)];
    uint32_t sum[3] = {0, 0, 0}, count[3] = {0, 0, 0};
    if (k.h != k.own) sum[k.h] += sumH, count[k.h] += nH;
    if (k.v != k.own) sum[k.v] += sumV, count[k.v] += nV;
    if (k.d != k.own) sum[k.d] += sumD, count[k.d] += nD;
    T* px = out + size_t(topDown ? y : height - 1 - y) * outStride + size_t(x) * samples;
    for (unsigned c = 0; c < 3; ++c) px[c] = c == k.own ? s[0] : T(count[c] ? Mean(sum[c], count[c], limit) : 0);
  }
  void Site(uint32_t y, uint32_t x) const { Site(y, x, y > 0, y + 1 < height, x > 0, x + 1 < width); }

  // A whole row: the two end sites, and between them sites with both
  // horizontal neighbours.
  template <bool HasUp, bool HasDown>
  void Row(uint32_t y) const {
    Site(y, 0);
    for (uint32_t x = 1; x + 1 < width; ++x) Site(y, x, HasUp, HasDown, true, true);
    Site(y, width - 1);
  }
  void Row(uint32_t y) const {
    if (y == 0)
      Row<false, true>(y);
    else if (y + 1 == height)
      Row<true, false>(y);
    else
      Row<true, true>(y);
  }
  // Columns 0, 1, width - 2 and width - 1 of a row with both vertical neighbours.
  void Ends(uint32_t y) const {
    Site(y, 0, true, true, false, true);
    Site(y, 1, true, true, true, true);
    Site(y, width - 2, true, true, true, true);
    Site(y, width - 1, true, true, true, false);
  }
};

template <typename T>
void BorderRows(uint8_t code, const uint8_t table[16], const T* mosaic, T* out, uint32_t width, uint32_t height,
                uint8_t depth, uint8_t samples, bool topDown, size_t inStride, size_t outStride, uint32_t firstRow,
                uint32_t endRow) {
  BorderPass<T> pass{mosaic, out, width, height, DepthMax<T>(depth), inStride, outStride, samples, topDown, {}};
  const uint8_t* cell = table + (code & 3) * 4;
  for (unsigned cx = 0; cx < 2; ++cx)
    for (unsigned cy = 0; cy < 2; ++cy)
      pass.colours[cx * 2 + cy] = {cell[cx * 2 + cy], cell[(cx ^ 1) * 2 + cy], cell[cx * 2 + (cy ^ 1)],
                                   cell[(cx ^ 1) * 2 + (cy ^ 1)]};
  for (uint32_t y = firstRow; y < endRow; ++y) {
    if (y < 2 || y >= height - 2)
      pass.Row(y);
    else
      pass.Ends(y);
  }
}

template <typename T>
void Border(uint8_t code, const uint8_t table[16], const T* mosaic, T* out, uint32_t width, uint32_t height,
            uint8_t depth, uint8_t samples, bool topDown, size_t inStride, size_t outStride) {
  if ((width < height ? width : height) / 2 < 2) return;
  if (inStride == 0) inStride = width;
  if (outStride == 0) outStride = PaddedRowSamples<T>(width, samples);
  BorderRows(code, table, mosaic, out, width, height, depth, samples, topDown, inStride, outStride, 0, height);
}

}  // namespace

void DemosaicBorder8(uint8_t code, const uint8_t table[16], const uint8_t* mosaic, uint8_t* out, uint32_t width,
                     uint32_t height, uint8_t depth, uint8_t samples, bool topDown, size_t inStride, size_t outStride) {
  Border(code, table, mosaic, out, width, height, depth, samples, topDown, inStride, outStride);
}

void DemosaicBorder16(uint8_t code, const uint8_t table[16], const uint16_t* mosaic, uint16_t* out, uint32_t width,
                      uint32_t height, uint8_t depth, uint8_t samples, bool topDown, size_t inStride,
                      size_t outStride) {
  Border(code, table, mosaic, out, width, height, depth, samples, topDown, inStride, outStride);
}

void DemosaicBorderRows8(uint8_t code, const uint8_t table[16], const uint8_t* mosaic, uint8_t* out, uint32_t width,
                         uint32_t height, uint8_t depth, uint8_t samples, bool topDown, size_t inStride,
                         size_t outStride, uint32_t firstRow, uint32_t endRow) {
  BorderRows(code, table, mosaic, out, width, height, depth, samples, topDown, inStride, outStride, firstRow, endRow);
}

void DemosaicBorderRows16(uint8_t code, const uint8_t table[16], const uint16_t* mosaic, uint16_t* out, uint32_t width,
                          uint32_t height, uint8_t depth, uint8_t samples, bool topDown, size_t inStride,
                          size_t outStride, uint32_t firstRow, uint32_t endRow) {
  BorderRows(code, table, mosaic, out, width, height, depth, samples, topDown, inStride, outStride, firstRow, endRow);
}

}  // namespace bcam
