// Bilinear interior: 2 x 2 cells from row 2, column 2, fixed offsets,
// integer sums and shifts. Every row is one of two kinds, "G X" (green at the
// even column) or "X G", where X is the row's red or blue and Y the other
// one; the row kind and the output positions are template arguments, so the
// inner loop has no branch and no look-up and the compiler can vectorise it.
#include "kernels/demosaic/kernels.h"
#include <cstddef>

#include "kernels/demosaic/bayer.h"
#include "kernels/demosaic/bilinear_vector.h"
#include "kernels/demosaic/border_rows.h"
#include "kernels/demosaic/builds.h"
#include "kernels/isa/image_rows.h"

namespace bcam {
namespace {

// floor((a + b) / 2) and floor((a + b + c + d) / 4) exactly. 8-bit samples
// sum in 16 bits.
BCAM_INLINE uint8_t Half(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) + b) >> 1); }
BCAM_INLINE uint8_t Quarter(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return uint8_t((uint16_t(a) + uint16_t(b) + uint16_t(c) + uint16_t(d)) >> 2);
}
#if defined(__aarch64__)
// NEON has halving and widening adds, so the plain sums are the short form.
BCAM_INLINE uint16_t Half(uint16_t a, uint16_t b) { return uint16_t((uint32_t(a) + b) >> 1); }
BCAM_INLINE uint16_t Quarter(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  return uint16_t((uint32_t(a) + b + c + d) >> 2);
}
#else
// Elsewhere 16-bit samples are split into high and low bits so that every
// step stays within 16 bits and the vector lanes stay 16 bits wide.
BCAM_INLINE uint16_t Half(uint16_t a, uint16_t b) { return uint16_t((a & b) + ((a ^ b) >> 1)); }
BCAM_INLINE uint16_t Quarter(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  const uint16_t hi = uint16_t(uint16_t(a >> 2) + uint16_t(b >> 2) + uint16_t(c >> 2) + uint16_t(d >> 2));
  const uint16_t lo = uint16_t(uint16_t(a & 3) + uint16_t(b & 3) + uint16_t(c & 3) + uint16_t(d & 3));
  return uint16_t(hi + uint16_t(lo >> 2));
}
#endif

// Quarter(a, b, c, d) given hab = Half(a, b) and hcd = Half(c, d): the
// quarter is floor((hab + hcd + e) / 2) with e set when both pair sums are
// odd. 8-bit samples just sum.
BCAM_INLINE uint8_t QuarterFrom(uint8_t, uint8_t, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return Quarter(a, b, c, d);
}
BCAM_INLINE uint16_t QuarterFrom(uint16_t hab, uint16_t hcd, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  const uint16_t e = uint16_t((a ^ b) & (c ^ d) & 1);
  return uint16_t(Half(hab, hcd) + (e & (hab ^ hcd)));
}

// The three planes of `sites` sites in site order (the x86 vector builds,
// 16-bit samples): both rules are worked out for every site and the site's
// parity picks one, so that every access has unit stride. (8-bit samples,
// whose quarters need wider lanes, and NEON, which loads and stores pairs
// of lanes for free, are faster a cell at a time.)
// All ones at the even sites of a chunk, for selecting without a branch.
template <typename T>
struct EvenSites {
  T mask[1024];
  constexpr EvenSites() : mask{} {
    for (unsigned i = 0; i < 1024; i += 2) mask[i] = T(~T(0));
  }
};
template <typename T>
constexpr EvenSites<T> kEvenSites{};

