// Histogram counting, publication and delivery, and the AE overlay.
#include "pipeline/pl_histogram.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace bcam {

namespace {

// Shift that brings a sample down to 256 bins: 4 for 12 bits, where 4095 lands in bin 255. Depths
// up to 8 return 0 early, because the subtraction would go negative.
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
  // 4294968 is 2^32 / 1000 rounded up, so the high word is the quotient. For r, g, b = 10, 20, 30,
  // s is 18150 and q is 18; s never exceeds 255000.
  const uint32_t q = uint32_t((uint64_t(s) * 4294968u) >> 32);  // s / 1000 for s below 2^22
  // Grey pixels have s = 1000 v and therefore always go on to the tables, where rounding decides
  // between v and v - 1.
  if (s != q * 1000) [[likely]]
    return uint8_t(q);
  return uint8_t(static_cast<uint32_t>(t.r[r] + t.g[g] + t.b[b]));
}

// The 8-bit colour count, into local arrays: the samples are loaded once per
// pixel, and the compiler need not reload them after each count.
void CountColour8(const LumaTables& t, const uint8_t* image, int32_t w, int32_t rows, size_t stride, unsigned ch,
                  int red, uint32_t counts[4][256]) {
  // Red is at index 0 or 2 and blue takes the other; green is at 1 in both orders.
  const int blue = 2 - red;
  // Two sets of counts, for even and odd pixels: neighbours of one value do
  // not wait on each other's count.
  uint32_t local[2][4][256] = {};
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* q = image + stride * size_t(y);
    int32_t x = 0;
    for (; x + 1 < w; x += 2, q += 2 * ch) {
      const unsigned r0 = q[red], g0 = q[1], b0 = q[blue];
      const unsigned r1 = q[ch + red], g1 = q[ch + 1], b1 = q[ch + blue];
      ++local[0][0][LumaBin8(t, r0, g0, b0)];
      ++local[1][0][LumaBin8(t, r1, g1, b1)];
      ++local[0][1][r0];
      ++local[1][1][r1];
      ++local[0][2][g0];
      ++local[1][2][g1];
      ++local[0][3][b0];
      ++local[1][3][b1];
    }
    // An odd width leaves one pixel over, counted in the first set.
    if (x < w) {
      const unsigned r = q[red], g = q[1], b = q[blue];
      ++local[0][0][LumaBin8(t, r, g, b)];
      ++local[0][1][r];
      ++local[0][2][g];
      ++local[0][3][b];
    }
  }
  // Adds to the caller's counts instead of replacing them, so they must have been cleared first,
  // as HistogramStep does.
  for (int k = 0; k < 4; ++k)
    for (int v = 0; v < 256; ++v) counts[k][v] += local[0][k][v] + local[1][k][v];
}

template <class T>
void CountColour(const Pipeline<T>& p, const T* image, int32_t w, int32_t rows, uint32_t counts[4][256]) {
  const unsigned ch = p.channels;
  const size_t stride = RowStride<T>(w, ch);
  if constexpr (sizeof(T) == 1) {
    CountColour8(LumaTables{p.luma[0].data(), p.luma[1].data(), p.luma[2].data()}, image, w, rows, stride, ch,
                 p.colorBgr ? 2 : 0, counts);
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
      // The tables are indexed by the full sample, before any shift or clamp, so they must have an
      // entry for each value a sample can take.
      const auto luma = static_cast<uint32_t>(wr[r] + wg[g] + wb[b]);
      const unsigned yBin = sizeof(T) == 1 ? (luma & 0xFF) : Bin(luma & 0xFFFF, shift);
      ++counts[0][yBin];
      ++counts[1][Bin(r, shift)];
      ++counts[2][Bin(g, shift)];
      ++counts[3][Bin(b, shift)];
    }
  }
}

// Counts the first channel of each pixel but advances by all channels, so a grey image stored with
// several channels works too.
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
  // The size is spelled out because `counts` is a pointer here and sizeof would not give the
  // array's size. All four rows are cleared, so a mono image leaves rows 1 to 3 at zero.
  std::memset(counts, 0, sizeof(uint32_t) * 4 * 256);
  if (mono)
    CountMono(p, image, w, rows, counts[0]);
  else
    CountColour(p, image, w, rows, counts);
}

