// VNG interior, one mosaic row at a time in chunks of sites. Every site of
// a row is worked out with both rule sets (red or blue centre, green
// centre) and its parity picks one, so that every access has unit stride
// and the loop has no branch: the compiler vectorises it, on 16-bit lanes
// for 8-bit samples. The axial gradients have one form at every site; the
// diagonal gradients and the estimates are chosen per site before the
// threshold, so that the selection and the sums run once.
//
// Per site the three results are: own (the site's sample), first (green at
// a red or blue centre, the row chroma at a green centre) and second (the
// other chroma, or the column chroma), each "first" and "second" being
// c + (sum - own sum) / n, truncated toward zero and limited to 0..max.
#include "kernels/demosaic/vng.h"
#include "kernels/demosaic/planes.h"

namespace bcam {
namespace {

// (sum - own) / n truncated toward zero. The quotient of two floats is
// correctly rounded; |sum - own| < 2^20 and n <= 8 keep it closer to the
// true quotient than any quotient that is not an integer comes to the
// next integer, so the truncation is exact.
template <typename W>
BCAM_INLINE W Quotient(W diff, W n) {
  return W(int32_t(float(diff) / float(n)));
}

// Sites [x0, x0 + n) of the interior row whose rows r[0..4] are mosaic rows
// y - 2 .. y + 2; green sites at x with (x & 1) == greenParity. Writes own,
// first and second to the three planes (element 0 = site x0).
template <typename T>
BCAM_INLINE void VngSites(const T* const* __restrict rows, uint32_t x0, uint32_t n, unsigned greenParity, int32_t max,
                          T* __restrict ownPlane, T* __restrict firstPlane, T* __restrict secondPlane) {
  using W = DemosaicLane<T>;
  const T* __restrict r0 = rows[0] + x0;
  const T* __restrict r1 = rows[1] + x0;
  const T* __restrict r2 = rows[2] + x0;
  const T* __restrict r3 = rows[3] + x0;
  const T* __restrict r4 = rows[4] + x0;
  const W limit = W(max);
#pragma GCC ivdep
  for (ptrdiff_t i = 0; i < ptrdiff_t(n); ++i) {
    const bool green = ((x0 + uint32_t(i)) & 1) == greenParity;
    // s(dy, dx) by name: a..e are rows -2..2, m2..p2 columns -2..2.
    const W am2 = r0[i - 2], am1 = r0[i - 1], a0 = r0[i], ap1 = r0[i + 1], ap2 = r0[i + 2];
    const W bm2 = r1[i - 2], bm1 = r1[i - 1], b0 = r1[i], bp1 = r1[i + 1], bp2 = r1[i + 2];
    const W cm2 = r2[i - 2], cm1 = r2[i - 1], c0 = r2[i], cp1 = r2[i + 1], cp2 = r2[i + 2];
    const W dm2 = r3[i - 2], dm1 = r3[i - 1], d0 = r3[i], dp1 = r3[i + 1], dp2 = r3[i + 2];
    const W em2 = r4[i - 2], em1 = r4[i - 1], e0 = r4[i], ep1 = r4[i + 1], ep2 = r4[i + 2];

    // Axial gradients: two full and four half terms each.
    const W vMid = AbsDiff(d0, b0), hMid = AbsDiff(cp1, cm1);
    const W vLeft = W(AbsDiff(bm1, dm1) >> 1), vRight = W(AbsDiff(bp1, dp1) >> 1);
    const W hUp = W(AbsDiff(bp1, bm1) >> 1), hDown = W(AbsDiff(dp1, dm1) >> 1);
    const W gN = W(vMid + AbsDiff(c0, a0) + vLeft + vRight + (AbsDiff(am1, cm1) >> 1) + (AbsDiff(ap1, cp1) >> 1));
    const W gE = W(hMid + AbsDiff(cp2, c0) + hUp + hDown + (AbsDiff(bp2, b0) >> 1) + (AbsDiff(dp2, d0) >> 1));
    const W gW = W(hMid + AbsDiff(cm2, c0) + hDown + hUp + (AbsDiff(dm2, d0) >> 1) + (AbsDiff(bm2, b0) >> 1));
    const W gS = W(vMid + AbsDiff(e0, c0) + vRight + vLeft + (AbsDiff(ep1, cp1) >> 1) + (AbsDiff(em1, cm1) >> 1));

    // Diagonal gradients: the outer terms are shared by both centres.
    const W fNE = W(AbsDiff(bp1, dm1) + AbsDiff(ap2, c0)), fSE = W(AbsDiff(dp1, bm1) + AbsDiff(ep2, c0));
    const W fNW = W(AbsDiff(bm1, dp1) + AbsDiff(am2, c0)), fSW = W(AbsDiff(dm1, bp1) + AbsDiff(em2, c0));
    const W gNE = green ? W(fNE + AbsDiff(ap1, cm1) + AbsDiff(bp2, d0))
                        : W(fNE + (AbsDiff(b0, cm1) >> 1) + (AbsDiff(cp1, d0) >> 1) + (AbsDiff(ap1, b0) >> 1) +
                            (AbsDiff(bp2, cp1) >> 1));
    const W gSE = green ? W(fSE + AbsDiff(dp2, b0) + AbsDiff(ep1, cm1))
                        : W(fSE + (AbsDiff(cp1, b0) >> 1) + (AbsDiff(d0, cm1) >> 1) + (AbsDiff(dp2, cp1) >> 1) +
                            (AbsDiff(ep1, d0) >> 1));
    const W gNW = green ? W(fNW + AbsDiff(bm2, d0) + AbsDiff(am1, cp1))
                        : W(fNW + (AbsDiff(cm1, d0) >> 1) + (AbsDiff(b0, cp1) >> 1) + (AbsDiff(bm2, cm1) >> 1) +
                            (AbsDiff(am1, b0) >> 1));
    const W gSW = green ? W(fSW + AbsDiff(em1, cp1) + AbsDiff(dm2, b0))
                        : W(fSW + (AbsDiff(d0, cp1) >> 1) + (AbsDiff(cm1, b0) >> 1) + (AbsDiff(em1, d0) >> 1) +
                            (AbsDiff(dm2, cm1) >> 1));

    const W lo = Min(Min(Min(gN, gE), Min(gW, gS)), Min(Min(gNE, gSE), Min(gNW, gSW)));
    const W hi = Max(Max(Max(gN, gE), Max(gW, gS)), Max(Max(gNE, gSE), Max(gNW, gSW)));
    const W t = W(lo + (hi >> 1));

    // Estimates per direction: own, first, second.
    const W oN = W((c0 + a0) >> 1), oE = W((c0 + cp2) >> 1), oW = W((c0 + cm2) >> 1), oS = W((c0 + e0) >> 1);
    const W oNE = green ? bp1 : W((c0 + ap2) >> 1), oSE = green ? dp1 : W((c0 + ep2) >> 1);
    const W oNW = green ? bm1 : W((c0 + am2) >> 1), oSW = green ? dm1 : W((c0 + em2) >> 1);
    const W fN = green ? W((am1 + ap1 + cm1 + cp1) >> 2) : b0;
    const W fE = cp1, fW = cm1;
    const W fS = green ? W((cm1 + cp1 + em1 + ep1) >> 2) : d0;
    const W fNEe = green ? W((ap1 + cp1) >> 1) : W((b0 + bp2 + ap1 + cp1) >> 2);
    const W fSEe = green ? W((cp1 + ep1) >> 1) : W((cp1 + d0 + dp2 + ep1) >> 2);
    const W fNWe = green ? W((am1 + cm1) >> 1) : W((bm2 + b0 + am1 + cm1) >> 2);
    const W fSWe = green ? W((cm1 + em1) >> 1) : W((cm1 + dm2 + d0 + em1) >> 2);
    const W sN = green ? b0 : W((bm1 + bp1) >> 1);
    const W sE = green ? W((b0 + bp2 + d0 + dp2) >> 2) : W((bp1 + dp1) >> 1);
    const W sW = green ? W((bm2 + b0 + dm2 + d0) >> 2) : W((bm1 + dm1) >> 1);
    const W sS = green ? d0 : W((dm1 + dp1) >> 1);
    const W sNE = green ? W((b0 + bp2) >> 1) : bp1;
    const W sSE = green ? W((d0 + dp2) >> 1) : dp1;
    const W sNW = green ? W((bm2 + b0) >> 1) : bm1;
    const W sSW = green ? W((dm2 + d0) >> 1) : dm1;

    W n = 0, own = 0, first = 0, second = 0;
    auto take = [&](W g, W o, W f, W s) {
      const bool on = g <= t;
      n = W(n + (on ? 1 : 0));
      own = W(own + (on ? o : 0));
      first = W(first + (on ? f : 0));
      second = W(second + (on ? s : 0));
    };
    take(gN, oN, fN, sN);
    take(gE, oE, fE, sE);
    take(gW, oW, fW, sW);
    take(gS, oS, fS, sS);
    take(gNE, oNE, fNEe, sNE);
    take(gSE, oSE, fSEe, sSE);
    take(gNW, oNW, fNWe, sNW);
    take(gSW, oSW, fSWe, sSW);

    const W one = W(c0 + Quotient(W(first - own), n)), two = W(c0 + Quotient(W(second - own), n));
    ownPlane[i] = T(c0);
    firstPlane[i] = T(Limit(one, limit));
    secondPlane[i] = T(Limit(two, limit));
  }
}

// One interior row y: chunks of sites computed into planes, then stored as
// pixels. chromaIndex is the output sample of the row's red or blue (the
// own colour of its red or blue sites, the row chroma of its green sites).
template <typename Isa, typename T, unsigned Samples>
BCAM_INLINE void VngRow(const T* const* rows, T* out, uint32_t width, unsigned greenParity, unsigned chromaIndex,
                        int32_t max) {
  constexpr uint32_t kChunk = 512;
  T own[kChunk], first[kChunk], second[kChunk], a[kChunk], g[kChunk];
  const uint32_t end = width - 2;
  for (uint32_t x0 = 2; x0 < end; x0 += kChunk) {
    const uint32_t n = end - x0 < kChunk ? end - x0 : kChunk;
    VngSites(rows, x0, n, greenParity, max, own, first, second);
    // Red or blue site: own colour in its sample, green = first; green
    // site: green = own, row chroma = first. second goes to the other
    // chroma sample in both.
    for (uint32_t i = 0; i < n; ++i) {
      const bool green = ((x0 + i) & 1) == greenParity;
      a[i] = green ? first[i] : own[i];
      g[i] = green ? own[i] : first[i];
    }
    const T* planes[3];
    planes[chromaIndex] = a;
    planes[1] = g;
    planes[2 - chromaIndex] = second;
    StorePlanes<T, Samples>(
        planes[0], planes[1], planes[2], out + size_t(x0) * Samples, n,
        [](const T* p0, const T* p1, const T* p2, T* o, size_t k) { Isa::Interleave(p0, p1, p2, o, k); });
  }
}

#define BCAM_VNG_ROW(NAME, TARGET)                                                                                 \
  template <typename T, unsigned Samples>                                                                          \
  TARGET static void Row(const T* const* rows, T* out, uint32_t width, unsigned greenParity, unsigned chromaIndex, \
                         int32_t max) {                                                                            \
    VngRow<NAME, T, Samples>(rows, out, width, greenParity, chromaIndex, max);                                     \
  }
BCAM_DEMOSAIC_BUILDS(vng_builds, BCAM_VNG_ROW)
#undef BCAM_VNG_ROW

template <typename T>
using RowFn = void (*)(const T* const*, T*, uint32_t, unsigned, unsigned, int32_t);

// The builds of the row for 3 and 4 samples per pixel.
template <typename T, unsigned Samples>
constexpr KernelTable<RowFn<T>> kVngRows = BCAM_BUILDS((&vng_builds::IsaPlain::Row<T, Samples>), nullptr,
                                                       (&vng_builds::IsaSse41::Row<T, Samples>),
                                                       (&vng_builds::IsaAvx2::Row<T, Samples>));

// Bands of kVngBandRows rows, so that the border columns of a band find its
// rows in cache.
constexpr uint32_t kVngBandRows = 16;

template <typename T>
void VngRows(const DemosaicFrame<T>& f, uint32_t firstRow, uint32_t endRow, bool useVector) {
  const RowFn<T> row = (f.samples == 4 ? kVngRows<T, 4> : kVngRows<T, 3>).Pick(useVector);
  WalkBands(f, firstRow, endRow, kVngBandRows, [&](uint32_t a, uint32_t b) {
    for (uint32_t y = a; y < b; ++y) {
      const T* mid = f.In(y);
      const T* rows[5] = {mid - 2 * f.inStride, mid - f.inStride, mid, mid + f.inStride, mid + 2 * f.inStride};
      row(rows, f.Out(y), f.width, f.GreenParity(y), f.ChromaSample(y), f.Max());
    }
  });
}

}  // namespace

BCAM_DEMOSAIC_ROW_ENTRIES(DemosaicVng, VngRows)

}  // namespace bcam
