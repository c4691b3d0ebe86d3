// The colour stage's kernels, one loop per operation, written for the
// vectoriser and compiled for the base instruction set, SSE4.1 and AVX2.
#include "kernels/colour/stage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "kernels/colour/matrix_vector.h"
#include "kernels/isa/image_rows.h"
#include "kernels/isa/kernel_build.h"

namespace bcam {

// Each row blends between the grey weights 0.299, 0.587, 0.114 and a hue rotation, with s as the
// factor: at s = 0 all three rows are those weights, so the result is grey. The factors of c and
// of n each add up to about zero along a row, so a row sums to about 1 at any hue and saturation
// and a grey pixel keeps its level.
void HueSaturationMatrix(int32_t hue, int32_t saturation, double h[9]) {
  const double theta = hue * 3.141592653589793 / 180.0;
  // Saturation counts 128ths: 64 gives s = 0.5 and 255 gives 1.9921875.
  const double s = saturation * 0.0078125, c = std::cos(theta), n = std::sin(theta);
  const double rows[9] = {
      0.299 + s * (0.701 * c + 0.16774 * n),   0.587 + s * (-0.587 * c + 0.329309 * n),
      0.114 + s * (-0.114 * c - 0.497049 * n), 0.299 + s * (-0.299 * c - 0.328113 * n),
      0.587 + s * (0.413 * c + 0.035467 * n),  0.114 + s * (-0.114 * c + 0.292646 * n),
      0.299 + s * (-0.299 * c + 1.249547 * n), 0.587 + s * (-0.587 * c - 1.046339 * n),
      0.114 + s * (0.886 * c - 0.203207 * n),
  };
  for (int i = 0; i < 9; ++i) h[i] = rows[i];
}

// The product has h on the left, so c acts on the pixel first and h on its result; swapping the
// two changes the colours. Truncation can leave a row slightly short of 1.0: with an identity c
// and saturation 0 a row becomes 4898, 9617, 1867, which sum to 16382.
void CombinedCoefficients(const double h[9], const double c[9], int32_t k[9]) {
  for (int r = 0; r < 3; ++r) {
    for (int col = 0; col < 3; ++col) {
      const double v =
          (h[r * 3 + 0] * c[0 * 3 + col] + h[r * 3 + 1] * c[1 * 3 + col] + h[r * 3 + 2] * c[2 * 3 + col]) * 16384.0;
      // An application's matrix may be wild: the coefficient is held inside
      // the 32-bit range instead of an undefined conversion (NaN gives 0).
      k[r * 3 + col] = v >= 2147483647.0 ? 2147483647 : (v <= -2147483648.0 ? INT32_MIN : (v == v ? int32_t(v) : 0));
    }
  }
}

namespace {

// Truncates rather than rounds: R = 100, G = 50, B = 20 sum to 61.53 and give 61.
template <class T>
BCAM_INLINE uint32_t Luma(T r, T g, T b) {
  double l = 0.299 * double(r) + 0.587 * double(g);
  l += 0.114 * double(b);
  return uint32_t(l);
}

// The matrix loop: Acc is the width of the products and sums. A row goes in
// chunks: the samples are gathered into three planes, the sums of the
// planes are taken in one loop the vectoriser widens, and the results go
// back into the pixels (the table, when there is one, on the way back).
template <class T, class Acc, bool kLut, unsigned ch, bool kBgr>
BCAM_INLINE void MatrixRows(const ColourBand<T>& b) {
  constexpr uint32_t kChunk = 64;
  // Green is at position 1 in both layouts; only red and blue trade places, while the coefficients
  // stay in R, G, B order.
  constexpr unsigned ri = kBgr ? 2 : 0, bi = kBgr ? 0 : 2;
  const size_t stride = PaddedRowSamples<T>(uint32_t(b.width), ch);
  // Copies widened to Acc, so the products below are computed at that width. The 32-bit form
  // relies on Step having checked the coefficients with Fits32.
  const Acc k0 = b.k[0], k1 = b.k[1], k2 = b.k[2], k3 = b.k[3], k4 = b.k[4], k5 = b.k[5], k6 = b.k[6], k7 = b.k[7],
            k8 = b.k[8];
  const Acc m = Acc(b.max);
  const T* __restrict lut = b.lut;
  Acc pr[kChunk], pg[kChunk], pb[kChunk];
  T qr[kChunk], qg[kChunk], qb[kChunk];
  for (int32_t y = 0; y < b.height; ++y) {
    T* __restrict row = b.image + stride * size_t(y);
    for (uint32_t x0 = 0; x0 < uint32_t(b.width); x0 += kChunk) {
      // The last chunk of a row may be short: a width of 150 goes as 64, 64 and 22, and the row
      // padding is left alone.
      const uint32_t n = std::min<uint32_t>(kChunk, uint32_t(b.width) - x0);
      T* px = row + size_t(x0) * ch;
      for (uint32_t i = 0; i < n; ++i) {
        pr[i] = px[i * ch + ri];
        pg[i] = px[i * ch + 1];
        pb[i] = px[i * ch + bi];
      }
      for (uint32_t i = 0; i < n; ++i) {
        const Acc r = pr[i], g = pg[i], bl = pb[i];
        // The shift floors negative sums too. With k0 = k1 = 8192, k2 = 0, r = 101 and g = 100 the
        // sum 1646592 gives 100; a sum of -1 gives -1, which the clamp turns into 0.
        Acc vr = (k0 * r + k1 * g + k2 * bl) >> 14, vg = (k3 * r + k4 * g + k5 * bl) >> 14,
            vb = (k6 * r + k7 * g + k8 * bl) >> 14;
        // The clamp has to come before the narrowing to T, which would otherwise wrap, and it
        // keeps the table index within the m + 1 entries.
        vr = vr < 0 ? 0 : (vr > m ? m : vr);
        vg = vg < 0 ? 0 : (vg > m ? m : vg);
        vb = vb < 0 ? 0 : (vb > m ? m : vb);
        qr[i] = T(vr);
        qg[i] = T(vg);
        qb[i] = T(vb);
      }
      for (uint32_t i = 0; i < n; ++i) {
        if constexpr (kLut) {
          px[i * ch + ri] = lut[qr[i]];
          px[i * ch + 1] = lut[qg[i]];
          px[i * ch + bi] = lut[qb[i]];
        } else {
          px[i * ch + ri] = qr[i];
          px[i * ch + 1] = qg[i];
          px[i * ch + bi] = qb[i];
        }
      }
    }
  }
}

// One table serves all three samples, so bgr has no effect here. Samples index the table without a
// clamp, so none may exceed max.
template <class T>
BCAM_INLINE void LutRows(const ColourBand<T>& b) {
  const size_t stride = PaddedRowSamples<T>(uint32_t(b.width), b.channels);
  const unsigned ch = b.channels;
  const T* __restrict lut = b.lut;
  for (int32_t y = 0; y < b.height; ++y) {
    T* __restrict row = b.image + stride * size_t(y);
    for (int32_t x = 0; x < b.width; ++x) {
      T* px = row + size_t(x) * ch;
      px[0] = lut[px[0]];
      px[1] = lut[px[1]];
      px[2] = lut[px[2]];
    }
  }
}

// kMode 0: min(L, m); 1: table[min(L, m)]; 2: table[trunc(L x scale)].
template <class T, int kMode>
BCAM_INLINE void GreyRows(const ColourBand<T>& b) {
  const size_t stride = PaddedRowSamples<T>(uint32_t(b.width), b.channels);
  const unsigned ch = b.channels, ri = b.bgr ? 2 : 0, bi = b.bgr ? 0 : 2;
  const uint32_t m = b.max;
  const double scale = b.greyScale;
  const T* __restrict lut = b.lut;
  for (int32_t y = 0; y < b.height; ++y) {
    T* __restrict row = b.image + stride * size_t(y);
    for (int32_t x = 0; x < b.width; ++x) {
      T* px = row + size_t(x) * ch;
      // Taken before the pixel is overwritten below, as the image is its own output.
      const uint32_t l = Luma(px[ri], px[1], px[bi]);
      T v;
      if constexpr (kMode == 2) {
        // The range test is made on the double because converting a value outside the uint32_t
        // range is undefined. With l = 61 and scale = 1.5, s = 91.5 picks entry 91.
        const double s = double(l) * scale;
        const uint32_t g = s > double(m) ? m : (s < 0 ? 0u : uint32_t(s));
        v = lut[g];
      } else {
        const uint32_t g = l < m ? l : m;
        v = kMode == 1 ? lut[g] : T(g);
      }
      px[0] = px[1] = px[2] = v;
    }
  }
}

template <class T>
using BandFn = void (*)(const ColourBand<T>&);

// Matrix chooses channel count and sample order once per band, so both are compile-time constants
// in the pixel loop. Any count other than 3 takes the 4-sample form.
#define BCAM_COLOUR_LOOPS(SUFFIX, TARGET)                                                   \
  template <class T, class Acc, bool kLut>                                                  \
  [[maybe_unused]] TARGET void Matrix##SUFFIX(const ColourBand<T>& b) {                     \
    if (b.channels == 3)                                                                    \
      b.bgr ? MatrixRows<T, Acc, kLut, 3, true>(b) : MatrixRows<T, Acc, kLut, 3, false>(b); \
    else                                                                                    \
      b.bgr ? MatrixRows<T, Acc, kLut, 4, true>(b) : MatrixRows<T, Acc, kLut, 4, false>(b); \
  }                                                                                         \
  template <class T>                                                                        \
  [[maybe_unused]] TARGET void Lut##SUFFIX(const ColourBand<T>& b) {                        \
    LutRows<T>(b);                                                                          \
  }                                                                                         \
  template <class T, int kMode>                                                             \
  [[maybe_unused]] TARGET void Grey##SUFFIX(const ColourBand<T>& b) {                       \
    GreyRows<T, kMode>(b);                                                                  \
  }