template <class T>
void HistogramStep(Pipeline<T>& p, const T* image, int32_t w, int32_t h, bool mono) {
  // The counting runs on bandHist without the lock; statsMutex is held only while the finished
  // figures are copied, so readers of hist are not blocked for a whole image.
  HistogramStep(p, image, w, h, mono, p.bandHist[0]);
  std::lock_guard<std::mutex> lock(p.statsMutex);
  // A mono image publishes row 0 four times, so luma, red, green and blue read the same. A float
  // holds counts exactly up to 2^24.
  for (int k = 0; k < 4; ++k)
    for (int bin = 0; bin < 256; ++bin) p.hist[k][bin] = static_cast<float>(p.bandHist[0][mono ? 0 : k][bin]);
}

template <class T>
void FullHistogramStep(Pipeline<T>& p, const T* image, int32_t w, int32_t h, bool mono) {
  BrisomatcamHistogramCallbackV2 callback;
  void* ctx;
  {
    // Callback and context are copied as a pair, so a concurrent PL_SetHistogramV2 cannot mix an
    // old one with a new one. The lock is released before the callback runs, which may therefore
    // call the setter itself.
    std::lock_guard<std::mutex> lock(p.statsMutex);
    callback = p.fullHistCallback;
    ctx = p.fullHistCtx;
  }
  if (!callback) return;
  // Asked only when a callback is set; without a gate, each frame is counted.
  if (p.fullHistGate && !p.fullHistGate()) return;
  const size_t bins = size_t{1} << (sizeof(T) == 1 ? 8 : p.depth);
  const unsigned arrays = mono ? 1 : 3;
  // One plane of `bins` counters per colour, in the order red, green, blue whatever the pixel
  // order. The buffer belongs to the pipeline and is refilled on the next counted frame, so the
  // callback must copy what it wants to keep.
  p.fullHist.assign(bins * arrays, 0);
  int32_t* counts = p.fullHist.data();
  const unsigned ch = p.channels;
  const size_t stride = RowStride<T>(w, ch);
  // Samples above the depth are counted in the last bin; without this clamp they would spill into
  // the next plane or past the buffer.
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
  // Bit 15 of the depth argument marks a mono histogram: 12 bits arrive as 0x800C with one plane,
  // or as 12 with three.
  callback(counts, mono ? (depth | 0x8000u) : depth, unsigned(bins), ctx);
}

template <class T>
void AeRectOverlay(Pipeline<T>& p, T* image, int32_t w, int32_t h) {
  // Calls 1, 5, 9 and so on leave the image untouched and the three between them draw, which makes
  // the rectangle blink.
  if (++p.overlayCounter % 4 == 1) return;
  const PlRect r = p.aeRect;
  const unsigned ch = p.channels;
  // A fourth channel is not inverted.
  const unsigned inverted = std::min(ch, 3u);
  const size_t stride = RowStride<T>(w, ch);
  // Clipped to the image; a rectangle wholly outside gives left >= right or top >= bottom, and
  // nothing is drawn.
  const int32_t left = std::max(r.left, 0), right = std::min(r.right, w);
  const int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, h);
  for (int32_t y = top; y < bottom; ++y) {
    // The rectangle counts rows from the top while the image is stored bottom row first: with h =
    // 480, y = 0 is stored row 479.
    T* line = image + stride * size_t(h - 1 - y);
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
  // Without a callback the request is forced to 0, so no request stays pending with nobody to
  // receive it.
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
  // Runs after the lock is released, so the hook may take statsMutex itself.
  if (ctx && p->fullHistReset) p->fullHistReset();
}

#define BCAM_HISTOGRAM(T)                                                                           \
  template void HistogramStep<T>(Pipeline<T>&, const T*, int32_t, int32_t, bool, uint32_t(*)[256]); \
  template void HistogramStep<T>(Pipeline<T>&, const T*, int32_t, int32_t, bool);                   \
  template void FullHistogramStep<T>(Pipeline<T>&, const T*, int32_t, int32_t, bool);               \
  template void AeRectOverlay<T>(Pipeline<T>&, T*, int32_t, int32_t);                               \
  template void PL_SetHistogram<T>(Pipeline<T>*, BrisomatcamHistogramCallback, void*, uint32_t);    \
  template void PL_SetHistogramV2<T>(Pipeline<T>*, BrisomatcamHistogramCallbackV2, void*);
// The template bodies are in this unit, so a pipeline of another sample type needs its own line
// here to link.
BCAM_HISTOGRAM(uint8_t)
BCAM_HISTOGRAM(uint16_t)
#undef BCAM_HISTOGRAM

}  // namespace bcam
