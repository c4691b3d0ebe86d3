// AHD as one raster walk over rolling rows. At step f of the walk:
//   row f      greens of both candidates,
//   row f - 1  red and blue of both candidates, and their Y, Cb, Cr,
//   row f - 2  thresholds and homogeneity counts,
//   row f - 3  the choice of candidate, written to the output,
//   row f - 4  the refinement, in place on the output,
// each reading only rows that the steps before it finished (rings of four
// rows hold what is still read). Rows 1 and height - 2 and columns 1 and
// width - 2 of the candidate and colour-space rows hold the border-pass
// pixels, read back from the output frame.
//
// The refinement's left neighbour is the only value a site needs from the
// site just refined. Its other seven neighbours (the refined row above, the
// unrefined right neighbour and row below) are known before the row starts,
// so a vector pre-pass sorts them; the median of eight is then
// (clamp(v, a3, a4) + clamp(v, a4, a5)) / 2 with a1..a7 sorted and v the left
// neighbour's difference, and the median of four (clamp(v, b1, b2) +
// clamp(v, b2, b3)) / 2 with b1..b3 the three known direct neighbours. The
// serial pass is left with those clamps per site.
#include "kernels/demosaic/ahd.h"
#include "kernels/demosaic/planes.h"

#include <cmath>
#include <cstring>
#include <new>

namespace bcam {

unsigned char* AhdWork::Get(size_t bytes) {
  if (bytes_ < bytes) {
    data_.reset(new (std::nothrow) unsigned char[bytes + 64]);
    bytes_ = data_ ? bytes : 0;
  }
  if (!data_) return nullptr;
  const uintptr_t p = reinterpret_cast<uintptr_t>(data_.get());
  return data_.get() + ((64 - (p & 63)) & 63);
}

namespace {

// The rolling rows, carved out of the working memory; every row has
// `stride` elements.
template <typename T>
struct AhdRows {
  using W = DemosaicLane<T>;
  static constexpr unsigned kRing = 4;
  T* green[2][kRing];      // candidate greens: [0] horizontal, [1] vertical
  T* chroma[2][2][kRing];  // candidate samples 0 and 2
  T* ycc[2][3][kRing];     // Y, Cb, Cr
  uint8_t* count[2][kRing];
  uint8_t* zero;    // counts of a frame row
  T* chosen[3];     // the chosen samples of one row, by output sample
  W* sorted[2][6];  // refinement pre-pass, per chroma sample: a3, a4, a5, b1, b2, b3

