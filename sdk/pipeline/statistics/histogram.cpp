// Histogram counting, publication and delivery, and the AE overlay.
#include "pipeline/statistics/histogram.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "kernels/isa/kernel_build.h"

namespace bcam {

namespace {

template <class T>
unsigned BinShift(const Pipeline<T>& p) {
  return sizeof(T) == 1 || p.depth <= 8 ? 0u : unsigned(p.depth - 8);
}

// Bin of a sample; a sample above the depth (a stray high bit) lands in
// the last bin.
inline unsigned Bin(unsigned v, unsigned shift) { return std::min(v >> shift, 255u); }

// The pipeline's luma tables (0.299 v, 0.587 v, 0.114 v in double).
struct LumaTables {
  const double* r;
  const double* g;
  const double* b;
};

// The luma bin of an 8-bit pixel: trunc(Wr[r] + Wg[g] + Wb[b]) of the
// tables. The exact sum is S / 1000 with S = 299 r + 587 g + 114 b; the
// tables' rounding (below 1e-13) can only matter when S / 1000 is a whole
// number, and only those pixels take the tables' sum.
inline uint8_t LumaBin8(const LumaTables& t, uint32_t r, uint32_t g, uint32_t b) {
  const uint32_t s = 299 * r + 587 * g + 114 * b;
  const uint32_t q = uint32_t((uint64_t(s) * 4294968u) >> 32);  // s / 1000 for s below 2^22
  if (s != q * 1000) [[likely]]
    return uint8_t(q);
  return uint8_t(static_cast<uint32_t>(t.r[r] + t.g[g] + t.b[b]));
}

// Pixels per luma run: the run's bins are computed without a branch, and a
// run that holds a whole sum (about one pixel in a thousand) is recounted.
constexpr int32_t kLumaRun = 64;

// The integer luma bins S / 1000 of n pixels into `bins`; true where one of
// the sums is whole (those pixels may take the tables' sum instead).
// (S >> 3) * 33555 >> 22 is S / 1000 for every S up to 255,000.
template <unsigned Ch, int Red>
BCAM_INLINE bool IntegerLuma(const uint8_t* q, int32_t n, uint8_t* bins) {
  uint32_t whole = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t r = q[i * Ch + Red], g = q[i * Ch + 1], b = q[i * Ch + 2 - Red];
    const uint32_t s = 299 * r + 587 * g + 114 * b;
    const uint32_t k = ((s >> 3) * 33555u) >> 22;
    bins[i] = uint8_t(k);
    whole |= uint32_t(s == k * 1000);
  }
  return whole != 0;
}

// The counts of two neighbouring pixels (luma bin, red, green, blue), one in
// each set; and of a single pixel, in the first set.
BCAM_INLINE void CountTwo(uint32_t local[2][4][256], unsigned y0, unsigned r0, unsigned g0, unsigned b0, unsigned y1,
                          unsigned r1, unsigned g1, unsigned b1) {
  ++local[0][0][y0];
  ++local[1][0][y1];
  ++local[0][1][r0];
  ++local[1][1][r1];
  ++local[0][2][g0];
  ++local[1][2][g1];
  ++local[0][3][b0];
  ++local[1][3][b1];
}
BCAM_INLINE void CountOne(uint32_t local[2][4][256], unsigned y, unsigned r, unsigned g, unsigned b) {
  ++local[0][0][y];
  ++local[0][1][r];
  ++local[0][2][g];
  ++local[0][3][b];
}

// One row of the 8-bit colour count: the luma bins run by run, mended where
// a sum is whole, then the four counts from the bins and the samples. Two
// sets of counts, for even and odd pixels: neighbours of one value do not
// wait on each other's count.
template <unsigned Ch, int Red>
BCAM_INLINE void CountRow8(const LumaTables& t, const uint8_t* q, int32_t w, uint32_t local[2][4][256]) {
  constexpr int Blue = 2 - Red;
  uint8_t bins[kLumaRun];
  for (int32_t x0 = 0; x0 < w; x0 += kLumaRun, q += kLumaRun * Ch) {
    const int32_t n = std::min(kLumaRun, w - x0);
    const bool whole = n == kLumaRun ? IntegerLuma<Ch, Red>(q, kLumaRun, bins) : IntegerLuma<Ch, Red>(q, n, bins);
    if (whole) [[unlikely]]
      for (int32_t i = 0; i < n; ++i) bins[i] = LumaBin8(t, q[i * Ch + Red], q[i * Ch + 1], q[i * Ch + Blue]);
    int32_t i = 0;
    for (; i + 1 < n; i += 2) {
      const uint8_t* a = q + i * Ch;
      const unsigned y0 = bins[i], y1 = bins[i + 1];
      const unsigned r0 = a[Red], g0 = a[1], b0 = a[Blue];
      const unsigned r1 = a[Ch + Red], g1 = a[Ch + 1], b1 = a[Ch + Blue];
      CountTwo(local, y0, r0, g0, b0, y1, r1, g1, b1);
    }
    if (i < n) {
      const uint8_t* a = q + i * Ch;
      CountOne(local, bins[i], a[Red], a[1], a[Blue]);
    }
  }
}

// The colour count's builds: the local arrays of the 8-bit count of `rows`
// rows (`ch` samples per pixel, red first or, at `red` 2, last).
using CountRowsFn = void (*)(const LumaTables& t, const uint8_t* image, int32_t w, int32_t rows, size_t stride,
                             unsigned ch, int red, uint32_t local[2][4][256]);

// The plain build, pixel by pixel, for any channel count.
void CountRowsPlain(const LumaTables& t, const uint8_t* image, int32_t w, int32_t rows, size_t stride, unsigned ch,
                    int red, uint32_t local[2][4][256]) {
  const int blue = 2 - red;
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* q = image + stride * size_t(y);
    int32_t x = 0;
    for (; x + 1 < w; x += 2, q += 2 * ch) {
      const unsigned r0 = q[red], g0 = q[1], b0 = q[blue];
      const unsigned r1 = q[ch + red], g1 = q[ch + 1], b1 = q[ch + blue];
      CountTwo(local, LumaBin8(t, r0, g0, b0), r0, g0, b0, LumaBin8(t, r1, g1, b1), r1, g1, b1);
    }
    if (x < w) {
      const unsigned r = q[red], g = q[1], b = q[blue];
      CountOne(local, LumaBin8(t, r, g, b), r, g, b);
    }
  }
}