template <typename T, bool GreenFirst, unsigned IX, unsigned IY>
BCAM_INLINE void SitePlanes(const T* __restrict u, const T* __restrict m, const T* __restrict d,
                            T (&__restrict plane)[4][1024], size_t sites) {
  constexpr unsigned IG = 1;
  for (size_t i = 0; i < sites; ++i) {
    const T green = GreenFirst ? kEvenSites<T>.mask[i] : T(~kEvenSites<T>.mask[i]);
    const T vertical = Half(u[i], d[i]), across = Half(m[i - 1], m[i + 1]);
    const T diagonal =
        QuarterFrom(Half(u[i - 1], d[i - 1]), Half(u[i + 1], d[i + 1]), u[i - 1], d[i - 1], u[i + 1], d[i + 1]);
    const T g = QuarterFrom(vertical, across, u[i], d[i], m[i - 1], m[i + 1]);
    plane[IG][i] = T((green & Half(m[i], u[i - 1])) | (~green & g));
    plane[IX][i] = T((green & across) | (~green & m[i]));
    plane[IY][i] = T((green & vertical) | (~green & diagonal));
  }
}

// The cells of a row that a vector build writes straight into 8-bit pixels
// of three samples (kernels/demosaic/bilinear_vector.h): none in the plain
// build.
template <typename Isa>
struct VectorCells {
  template <typename T>
  static VectorRun Run(const T*, const T*, const T*, T*, uint32_t, bool, unsigned, bool) {
    return {0, 0};
  }
};

// One cell row in chunks: first the three output planes of the chunk
// (even and odd sites written in pairs), then the planes interleaved into
// the output pixels. Both loops have fixed strides and vectorise; for four
// samples per pixel the fourth sample is read and written back unchanged.
template <typename Isa, typename T, unsigned Samples, bool GreenFirst, unsigned IX, unsigned IY>
BCAM_INLINE void CellRow(const T* __restrict up, const T* __restrict mid, const T* __restrict dn, T* __restrict out,
                         uint32_t cells, bool stream) {
  constexpr uint32_t kChunk = 512;
  T plane[4][2 * kChunk];
  static_assert(sizeof(plane[0]) == sizeof(T) * 1024);
  constexpr unsigned IG = 1;
  // The cells a vector build wrote straight into the pixels; the chunks
  // below do those before and after them.
  VectorRun done{0, 0};
  if constexpr (Samples == 3 && Isa::kVector)
    done = VectorCells<Isa>::Run(up, mid, dn, out, cells, GreenFirst, IX, stream);
  for (uint32_t k0 = 0; k0 < cells;) {
    if (k0 == done.begin && done.end > done.begin) {
      k0 = done.end;
      continue;
    }
    const uint32_t stop = k0 < done.begin ? done.begin : cells;
    const uint32_t n = stop - k0 < kChunk ? stop - k0 : kChunk;
    const size_t x0 = 2 + 2 * size_t(k0);
    const T* u = up + x0;
    const T* m = mid + x0;
    const T* d = dn + x0;
    // Site 2k (at x0 + 2k) and site 2k + 1 of the chunk.
    if constexpr (Isa::kVector && sizeof(T) == 2)
      SitePlanes<T, GreenFirst, IX, IY>(u, m, d, plane, 2 * size_t(n));
    else
      for (uint32_t k = 0; k < n; ++k) {
        // Signed: the left neighbour of site 0 lies before the chunk's start.
        const ptrdiff_t g = GreenFirst ? 2 * ptrdiff_t(k) : 2 * ptrdiff_t(k) + 1;  // the green site
        const ptrdiff_t c = GreenFirst ? 2 * ptrdiff_t(k) + 1 : 2 * ptrdiff_t(k);  // the red or blue site
        plane[IG][g] = Half(m[g], u[g - 1]);
        plane[IX][g] = Half(m[g - 1], m[g + 1]);
        plane[IY][g] = Half(u[g], d[g]);
        plane[IX][c] = m[c];
        plane[IG][c] = Quarter(u[c], d[c], m[c - 1], m[c + 1]);
        plane[IY][c] = Quarter(u[c - 1], u[c + 1], d[c - 1], d[c + 1]);
      }
    T* o = out + x0 * Samples;
    if constexpr (Samples == 4) {
      for (uint32_t i = 0; i < 2 * n; ++i) plane[3][i] = o[size_t(i) * 4 + 3];
      for (uint32_t i = 0; i < 2 * n; ++i) {
        o[size_t(i) * 4] = plane[0][i];
        o[size_t(i) * 4 + 1] = plane[1][i];
        o[size_t(i) * 4 + 2] = plane[2][i];
        o[size_t(i) * 4 + 3] = plane[3][i];
      }
    } else {
      Isa::Interleave(plane[0], plane[1], plane[2], o, 2 * size_t(n));
    }
    k0 += n;
  }
}