  // Bytes for rows of `stride` elements; carves them out of `base` when
  // it is given.
  size_t Carve(size_t stride, unsigned char* base) {
    size_t at = 0;
    auto take = [&](auto*& p, size_t bytes) {
      using P = std::remove_reference_t<decltype(*p)>;
      if (base) p = reinterpret_cast<P*>(base + at);
      at += (bytes + 63) & ~size_t(63);
    };
    for (auto& image : green)
      for (T*& r : image) take(r, stride * sizeof(T));
    for (auto& image : chroma)
      for (auto& plane : image)
        for (T*& r : plane) take(r, stride * sizeof(T));
    for (auto& image : ycc)
      for (auto& plane : image)
        for (T*& r : plane) take(r, stride * sizeof(T));
    for (auto& image : count)
      for (uint8_t*& r : image) take(r, stride);
    take(zero, stride);
    for (T*& r : chosen) take(r, stride * sizeof(T));
    for (auto& channel : sorted)
      for (W*& r : channel) take(r, stride * sizeof(W));
    return at;
  }
};

// Squared chroma distances: exact in int32 for 8-bit samples and 16-bit
// samples of up to 15 bits, in double (below 2^34) for 16-bit ones.
template <typename T>
using Wide = std::conditional_t<sizeof(T) == 1, int32_t, double>;

// Order of two distances. Distances are never negative, and the bit
// patterns of non-negative doubles order as their values, so the 16-bit
// kernels compare them as integers: a select on a floating-point compare
// would keep the loop from being vectorised.
BCAM_INLINE int64_t Key(double v) {
  int64_t k;
  std::memcpy(&k, &v, sizeof k);
  return k;
}
BCAM_INLINE int32_t Key(int32_t v) { return v; }
template <typename D>
BCAM_INLINE D Larger(D a, D b) {
  return Key(a) > Key(b) ? a : b;
}
template <typename D>
BCAM_INLINE D Smaller(D a, D b) {
  return Key(a) < Key(b) ? a : b;
}

// Y, Cb, Cr of one pixel in double precision, limited to 0..max and
// truncated.
template <typename T>
BCAM_INLINE void Ycc(double r, double g, double b, double k16, double k128, double max, T& y, T& cb, T& cr) {
  const double vy = ((0.5041294117647058 * g + 0.2567882352941176 * r) + 0.09790588235294118 * b) + k16;
  const double vb = ((-0.1482235294117647 * r - 0.2909921568627451 * g) + 0.4392156862745098 * b) + k128;
  const double vr = ((0.4392156862745098 * r - 0.36778823529411764 * g) - 0.07142745098039215 * b) + k128;
  y = T(int32_t(vy > max ? max : vy < 0 ? 0.0 : vy));
  cb = T(int32_t(vb > max ? max : vb < 0 ? 0.0 : vb));
  cr = T(int32_t(vr > max ? max : vr < 0 ? 0.0 : vr));
}

template <typename W>
BCAM_INLINE void Order(W& a, W& b) {
  const W lo = Min(a, b), hi = Max(a, b);
  a = lo;
  b = hi;
}
template <typename W>
BCAM_INLINE W Clamp(W v, W lo, W hi) {
  return Max(lo, Min(v, hi));
}

// The serial pass of the refinement over one row: the left neighbour's
// refined differences carry along, so each site waits on the one before.
// Compiled apart for the base instruction set: in the vector builds the
// compiler would take the scalar clamps into vector registers and back
// through the stack, which stalls every site.
template <typename T, unsigned Samples>
__attribute__((noinline)) void SerialRefine(T* mid, DemosaicLane<T>* const (&sorted)[2][6], uint32_t last,
                                            DemosaicLane<T> top) {
  using W = DemosaicLane<T>;
  constexpr size_t S = Samples;
  W left0 = W(W(mid[S]) - W(mid[S + 1])), left2 = W(W(mid[S + 2]) - W(mid[S + 1]));
  const W* a3 = sorted[0][0];
  const W* a4 = sorted[0][1];
  const W* a5 = sorted[0][2];
  const W* b1 = sorted[0][3];
  const W* b2 = sorted[0][4];
  const W* b3 = sorted[0][5];
  const W* e3 = sorted[1][0];
  const W* e4 = sorted[1][1];
  const W* e5 = sorted[1][2];
  const W* f1 = sorted[1][3];
  const W* f2 = sorted[1][4];
  const W* f3 = sorted[1][5];
  for (uint32_t x = 2; x < last; ++x) {
    T* px = mid + size_t(x) * S;
    const W g = px[1];
    const W r0 = W(W(W(Clamp(left0, a3[x], a4[x]) + Clamp(left0, a4[x], a5[x])) / 2) + g);
    const W r2 = W(W(W(Clamp(left2, e3[x], e4[x]) + Clamp(left2, e4[x], e5[x])) / 2) + g);
    const W n0 = W(-left0), n2 = W(-left2);
    const W m0 = W(W(Clamp(n0, b1[x], b2[x]) + Clamp(n0, b2[x], b3[x])) / 2);
    const W m2 = W(W(Clamp(n2, f1[x], f2[x]) + Clamp(n2, f2[x], f3[x])) / 2);
    const W g2 = Limit(W(W(m0 + r0 + m2 + r2) / 2), top);
    const W s0 = Limit(r0, top), s2 = Limit(r2, top);
    px[0] = T(s0);
    px[1] = T(g2);
    px[2] = T(s2);
    left0 = W(s0 - g2);
    left2 = W(s2 - g2);
  }
}

template <typename T, unsigned Samples, bool Bgr>
struct Ahd {
  using W = DemosaicLane<T>;
  static constexpr unsigned kRed = Bgr ? 2 : 0;  // output sample of red
  static constexpr unsigned kRing = AhdRows<T>::kRing;

  const DemosaicFrame<T>& f;
  AhdRows<T>& w;
  W max;

  // Border-pass sample c of site (y, x), from the output frame.
  T Framed(uint32_t y, uint32_t x, unsigned c) const { return f.Out(y)[size_t(x) * Samples + c]; }