#if BCAM_VECTOR_KERNELS
// The vector builds: the run loops compiled for SSE4.1 and AVX2.
template <unsigned Ch, int Red>
BCAM_TARGET("sse4.1")
void CountRowsSse41(const LumaTables& t, const uint8_t* image, int32_t w, int32_t rows, size_t stride, unsigned, int,
                    uint32_t local[2][4][256]) {
  for (int32_t y = 0; y < rows; ++y) CountRow8<Ch, Red>(t, image + stride * size_t(y), w, local);
}
template <unsigned Ch, int Red>
BCAM_TARGET("avx2")
void CountRowsAvx2(const LumaTables& t, const uint8_t* image, int32_t w, int32_t rows, size_t stride, unsigned, int,
                   uint32_t local[2][4][256]) {
  for (int32_t y = 0; y < rows; ++y) CountRow8<Ch, Red>(t, image + stride * size_t(y), w, local);
}
#endif

// By channel count (3, 4) and red's place (first, last).
#define BCAM_COUNT_BUILDS(Ch, Red) \
  BCAM_BUILDS(CountRowsPlain, nullptr, (&CountRowsSse41<Ch, Red>), (&CountRowsAvx2<Ch, Red>))
constexpr KernelTable<CountRowsFn> kCountRows[2][2] = {
    {BCAM_COUNT_BUILDS(3, 0), BCAM_COUNT_BUILDS(3, 2)},
    {BCAM_COUNT_BUILDS(4, 0), BCAM_COUNT_BUILDS(4, 2)},
};
#undef BCAM_COUNT_BUILDS