BCAM_COLOUR_LOOPS(Plain, )
#if BCAM_VECTOR_KERNELS
BCAM_COLOUR_LOOPS(Sse, BCAM_TARGET("sse4.1"))
BCAM_COLOUR_LOOPS(Avx2, BCAM_TARGET("avx2"))
#endif
#undef BCAM_COLOUR_LOOPS

// One family's table of builds for each instance of the loops.
template <class T, class Acc, bool kLut>
constexpr KernelTable<BandFn<T>> kMatrix = BCAM_BUILDS((MatrixPlain<T, Acc, kLut>), nullptr, (MatrixSse<T, Acc, kLut>),
                                                       (MatrixAvx2<T, Acc, kLut>));
template <class T>
constexpr KernelTable<BandFn<T>> kLutAll = BCAM_BUILDS((LutPlain<T>), nullptr, (LutSse<T>), (LutAvx2<T>));
template <class T, int kMode>
constexpr KernelTable<BandFn<T>> kGrey = BCAM_BUILDS((GreyPlain<T, kMode>), nullptr, (GreySse<T, kMode>),
                                                     (GreyAvx2<T, kMode>));

// Whether every sum of three products stays inside the 32-bit range.
bool Fits32(const int32_t* k, uint32_t m) {
  // Magnitudes are summed, so the bound covers partial sums and any mix of signs, provided no
  // sample exceeds m. For m = 65535 a row passes up to a total of 32768 (2.0 in Q14); for m = 255
  // up to 8421504, about 514.0.
  for (int r = 0; r < 3; ++r) {
    int64_t sum = 0;
    // Widened before llabs because CombinedCoefficients can produce INT32_MIN, whose magnitude has
    // no 32-bit form.
    for (int c = 0; c < 3; ++c) sum += std::llabs(int64_t(k[r * 3 + c])) * int64_t(m);
    if (sum > int64_t(INT32_MAX)) return false;
  }
  return true;
}