  // Step 2: greens of row r.
  BCAM_INLINE void Greens(uint32_t r) const {
    T* __restrict gh = w.green[0][r % kRing];
    T* __restrict gv = w.green[1][r % kRing];
    const uint32_t last = f.width - 2;
    if (r == 1 || r == f.height - 2) {
      for (uint32_t x = 1; x <= last; ++x) gh[x] = gv[x] = Framed(r, x, 1);
      return;
    }
    const T* __restrict a = f.In(r - 2);
    const T* __restrict b = f.In(r - 1);
    const T* __restrict c = f.In(r);
    const T* __restrict d = f.In(r + 1);
    const T* __restrict e = f.In(r + 2);
    const unsigned parity = f.GreenParity(r);
    const W top = max;
#pragma GCC ivdep
    for (ptrdiff_t x = 2; x < ptrdiff_t(last); ++x) {
      const bool green = (unsigned(x) & 1) == parity;
      const W own = c[x];
      const W h = W((c[x - 1] >> 1) + (c[x + 1] >> 1) + (own >> 1) - (c[x + 2] >> 2) - (c[x - 2] >> 2));
      const W v = W((b[x] >> 1) + (d[x] >> 1) + (own >> 1) - (a[x] >> 2) - (e[x] >> 2));
      gh[x] = T(Pick(green, own, Limit(h, top)));
      gv[x] = T(Pick(green, own, Limit(v, top)));
    }
    gh[1] = gv[1] = Framed(r, 1, 1);
    gh[last] = gv[last] = Framed(r, last, 1);
  }

  // Step 3: red and blue of candidate k in row r.
  BCAM_INLINE void Colours(unsigned k, uint32_t r) const {
    T* __restrict c0 = w.chroma[k][0][r % kRing];
    T* __restrict c2 = w.chroma[k][1][r % kRing];
    const uint32_t last = f.width - 2;
    if (r == 1 || r == f.height - 2) {
      for (uint32_t x = 1; x <= last; ++x) {
        c0[x] = Framed(r, x, 0);
        c2[x] = Framed(r, x, 2);
      }
      return;
    }
    const T* __restrict g = w.green[k][r % kRing];
    const T* __restrict gu = w.green[k][(r - 1) % kRing];
    const T* __restrict gd = w.green[k][(r + 1) % kRing];
    const T* __restrict b = f.In(r - 1);
    const T* __restrict c = f.In(r);
    const T* __restrict d = f.In(r + 1);
    const unsigned parity = f.GreenParity(r);
    // The row's red or blue, and the other chroma.
    const bool rowIs0 = f.ChromaSample(r) == 0;
    T* __restrict rowPlane = rowIs0 ? c0 : c2;
    T* __restrict otherPlane = rowIs0 ? c2 : c0;
    const W top = max;
#pragma GCC ivdep
    for (ptrdiff_t x = 2; x < ptrdiff_t(last); ++x) {
      const bool green = (unsigned(x) & 1) == parity;
      const W own = c[x], gc = g[x];
      const W across = W(gc + W(W(c[x - 1] - g[x - 1]) / 2) + W(W(c[x + 1] - g[x + 1]) / 2));
      const W down = W(gc + W(W(b[x] - gu[x]) / 2) + W(W(d[x] - gd[x]) / 2));
      const W diagonal = W(gc + W(W(b[x - 1] - gu[x - 1]) / 4) + W(W(b[x + 1] - gu[x + 1]) / 4) +
                           W(W(d[x - 1] - gd[x - 1]) / 4) + W(W(d[x + 1] - gd[x + 1]) / 4));
      rowPlane[x] = T(Pick(green, Limit(across, top), own));
      otherPlane[x] = T(Limit(Pick(green, down, diagonal), top));
    }
    c0[1] = Framed(r, 1, 0);
    c2[1] = Framed(r, 1, 2);
    c0[last] = Framed(r, last, 0);
    c2[last] = Framed(r, last, 2);
  }

  // Step 4: Y, Cb, Cr of candidate k in row r (columns 1 .. width - 2).
  BCAM_INLINE void ColourSpace(unsigned k, uint32_t r) const {
    const unsigned i = r % kRing;
    const T* __restrict red = w.chroma[k][kRed / 2][i];
    const T* __restrict blue = w.chroma[k][1 - kRed / 2][i];
    const T* __restrict g = w.green[k][i];
    T* __restrict y = w.ycc[k][0][i];
    T* __restrict cb = w.ycc[k][1][i];
    T* __restrict cr = w.ycc[k][2][i];
    const double k16 = 16.0 * double(max / 255), k128 = 128.0 * double(max / 255), dmax = double(max);
#pragma GCC ivdep
    for (ptrdiff_t x = 1; x <= ptrdiff_t(f.width - 2); ++x)
      Ycc(double(red[x]), double(g[x]), double(blue[x]), k16, k128, dmax, y[x], cb[x], cr[x]);
  }

