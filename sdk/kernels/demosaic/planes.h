// Helpers of the row-wise demosaic kernels (VNG, gradient-directed, AHD):
// the output row of a mosaic row, the sample lane type, and the store of
// three per-site sample planes into output pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "kernels/demosaic/border_rows.h"
#include "kernels/demosaic/builds.h"
#include "kernels/isa/image_rows.h"

namespace bcam {

// Signed lanes wide enough for the sums and differences of a kernel: 16
// bits for 8-bit samples (so the vector builds work on 16 lanes of AVX2),
// 32 bits for 16-bit samples.
template <typename T>
using DemosaicLane = std::conditional_t<sizeof(T) == 1, int16_t, int32_t>;

template <typename W>
BCAM_INLINE W AbsDiff(W a, W b) {
  return W(a > b ? a - b : b - a);
}
template <typename W>
BCAM_INLINE W Min(W a, W b) {
  return a < b ? a : b;
}
template <typename W>
BCAM_INLINE W Max(W a, W b) {
  return a > b ? a : b;
}
template <typename W>
BCAM_INLINE W Limit(W v, W max) {
  return Max(W(0), Min(v, max));
}
// c ? a : b for integers as a bit mask: the compiler keeps it a select
// (a ternary feeding two stores may come back as a branch, which stops the
// vectoriser).
template <typename W>
BCAM_INLINE W Pick(bool c, W a, W b) {
  const W m = W(W(0) - W(c));
  return W((a & m) | (b & W(~m)));
}

// The arguments of one own-kernel call, strides made explicit.
template <typename T>
struct DemosaicFrame {
  uint8_t code;
  const uint8_t* table;
  uint32_t width, height;
  const T* mosaic;
  T* out;
  uint8_t depth, samples;
  bool topDown;
  size_t inStride, outStride;  // 0 on the way in: width, the padded row

  DemosaicFrame(uint8_t code, const uint8_t* table, uint32_t width, uint32_t height, const T* mosaic, T* out,
                uint8_t depth, uint8_t samples, bool topDown, size_t inStride, size_t outStride)
      : code(code),
        table(table),
        width(width),
        height(height),
        mosaic(mosaic),
        out(out),
        depth(depth),
        samples(samples),
        topDown(topDown),
        inStride(inStride ? inStride : width),
        outStride(outStride ? outStride : PaddedRowSamples<T>(width, samples)) {}

  // The border pass writes anything (and the interior exists) only from 4
  // (5) rows and columns on.
  bool HasFrame() const { return (width < height ? width : height) >= 4; }
  bool HasInterior() const { return width >= 5 && height >= 5; }
  int32_t Max() const { return int32_t(DepthMax<T>(depth)); }
  const T* In(uint32_t y) const { return mosaic + size_t(y) * inStride; }
  // Output row of mosaic row y: the same row top-down, the mirrored row
  // bottom-up.
  T* Out(uint32_t y) const { return out + size_t(topDown ? y : height - 1 - y) * outStride; }
  // Output sample of the colour of site (y, x).
  uint8_t Sample(uint32_t y, uint32_t x) const { return table[(code & 3) * 4 + (x & 1) * 2 + (y & 1)]; }
  // Parity of the columns of row y's green sites.
  unsigned GreenParity(uint32_t y) const { return Sample(y, 0) == 1 ? 0 : 1; }
  // Output sample of row y's red or blue.
  unsigned ChromaSample(uint32_t y) const { return Sample(y, GreenParity(y) ^ 1); }