// The 8-bit colour count, into local arrays: the samples are loaded once per
// pixel, and the compiler need not reload them after each count.
void CountColour8(const LumaTables& t, const uint8_t* image, int32_t w, int32_t rows, size_t stride, unsigned ch,
                  int red, bool vectorAllowed, uint32_t counts[4][256]) {
  uint32_t local[2][4][256] = {};
  const CountRowsFn count =
      ch == 3 || ch == 4 ? kCountRows[ch - 3][red == 0 ? 0 : 1].Pick(vectorAllowed) : &CountRowsPlain;
  count(t, image, w, rows, stride, ch, red, local);
  for (int k = 0; k < 4; ++k)
    for (int v = 0; v < 256; ++v) counts[k][v] += local[0][k][v] + local[1][k][v];
}

template <class T>
void CountColour(const Pipeline<T>& p, const T* image, int32_t w, int32_t rows, uint32_t counts[4][256]) {
  const unsigned ch = p.channels;
  const size_t stride = RowStride<T>(w, ch);
  if constexpr (sizeof(T) == 1) {
    CountColour8(LumaTables{p.luma[0].data(), p.luma[1].data(), p.luma[2].data()}, image, w, rows, stride, ch,
                 p.colorBgr ? 2 : 0, p.useVector != 0, counts);
    return;
  }
  const unsigned shift = BinShift(p);
  const int red = p.colorBgr ? 2 : 0, blue = 2 - red;
  const double* wr = p.luma[0].data();
  const double* wg = p.luma[1].data();
  const double* wb = p.luma[2].data();
  for (int32_t y = 0; y < rows; ++y) {
    const T* px = image + stride * size_t(y);
    for (int32_t x = 0; x < w; ++x, px += ch) {
      const unsigned r = px[red], g = px[1], b = px[blue];
      const auto luma = static_cast<uint32_t>(wr[r] + wg[g] + wb[b]);
      const unsigned yBin = sizeof(T) == 1 ? (luma & 0xFF) : Bin(luma & 0xFFFF, shift);
      ++counts[0][yBin];
      ++counts[1][Bin(r, shift)];
      ++counts[2][Bin(g, shift)];
      ++counts[3][Bin(b, shift)];
    }
  }
}

template <class T>
void CountMono(const Pipeline<T>& p, const T* image, int32_t w, int32_t rows, uint32_t counts[256]) {
  const unsigned ch = p.channels;
  const size_t stride = RowStride<T>(w, ch);
  const unsigned shift = BinShift(p);
  for (int32_t y = 0; y < rows; ++y) {
    const T* px = image + stride * size_t(y);
    for (int32_t x = 0; x < w; ++x, px += ch) ++counts[Bin(px[0], shift)];
  }
}

}  // namespace

template <class T>
void HistogramStep(Pipeline<T>& p, const T* image, int32_t w, int32_t rows, bool mono, uint32_t counts[4][256]) {
  std::memset(counts, 0, sizeof(uint32_t) * 4 * 256);
  HistogramAdd(p, image, w, rows, mono, counts);
}

template <class T>
void HistogramAdd(Pipeline<T>& p, const T* image, int32_t w, int32_t rows, bool mono, uint32_t counts[4][256]) {
  if (mono)
    CountMono(p, image, w, rows, counts[0]);
  else
    CountColour(p, image, w, rows, counts);
}

template <class T>
void HistogramStep(Pipeline<T>& p, const T* image, int32_t w, int32_t h, bool mono) {
  HistogramStep(p, image, w, h, mono, p.bandHist[0]);
  std::lock_guard<std::mutex> lock(p.statsMutex);
  for (int k = 0; k < 4; ++k)
    for (int bin = 0; bin < 256; ++bin) p.hist[k][bin] = static_cast<float>(p.bandHist[0][mono ? 0 : k][bin]);
}