  // Steps 5 and 6: thresholds of row r, and the homogeneity counts of both
  // candidates against them; squared chroma distances in D.
  template <typename D>
  BCAM_INLINE void Counts(uint32_t r) const {
    const unsigned i = r % kRing, up = (r - 1) % kRing, dn = (r + 1) % kRing;
    const T* __restrict hy = w.ycc[0][0][i];
    const T* __restrict hb = w.ycc[0][1][i];
    const T* __restrict hr = w.ycc[0][2][i];
    const T* __restrict hyu = w.ycc[0][0][up];
    const T* __restrict hbu = w.ycc[0][1][up];
    const T* __restrict hru = w.ycc[0][2][up];
    const T* __restrict hyd = w.ycc[0][0][dn];
    const T* __restrict hbd = w.ycc[0][1][dn];
    const T* __restrict hrd = w.ycc[0][2][dn];
    const T* __restrict vy = w.ycc[1][0][i];
    const T* __restrict vb = w.ycc[1][1][i];
    const T* __restrict vr = w.ycc[1][2][i];
    const T* __restrict vyu = w.ycc[1][0][up];
    const T* __restrict vbu = w.ycc[1][1][up];
    const T* __restrict vru = w.ycc[1][2][up];
    const T* __restrict vyd = w.ycc[1][0][dn];
    const T* __restrict vbd = w.ycc[1][1][dn];
    const T* __restrict vrd = w.ycc[1][2][dn];
    uint8_t* __restrict ch = w.count[0][i];
    uint8_t* __restrict cv = w.count[1][i];
    const ptrdiff_t last = ptrdiff_t(f.width) - 2;
    const int32_t mapMax = sizeof(T) == 1 ? 255 : 65535;
    auto dist = [](T b0, T r0, T b1, T r1) {
      const D db = D(D(b1) - D(b0)), dr = D(D(r1) - D(r0));
      return D(db * db + dr * dr);
    };
#pragma GCC ivdep
    for (ptrdiff_t x = 2; x < last; ++x) {
      const W eL = Min(Max(AbsDiff(W(vyu[x]), W(vy[x])), AbsDiff(W(vyd[x]), W(vy[x]))),
                       Max(AbsDiff(W(hy[x + 1]), W(hy[x])), AbsDiff(W(hy[x - 1]), W(hy[x]))));
      const D dv = Larger(dist(vb[x], vr[x], vbu[x], vru[x]), dist(vb[x], vr[x], vbd[x], vrd[x]));
      const D dh = Larger(dist(hb[x], hr[x], hb[x - 1], hr[x - 1]), dist(hb[x], hr[x], hb[x + 1], hr[x + 1]));
      // floor of the root (it is not negative), stored saturated
      const int32_t root = int32_t(std::sqrt(double(Smaller(dv, dh))));
      const int32_t eC = Min(root, mapMax);
      const D eC2 = D(eC) * D(eC);
      auto close = [&](T y0, T b0, T r0, T y1, T b1, T r1) {
        return int((AbsDiff(W(y1), W(y0)) <= eL) & (Key(dist(b0, r0, b1, r1)) <= Key(eC2)));
      };
      ch[x] = uint8_t(1 + close(hy[x], hb[x], hr[x], hyd[x], hbd[x], hrd[x]) +
                      close(hy[x], hb[x], hr[x], hy[x + 1], hb[x + 1], hr[x + 1]) +
                      close(hy[x], hb[x], hr[x], hy[x - 1], hb[x - 1], hr[x - 1]) +
                      close(hy[x], hb[x], hr[x], hyu[x], hbu[x], hru[x]));
      cv[x] = uint8_t(1 + close(vy[x], vb[x], vr[x], vyd[x], vbd[x], vrd[x]) +
                      close(vy[x], vb[x], vr[x], vy[x + 1], vb[x + 1], vr[x + 1]) +
                      close(vy[x], vb[x], vr[x], vy[x - 1], vb[x - 1], vr[x - 1]) +
                      close(vy[x], vb[x], vr[x], vyu[x], vbu[x], vru[x]));
    }
    ch[1] = cv[1] = ch[last] = cv[last] = 0;
  }