// The builds of the row function for each instruction set (the vector
// builds write the planes site by site).
#define BCAM_BILINEAR_ROW(NAME, TARGET)                                                                 \
  template <typename T, unsigned Samples, bool GreenFirst, unsigned IX, unsigned IY>                    \
  TARGET static void Row(const T* up, const T* mid, const T* dn, T* out, uint32_t cells, bool stream) { \
    CellRow<NAME, T, Samples, GreenFirst, IX, IY>(up, mid, dn, out, cells, stream);                     \
  }
BCAM_DEMOSAIC_BUILDS(bilinear_builds, BCAM_BILINEAR_ROW)
#undef BCAM_BILINEAR_ROW

#if BCAM_VECTOR_KERNELS
template <>
struct VectorCells<bilinear_builds::IsaSse41> {
  static VectorRun Run(const uint8_t* up, const uint8_t* mid, const uint8_t* dn, uint8_t* out, uint32_t cells,
                       bool greenFirst, unsigned ix, bool stream) {
    return BilinearCells8Sse41(up, mid, dn, out, cells, greenFirst, ix, stream);
  }
  static VectorRun Run(const uint16_t* up, const uint16_t* mid, const uint16_t* dn, uint16_t* out, uint32_t cells,
                       bool greenFirst, unsigned ix, bool stream) {
    return BilinearCells16Sse41(up, mid, dn, out, cells, greenFirst, ix, stream);
  }
};
template <>
struct VectorCells<bilinear_builds::IsaAvx2> {
  static VectorRun Run(const uint8_t* up, const uint8_t* mid, const uint8_t* dn, uint8_t* out, uint32_t cells,
                       bool greenFirst, unsigned ix, bool stream) {
    return BilinearCells8Avx2(up, mid, dn, out, cells, greenFirst, ix, stream);
  }
  static VectorRun Run(const uint16_t* up, const uint16_t* mid, const uint16_t* dn, uint16_t* out, uint32_t cells,
                       bool greenFirst, unsigned ix, bool stream) {
    return BilinearCells16Avx2(up, mid, dn, out, cells, greenFirst, ix, stream);
  }
};
#endif

// Row function for mosaic row parity `odd` of pattern `code`.
template <typename Isa, typename T, unsigned Samples, bool Bgr>
auto PickRow(uint8_t code, unsigned odd) {
  using Fn = void (*)(const T*, const T*, const T*, T*, uint32_t, bool);
  constexpr unsigned R = OutputIndex(BAYER_RED, Bgr), B = OutputIndex(BAYER_BLUE, Bgr);
  // Row kinds: G R, R G, G B, B G.
  static constexpr Fn kinds[4] = {
      &Isa::template Row<T, Samples, true, R, B>, &Isa::template Row<T, Samples, false, R, B>,
      &Isa::template Row<T, Samples, true, B, R>, &Isa::template Row<T, Samples, false, B, R>};
  const bool greenFirst = BayerColourAt(code, odd, 0) == BAYER_GREEN;
  const BayerColour x = BayerColourAt(code, odd, greenFirst ? 1 : 0);
  return kinds[(x == BAYER_BLUE ? 2 : 0) + (greenFirst ? 0 : 1)];
}

// Interior rows [firstRow, endRow) of the cell rows.
template <typename Isa, typename T, unsigned Samples, bool Bgr>
void Interior(uint8_t code, uint32_t width, uint32_t height, const T* mosaic, T* out, bool topDown, size_t inStride,
              size_t outStride, uint32_t firstRow, uint32_t endRow, bool stream) {
  auto even = PickRow<Isa, T, Samples, Bgr>(code, 0);
  auto odd = PickRow<Isa, T, Samples, Bgr>(code, 1);
  const uint32_t cellRows = (height - 3) / 2, cellColumns = (width - 3) / 2;
  if (firstRow < 2) firstRow = 2;
  if (endRow > 2 + 2 * cellRows) endRow = 2 + 2 * cellRows;
  for (uint32_t y = firstRow; y < endRow; ++y) {
    const T* mid = mosaic + size_t(y) * inStride;
    T* row = out + size_t(topDown ? y : height - 1 - y) * outStride;
    ((y & 1) ? odd : even)(mid - inStride, mid, mid + inStride, row, cellColumns, stream);
  }
}