template <class T>
void FullHistogramStep(Pipeline<T>& p, const T* image, int32_t w, int32_t h, bool mono) {
  BrisomatcamHistogramCallbackV2 callback;
  void* ctx;
  {
    std::lock_guard<std::mutex> lock(p.statsMutex);
    callback = p.fullHistCallback;
    ctx = p.fullHistCtx;
  }
  if (!callback) return;
  if (p.fullHistGate && !p.fullHistGate()) return;
  const size_t bins = size_t{1} << (sizeof(T) == 1 ? 8 : p.depth);
  const unsigned arrays = mono ? 1 : 3;
  p.fullHist.assign(bins * arrays, 0);
  int32_t* counts = p.fullHist.data();
  const unsigned ch = p.channels;
  const size_t stride = RowStride<T>(w, ch);
  const size_t top = bins - 1;
  const int red = p.colorBgr ? 2 : 0, blue = 2 - red;
  for (int32_t y = 0; y < h; ++y) {
    const T* px = image + stride * size_t(y);
    for (int32_t x = 0; x < w; ++x, px += ch) {
      if (mono) {
        ++counts[std::min<size_t>(px[0], top)];
        continue;
      }
      ++counts[std::min<size_t>(px[red], top)];
      ++counts[bins + std::min<size_t>(px[1], top)];
      ++counts[2 * bins + std::min<size_t>(px[blue], top)];
    }
  }
  const unsigned depth = sizeof(T) == 1 ? 8u : p.depth;
  callback(counts, mono ? (depth | 0x8000u) : depth, unsigned(bins), ctx);
}

template <class T>
void AeRectOverlay(Pipeline<T>& p, T* image, int32_t w, int32_t h, bool topDown) {
  if (++p.overlayCounter % 4 == 1) return;
  const PlRect r = p.aeRect;
  const unsigned ch = p.channels;
  const unsigned inverted = std::min(ch, 3u);
  const size_t stride = RowStride<T>(w, ch);
  const int32_t left = std::max(r.left, 0), right = std::min(r.right, w);
  const int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, h);
  for (int32_t y = top; y < bottom; ++y) {
    T* line = image + stride * size_t(topDown ? y : h - 1 - y);
    for (int32_t x = left; x < right; ++x)
      for (unsigned c = 0; c < inverted; ++c) line[size_t(x) * ch + c] = static_cast<T>(~line[size_t(x) * ch + c]);
  }
}

template <class T>
void PL_SetHistogram(Pipeline<T>* p, BrisomatcamHistogramCallback callback, void* ctx, uint32_t request) {
  if (!p) return;
  std::lock_guard<std::mutex> lock(p->statsMutex);
  p->histCallback = callback;
  p->histCtx = ctx;
  p->histRequest.store(callback ? request : 0);
}

template <class T>
void PL_SetHistogramV2(Pipeline<T>* p, BrisomatcamHistogramCallbackV2 callback, void* ctx) {
  if (!p) return;
  {
    std::lock_guard<std::mutex> lock(p->statsMutex);
    p->fullHistCallback = callback;
    p->fullHistCtx = ctx;
  }
  if (ctx && p->fullHistReset) p->fullHistReset();
}

#define BCAM_HISTOGRAM(T)                                                                           \
  template void HistogramStep<T>(Pipeline<T>&, const T*, int32_t, int32_t, bool, uint32_t(*)[256]); \
  template void HistogramAdd<T>(Pipeline<T>&, const T*, int32_t, int32_t, bool, uint32_t(*)[256]);  \
  template void HistogramStep<T>(Pipeline<T>&, const T*, int32_t, int32_t, bool);                   \
  template void FullHistogramStep<T>(Pipeline<T>&, const T*, int32_t, int32_t, bool);               \
  template void AeRectOverlay<T>(Pipeline<T>&, T*, int32_t, int32_t, bool);                         \
  template void PL_SetHistogram<T>(Pipeline<T>*, BrisomatcamHistogramCallback, void*, uint32_t);    \
  template void PL_SetHistogramV2<T>(Pipeline<T>*, BrisomatcamHistogramCallbackV2, void*);
BCAM_HISTOGRAM(uint8_t)
BCAM_HISTOGRAM(uint16_t)
#undef BCAM_HISTOGRAM

}  // namespace bcam