  void BorderRows(uint32_t firstRow, uint32_t endRow) const {
    if constexpr (sizeof(T) == 1)
      DemosaicBorderRows8(code, table, mosaic, out, width, height, depth, samples, topDown, inStride, outStride,
                          firstRow, endRow);
    else
      DemosaicBorderRows16(code, table, mosaic, out, width, height, depth, samples, topDown, inStride, outStride,
                           firstRow, endRow);
  }
};

// The rows [firstRow, endRow) in bands of `bandRows`: each band's border
// sites, then its interior rows through interior(first, end) (interior rows
// only, possibly none).
template <typename T, typename Interior>
void WalkBands(const DemosaicFrame<T>& f, uint32_t firstRow, uint32_t endRow, uint32_t bandRows, Interior interior) {
  if (!f.HasFrame()) return;
  if (endRow > f.height) endRow = f.height;
  for (uint32_t y0 = firstRow; y0 < endRow; y0 += bandRows) {
    const uint32_t y1 = endRow - y0 < bandRows ? endRow : y0 + bandRows;
    f.BorderRows(y0, y1);
    if (!f.HasInterior()) continue;
    const uint32_t a = y0 < 2 ? 2 : y0, b = y1 < f.height - 2 ? y1 : f.height - 2;
    if (a < b) interior(a, b);
  }
}

// out[i * Samples + c] = plane c [i] for c < 3; with four samples per pixel
// the fourth is read and written back unchanged, so that the loop stays one
// fixed-stride run.
template <typename T, unsigned Samples, typename Interleave>
BCAM_INLINE void StorePlanes(const T* __restrict p0, const T* __restrict p1, const T* __restrict p2, T* __restrict out,
                             size_t n, Interleave interleave3) {
  if constexpr (Samples == 4) {
    for (size_t i = 0; i < n; ++i) {
      const T fourth = out[i * 4 + 3];
      out[i * 4] = p0[i];
      out[i * 4 + 1] = p1[i];
      out[i * 4 + 2] = p2[i];
      out[i * 4 + 3] = fourth;
    }
  } else {
    interleave3(p0, p1, p2, out, n);
  }
}

}  // namespace bcam

// The named entries of a row-wise kernel whose site colours come from the
// table alone, so that its B,G,R and R,G,B twins are one function of the
// table: NAME##8Bgr, 8Rgb, 16Bgr and 16Rgb over the whole frame, and
// NAME##Rows8 and Rows16 over the rows [firstRow, endRow). Each makes the
// frame record and calls ROWS(frame, firstRow, endRow, useVector).
#define BCAM_DEMOSAIC_FRAME_ENTRY_(NAME, T, ROWS)                                                                    \
  void NAME(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const T* mosaic, T* out,         \
            uint8_t depth, uint8_t samples, bool topDown, size_t inStride, size_t outStride, bool useVector) {       \
    ROWS(DemosaicFrame<T>(code, table, width, height, mosaic, out, depth, samples, topDown, inStride, outStride), 0, \
         height, useVector);                                                                                         \
  }
#define BCAM_DEMOSAIC_ROWS_ENTRY_(NAME, T, ROWS)                                                                  \
  void NAME(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const T* mosaic, T* out,      \
            uint8_t depth, uint8_t samples, bool topDown, size_t inStride, size_t outStride, uint32_t firstRow,   \
            uint32_t endRow, bool useVector) {                                                                    \
    ROWS(DemosaicFrame<T>(code, table, width, height, mosaic, out, depth, samples, topDown, inStride, outStride), \
         firstRow, endRow, useVector);                                                                            \
  }
#define BCAM_DEMOSAIC_ROW_ENTRIES(NAME, ROWS)             \
  BCAM_DEMOSAIC_FRAME_ENTRY_(NAME##8Bgr, uint8_t, ROWS)   \
  BCAM_DEMOSAIC_FRAME_ENTRY_(NAME##8Rgb, uint8_t, ROWS)   \
  BCAM_DEMOSAIC_FRAME_ENTRY_(NAME##16Bgr, uint16_t, ROWS) \
  BCAM_DEMOSAIC_FRAME_ENTRY_(NAME##16Rgb, uint16_t, ROWS) \
  BCAM_DEMOSAIC_ROWS_ENTRY_(NAME##Rows8, uint8_t, ROWS)   \
  BCAM_DEMOSAIC_ROWS_ENTRY_(NAME##Rows16, uint16_t, ROWS)