// The shuffle and multiply-add builds of the 8-bit matrix (none plain).
using MatrixVectorFn = void (*)(uint8_t*, uint32_t, uint32_t, size_t, unsigned, unsigned,
                                const MatrixVectorCoefficients&, const uint8_t*);
constexpr KernelTable<MatrixVectorFn> kMatrixVector8 =
    BCAM_BUILDS(nullptr, &MatrixRows8Ssse3, &MatrixRows8Ssse3, &MatrixRows8Avx2);

// The 8-bit matrix through its vector build, when the caller allows one,
// the processor has it and the coefficients suit it.
bool MatrixVector(const ColourBand<uint8_t>& b, bool v) {
  const MatrixVectorFn fn = kMatrixVector8.Pick(v);
  MatrixVectorCoefficients c;
  // The preparation comes last and fills c, which is used only if it succeeds. On false the image
  // is untouched, so Step can go on to the loops above.
  if (fn == nullptr || b.max != 255 || (b.channels != 3 && b.channels != 4) || !PrepareMatrixVector(b.k, c))
    return false;
  // The table is passed for MatrixLut alone: a Matrix band may carry a lut pointer too, and it
  // must not be applied.
  fn(b.image, uint32_t(b.width), uint32_t(b.height), PaddedRowSamples<uint8_t>(uint32_t(b.width), b.channels),
     b.channels, b.bgr ? 2u : 0u, c, b.op == ColourOp::MatrixLut ? b.lut : nullptr);
  return true;
}

template <class T>
void Step(const ColourBand<T>& b, bool v) {
  // Rejects sizes that the later casts to unsigned would turn into huge counts, and pixels too
  // narrow for the three samples the loops write.
  if (b.width <= 0 || b.height <= 0 || b.channels < 3) return;
  switch (b.op) {
    case ColourOp::None:
      return;
    case ColourOp::Lut:
      return kLutAll<T>.Pick(v)(b);
    case ColourOp::Matrix:
    case ColourOp::MatrixLut: {
      const bool lut = b.op == ColourOp::MatrixLut;
      // A compile-time test, since MatrixVector takes byte bands only and the call would not
      // compile for uint16_t.
      if constexpr (sizeof(T) == 1)
        if (MatrixVector(b, v)) return;
      // Narrower sums let a vector register hold more of them. An identity row (16384) fits at
      // every depth up to 16 bits; at 16 bits a row of 2.5, -0.5, 0 has a total of 3.0 and needs
      // the 64-bit loops.
      if (Fits32(b.k, b.max)) return (lut ? kMatrix<T, int32_t, true> : kMatrix<T, int32_t, false>).Pick(v)(b);
      return (lut ? kMatrix<T, int64_t, true> : kMatrix<T, int64_t, false>).Pick(v)(b);
    }
    case ColourOp::Grey:
      return kGrey<T, 0>.Pick(v)(b);
    case ColourOp::GreyLut:
      return kGrey<T, 1>.Pick(v)(b);
    case ColourOp::ScaledGreyLut:
      return kGrey<T, 2>.Pick(v)(b);
  }
}

}  // namespace

// Works in place with no state between calls, and a pixel's result depends on that pixel alone, so
// bands may be run in any order; running a band twice applies the operation twice.
void ColourStep(const ColourBand<uint8_t>& band, bool useVector) { Step(band, useVector); }
void ColourStep(const ColourBand<uint16_t>& band, bool useVector) { Step(band, useVector); }

}  // namespace bcam