  // Step 7: the candidate with the greater 3 x 3 count sum (vertical on a
  // tie) into output row r.
  template <typename Interleave>
  BCAM_INLINE void Choose(uint32_t r, Interleave interleave) const {
    const unsigned i = r % kRing;
    auto counts = [&](unsigned k, uint32_t row) {
      return row < 2 || row >= f.height - 2 ? w.zero : w.count[k][row % kRing];
    };
    const uint8_t* __restrict hu = counts(0, r - 1);
    const uint8_t* __restrict hm = counts(0, r);
    const uint8_t* __restrict hd = counts(0, r + 1);
    const uint8_t* __restrict vu = counts(1, r - 1);
    const uint8_t* __restrict vm = counts(1, r);
    const uint8_t* __restrict vd = counts(1, r + 1);
    const T* __restrict h0 = w.chroma[0][0][i];
    const T* __restrict h1 = w.green[0][i];
    const T* __restrict h2 = w.chroma[0][1][i];
    const T* __restrict v0 = w.chroma[1][0][i];
    const T* __restrict v1 = w.green[1][i];
    const T* __restrict v2 = w.chroma[1][1][i];
    T* __restrict p0 = w.chosen[0];
    T* __restrict p1 = w.chosen[1];
    T* __restrict p2 = w.chosen[2];
    const uint32_t n = f.width - 4;
#pragma GCC ivdep
    for (ptrdiff_t j = 0; j < ptrdiff_t(n); ++j) {
      const ptrdiff_t x = j + 2;
      const int16_t sh =
          int16_t(hu[x - 1] + hu[x] + hu[x + 1] + hm[x - 1] + hm[x] + hm[x + 1] + hd[x - 1] + hd[x] + hd[x + 1]);
      const int16_t sv =
          int16_t(vu[x - 1] + vu[x] + vu[x + 1] + vm[x - 1] + vm[x] + vm[x + 1] + vd[x - 1] + vd[x] + vd[x + 1]);
      const bool horizontal = sh > sv;
      const T a0 = h0[x], a1 = h1[x], a2 = h2[x], b0 = v0[x], b1 = v1[x], b2 = v2[x];
      p0[j] = Pick(horizontal, a0, b0);
      p1[j] = Pick(horizontal, a1, b1);
      p2[j] = Pick(horizontal, a2, b2);
    }
    StorePlanes<T, Samples>(p0, p1, p2, f.Out(r) + 2 * Samples, size_t(n), interleave);
  }

  // Step 8: the refinement of output row r in place.
  BCAM_INLINE void Refine(uint32_t r) const {
    const T* __restrict up = f.Out(r - 1);
    T* mid = f.Out(r);
    const T* __restrict dn = f.Out(r + 1);
    const uint32_t last = f.width - 2;
    constexpr size_t S = Samples;
    // Pre-pass: the known neighbours of each site, sorted.
    for (unsigned ch = 0; ch < 2; ++ch) {
      const unsigned c = 2 * ch;
      W* __restrict a3 = w.sorted[ch][0];
      W* __restrict a4 = w.sorted[ch][1];
      W* __restrict a5 = w.sorted[ch][2];
      W* __restrict b1 = w.sorted[ch][3];
      W* __restrict b2 = w.sorted[ch][4];
      W* __restrict b3 = w.sorted[ch][5];
      const T* __restrict m = mid;
#pragma GCC ivdep
      for (ptrdiff_t x = 2; x < ptrdiff_t(last); ++x) {
        auto diff = [&](const T* p, ptrdiff_t at) { return W(W(p[at * S + c]) - W(p[at * S + 1])); };
        W v[7] = {diff(up, x - 1), diff(up, x), diff(up, x + 1), diff(m, x + 1),
                  diff(dn, x - 1), diff(dn, x), diff(dn, x + 1)};
        Order(v[0], v[6]), Order(v[2], v[3]), Order(v[4], v[5]);
        Order(v[0], v[2]), Order(v[1], v[4]), Order(v[3], v[6]);
        Order(v[0], v[1]), Order(v[2], v[5]), Order(v[3], v[4]);
        Order(v[1], v[2]), Order(v[4], v[6]);
        Order(v[2], v[3]), Order(v[4], v[5]);
        Order(v[1], v[2]), Order(v[3], v[4]), Order(v[5], v[6]);
        a3[x] = v[2];
        a4[x] = v[3];
        a5[x] = v[4];
        // Direct neighbours above, right and below, as green minus colour.
        W q0 = W(-diff(up, x)), q1 = W(-diff(m, x + 1)), q2 = W(-diff(dn, x));
        Order(q0, q1), Order(q1, q2), Order(q0, q1);
        b1[x] = q0;
        b2[x] = q1;
        b3[x] = q2;
      }
    }
    SerialRefine<T, Samples>(mid, w.sorted, last, max);
  }