template <typename T, bool Bgr>
using InteriorFn = void (*)(uint8_t, uint32_t, uint32_t, const T*, T*, bool, size_t, size_t, uint32_t, uint32_t, bool);

// The builds of the interior for 3 and 4 samples per pixel.
template <typename T, unsigned Samples, bool Bgr>
constexpr KernelTable<InteriorFn<T, Bgr>> kInterior = BCAM_BUILDS(
    (&Interior<bilinear_builds::IsaPlain, T, Samples, Bgr>), nullptr,
    (&Interior<bilinear_builds::IsaSse41, T, Samples, Bgr>), (&Interior<bilinear_builds::IsaAvx2, T, Samples, Bgr>));

// Border sites and interior of bands of kBilinearBandRows rows, so that the border
// columns of a band find its rows in cache.
constexpr uint32_t kBilinearBandRows = 16;
// An output this large is gone from the cache before anything reads it
// again: the vector builds write it with streaming stores.
constexpr size_t kBilinearStreamBytes = size_t{24} << 20;

template <typename T, bool Bgr>
void Bilinear(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const T* mosaic, T* out,
              uint8_t depth, uint8_t samples, bool topDown, size_t inStride, size_t outStride, bool useVector) {
  if (inStride == 0) inStride = width;
  if (outStride == 0) outStride = PaddedRowSamples<T>(width, samples);
  auto border = [&](uint32_t firstRow, uint32_t endRow) {
    if constexpr (sizeof(T) == 1)
      DemosaicBorderRows8(code, table, mosaic, out, width, height, depth, samples, topDown, inStride, outStride,
                          firstRow, endRow);
    else
      DemosaicBorderRows16(code, table, mosaic, out, width, height, depth, samples, topDown, inStride, outStride,
                           firstRow, endRow);
  };
  if ((width < height ? width : height) < 4) return;  // the border pass writes nothing either
  if (height <= 4 || width <= 4) return border(0, height);
  const InteriorFn<T, Bgr> interior = (samples == 4 ? kInterior<T, 4, Bgr> : kInterior<T, 3, Bgr>).Pick(useVector);
  const bool stream = outStride * height * sizeof(T) >= kBilinearStreamBytes;
  for (uint32_t y = 0; y < height; y += kBilinearBandRows) {
    const uint32_t end = height - y < kBilinearBandRows ? height : y + kBilinearBandRows;
    border(y, end);
    interior(code, width, height, mosaic, out, topDown, inStride, outStride, y, end, stream);
  }
}

}  // namespace

// The four entries: one kernel, two sample types, two output orders.
#define BCAM_BILINEAR_ENTRY(NAME, T, BGR)                                                                      \
  void NAME(uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const T* mosaic, T* out,   \
            uint8_t depth, uint8_t samples, bool topDown, size_t inStride, size_t outStride, bool useVector) { \
    Bilinear<T, BGR>(code, table, width, height, mosaic, out, depth, samples, topDown, inStride, outStride,    \
                     useVector);                                                                               \
  }
BCAM_BILINEAR_ENTRY(DemosaicBilinear8Bgr, uint8_t, true)
BCAM_BILINEAR_ENTRY(DemosaicBilinear8Rgb, uint8_t, false)
BCAM_BILINEAR_ENTRY(DemosaicBilinear16Bgr, uint16_t, true)
BCAM_BILINEAR_ENTRY(DemosaicBilinear16Rgb, uint16_t, false)
#undef BCAM_BILINEAR_ENTRY

}  // namespace bcam