  template <typename Interleave>
  BCAM_INLINE void Run(Interleave interleave) const {
    // Colour-space samples are at most max, so two squared differences sum
    // to at most 2 max^2, which 32-bit sums hold exactly up to max 32767
    // (depth 15); so does the square of the threshold, the root of one.
    const bool narrow = sizeof(T) == 1 || max <= 32767;
    std::memset(w.zero, 0, f.width);
    const uint32_t h = f.height;
    for (uint32_t s = 1; s <= h + 1; ++s) {
      if (s <= h - 2) Greens(s);
      if (s >= 2 && s - 1 <= h - 2) {
        for (unsigned k = 0; k < 2; ++k) {
          Colours(k, s - 1);
          ColourSpace(k, s - 1);
        }
      }
      if (s >= 4 && s - 2 <= h - 3) {
        if (narrow)
          Counts<int32_t>(s - 2);
        else
          Counts<Wide<T>>(s - 2);
      }
      if (s >= 5 && s - 3 <= h - 3) Choose(s - 3, interleave);
      if (s >= 6 && s - 4 <= h - 3) Refine(s - 4);
    }
  }
};

#define BCAM_AHD_FRAME(NAME, TARGET)                                                                            \
  template <typename T, unsigned Samples, bool Bgr>                                                             \
  TARGET static void Frame(const DemosaicFrame<T>& f, AhdRows<T>& rows) {                                       \
    const Ahd<T, Samples, Bgr> run{f, rows, DemosaicLane<T>(f.Max())};                                          \
    run.Run([](const T* p0, const T* p1, const T* p2, T* o, size_t k) { NAME::Interleave(p0, p1, p2, o, k); }); \
  }
BCAM_DEMOSAIC_BUILDS(ahd_builds, BCAM_AHD_FRAME)
#undef BCAM_AHD_FRAME

template <typename T, bool Bgr>
using FrameFn = void (*)(const DemosaicFrame<T>&, AhdRows<T>&);

// The builds of the frame walk for 3 and 4 samples per pixel.
template <typename T, unsigned Samples, bool Bgr>
constexpr KernelTable<FrameFn<T, Bgr>> kFrames = BCAM_BUILDS((&ahd_builds::IsaPlain::Frame<T, Samples, Bgr>), nullptr,
                                                             (&ahd_builds::IsaSse41::Frame<T, Samples, Bgr>),
                                                             (&ahd_builds::IsaAvx2::Frame<T, Samples, Bgr>));

template <typename T, bool Bgr>
void AhdFrame(AhdWork& work, const DemosaicFrame<T>& f, bool useVector) {
  if (!f.HasFrame()) return;
  f.BorderRows(0, f.height);
  if (!f.HasInterior()) return;
  const uint32_t width = f.width > work.MaxWidth() ? f.width : work.MaxWidth();
  const size_t stride = (size_t(width) + 63) & ~size_t(63);
  AhdRows<T> rows{};
  unsigned char* base = work.Get(rows.Carve(stride, nullptr));
  if (!base) return;
  rows.Carve(stride, base);
  (f.samples == 4 ? kFrames<T, 4, Bgr> : kFrames<T, 3, Bgr>).Pick(useVector)(f, rows);
}

}  // namespace

// The four entries: one walk, two sample types, two output orders (the
// colour space of the homogeneity test follows the order).
#define BCAM_AHD_ENTRY(NAME, T, BGR)                                                                                   \
  void NAME(AhdWork& work, uint8_t code, const uint8_t table[16], uint32_t width, uint32_t height, const T* mosaic,    \
            T* out, uint8_t depth, uint8_t samples, bool topDown, size_t inStride, size_t outStride, bool useVector) { \
    AhdFrame<T, BGR>(work, {code, table, width, height, mosaic, out, depth, samples, topDown, inStride, outStride},    \
                     useVector);                                                                                       \
  }
BCAM_AHD_ENTRY(DemosaicAhd8Bgr, uint8_t, true)
BCAM_AHD_ENTRY(DemosaicAhd8Rgb, uint8_t, false)
BCAM_AHD_ENTRY(DemosaicAhd16Bgr, uint16_t, true)
BCAM_AHD_ENTRY(DemosaicAhd16Rgb, uint16_t, false)
#undef BCAM_AHD_ENTRY

}  // namespace bcam
