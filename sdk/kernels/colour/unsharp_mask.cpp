// The unsharp mask's own separable Gaussian and its banded pass. The
// interior loops (every tap inside the frame) are written for the vectoriser
// and compiled for the base set, SSE4.1 and AVX2; their arithmetic is the
// border loops' own, operation for operation (no fused multiply-add, taps in
// ascending order), so every build gives the same samples.
#include "kernels/colour/unsharp_mask.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kernels/isa/image_rows.h"
#include "kernels/isa/kernel_build.h"
#include "kernels/isa/run_kernels.h"

namespace bcam {

void GaussianKernel(int n, double* w) {
  // clang-format off
  // The fixed sets of 1, 3, 5 and 7 taps.
  static constexpr double k1[] = {1.0};
  static constexpr double k3[] = {0.25, 0.5, 0.25};
  static constexpr double k5[] = {0.0625, 0.25, 0.375, 0.25, 0.0625};
  static constexpr double k7[] = {0.03125, 0.109375, 0.21875, 0.28125, 0.21875, 0.109375, 0.03125};
  // clang-format on
  const double* fixed = n == 1 ? k1 : n == 3 ? k3 : n == 5 ? k5 : n == 7 ? k7 : nullptr;
  if (fixed != nullptr) {
    std::copy(fixed, fixed + n, w);
  } else {
    const double sigma = ((n - 1) * 0.5 - 1) * 0.3 + 0.8;
    const double c = (n - 1) * 0.5, f = -0.5 / (sigma * sigma);
    for (int i = 0; i < n; ++i) w[i] = std::exp(((i - c) * f) * (i - c));
  }
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += w[i];
  const double scale = 1 / sum;
  for (int i = 0; i < n; ++i) w[i] *= scale;
}

namespace {

// The weights of one pass and their full sum (ascending, as the border
// loops sum them).
struct Taps {
  int n = 1, r = 0;
  double w[kUsmMaxTaps] = {1.0};
  double sum = 1.0;
  explicit Taps(int taps) : n(taps), r(taps / 2) {
    GaussianKernel(n, w);
    sum = 0;
    for (int k = 0; k < n; ++k) sum += w[k];
  }
};

// The blurred value of a sample: total / weight + 0.5 lies in 0.5 .. 65535.5,
// so the 32-bit truncation (one vector instruction) is exact.
template <class T>
BCAM_INLINE T Rounded(double total, double weight) {
  return T(int32_t(total / weight + 0.5));
}

// One sample whose taps k in [lo, hi] are inside the frame: tap k reads
// p[(k - r) x step].
template <class T>
BCAM_INLINE T BorderSample(const T* p, ptrdiff_t step, const Taps& t, int lo, int hi) {
  double total = 0, weight = 0;
  for (int k = lo; k <= hi; ++k) {
    total += double(p[(k - t.r) * step]) * t.w[k];
    weight += t.w[k];
  }
  return Rounded<T>(total, weight);
}

// Interior runs: `count` samples from `out`, tap k reading in[i + (k - r) x
// step]. N taps; the integer forms for the power-of-two sets.
template <class T, int N>
BCAM_INLINE void InteriorRun(const T* __restrict in, T* __restrict out, size_t count, ptrdiff_t step, const double* w,
                             double sum) {
  if constexpr (N == 1) {
    for (size_t i = 0; i < count; ++i) out[i] = in[i];
  } else if constexpr (N == 3) {
    const T *a = in - step, *c = in + step;
    for (size_t i = 0; i < count; ++i) out[i] = T((uint32_t(a[i]) + 2u * in[i] + c[i] + 2u) >> 2);
  } else if constexpr (N == 5) {
    const T *a = in - 2 * step, *b = in - step, *c = in + step, *d = in + 2 * step;
    for (size_t i = 0; i < count; ++i)
      out[i] = T((uint32_t(a[i]) + 4u * b[i] + 6u * in[i] + 4u * c[i] + d[i] + 8u) >> 4);
  } else if constexpr (N == 7) {
    const T *a = in - 3 * step, *b = in - 2 * step, *c = in - step, *d = in + step, *e = in + 2 * step,
            *f = in + 3 * step;
    for (size_t i = 0; i < count; ++i)
      out[i] = T((2u * a[i] + 7u * b[i] + 14u * c[i] + 18u * in[i] + 14u * d[i] + 7u * e[i] + 2u * f[i] + 32u) >> 6);
  } else {
    // Blocks of samples, each summed tap by tap (the order of every
    // sample's sum stays k = 0 .. N-1).
    constexpr int r = N / 2;
    constexpr size_t kBlock = 32;
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
      double acc[kBlock] = {};
      for (int k = 0; k < N; ++k) {
        const T* __restrict t = in + (k - r) * step + i;
        const double wk = w[k];
        for (size_t j = 0; j < kBlock; ++j) acc[j] += double(t[j]) * wk;
      }
      for (size_t j = 0; j < kBlock; ++j) out[i + j] = Rounded<T>(acc[j], sum);
    }
    for (; i < count; ++i) {
      double total = 0;
      for (int k = 0; k < N; ++k) total += double(in[ptrdiff_t(i) + (k - r) * step]) * w[k];
      out[i] = Rounded<T>(total, sum);
    }
  }
}

template <class T>
using RunFn = void (*)(const T*, T*, size_t, ptrdiff_t, const double*, double);

#define BCAM_USM_RUNS(SUFFIX, TARGET)                                                                          \
  template <class T, int N>                                                                                    \
  [[maybe_unused]] TARGET void Run##SUFFIX(const T* in, T* out, size_t count, ptrdiff_t step, const double* w, \
                                           double sum) {                                                       \
    InteriorRun<T, N>(in, out, count, step, w, sum);                                                           \
  }
BCAM_USM_RUNS(Plain, )
#if BCAM_VECTOR_KERNELS
BCAM_USM_RUNS(Sse, BCAM_TARGET("sse4.1"))
BCAM_USM_RUNS(Avx2, BCAM_TARGET("avx2"))
#endif
#undef BCAM_USM_RUNS

// The builds of the interior run of every tap count 1, 3, ..., 21.
template <class T, int N>
constexpr KernelTable<RunFn<T>> kRunBuilds = BCAM_BUILDS((RunPlain<T, N>), nullptr, (RunSse<T, N>), (RunAvx2<T, N>));

template <class T, int... R>
RunFn<T> PickRun(int n, bool useVector, std::integer_sequence<int, R...>) {
  RunFn<T> fn = nullptr;
  ((n == 2 * R + 1 ? (fn = kRunBuilds<T, 2 * R + 1>.Pick(useVector), 0) : 0), ...);
  return fn;
}

template <class T>
RunFn<T> InteriorBuild(int n, bool useVector) {
  return PickRun<T>(n, useVector, std::make_integer_sequence<int, kUsmMaxRadius + 1>{});
}

// The blur of one image: its geometry, weights and interior builds.
template <class T>
struct Blur {
  const T* source;
  T* blurred;
  T* work;
  uint32_t ch, w, h;
  size_t stride;
  Taps taps;
  RunFn<T> run;

  Blur(const T* s, T* b, T* wk, uint32_t channels, uint32_t width, uint32_t height, int n, bool useVector)
      : source(s),
        blurred(b),
        work(wk),
        ch(channels),
        w(width),
        h(height),
        stride(PaddedRowSamples<T>(width, channels)),
        taps(n),
        run(InteriorBuild<T>(n, useVector)) {}

  // Rows [y0, y1) along the row, source into work.
  void Rows(uint32_t y0, uint32_t y1) const {
    const int r = taps.r, n = taps.n, width = int(w);
    const int inner0 = std::min(r, width), inner1 = std::max(inner0, width - r);
    for (uint32_t y = y0; y < y1; ++y) {
      const T* in = source + stride * y;
      T* out = work + stride * y;
      for (int x = 0; x < width; ++x) {
        if (x == inner0 && inner1 > inner0) {
          run(in + size_t(x) * ch, out + size_t(x) * ch, size_t(inner1 - inner0) * ch, ptrdiff_t(ch), taps.w, taps.sum);
          x = inner1 - 1;
          continue;
        }
        const int lo = std::max(0, r - x), hi = std::min(n - 1, width - 1 - x + r);
        for (uint32_t c = 0; c < ch; ++c) {
          const size_t i = size_t(x) * ch + c;
          out[i] = BorderSample(in + i, ptrdiff_t(ch), taps, lo, hi);
        }
      }
    }
  }

  // Rows [y0, y1) down the columns, work into blurred; reads work rows
  // y0 - r .. y1 - 1 + r inside the frame.
  void Columns(uint32_t y0, uint32_t y1) const {
    const int r = taps.r, n = taps.n, height = int(h);
    const size_t samples = size_t(w) * ch;
    for (uint32_t y = y0; y < y1; ++y) {
      const T* in = work + stride * y;
      T* out = blurred + stride * y;
      const int yi = int(y);
      if (yi >= r && yi + r < height) {
        run(in, out, samples, ptrdiff_t(stride), taps.w, taps.sum);
        continue;
      }
      const int lo = std::max(0, r - yi), hi = std::min(n - 1, height - 1 - yi + r);
      for (size_t i = 0; i < samples; ++i) out[i] = BorderSample(in + i, ptrdiff_t(stride), taps, lo, hi);
    }
  }
};

void Sharpen(const UsmJob<uint8_t>& j, size_t offset, uint32_t rows) {
  UsmByte(j.source + offset, j.blurred + offset, j.frame + offset, j.width, rows, j.channels, j.amount, j.threshold,
          j.useVector);
}
void Sharpen(const UsmJob<uint16_t>& j, size_t offset, uint32_t rows) {
  UsmUshort(j.source + offset, j.blurred + offset, j.frame + offset, j.width, rows, j.channels, j.amount, j.threshold,
            j.depth, j.useVector);
}

template <class T>
void Frame(const UsmJob<T>& j, uint32_t bandRows) {
  if (j.amount == 0 || j.width == 0 || j.height == 0) return;
  const int n = 2 * std::clamp<int>(j.radius, 1, kUsmMaxRadius) + 1;
  const Blur<T> blur(j.source, j.blurred, j.work, j.channels, j.width, j.height, n, j.useVector);
  // About 64 KB of source rows per band.
  if (bandRows == 0) bandRows = uint32_t(std::clamp<size_t>(65536 / (blur.stride * sizeof(T)), 8, 256));
  const uint32_t r = uint32_t(n / 2);
  uint32_t rowsDone = 0;
  for (uint32_t y0 = 0; y0 < j.height; y0 += bandRows) {
    const uint32_t y1 = std::min(j.height, y0 + bandRows);
    const uint32_t need = std::min(j.height, y1 + r);
    blur.Rows(rowsDone, need);
    rowsDone = need;
    blur.Columns(y0, y1);
    Sharpen(j, blur.stride * y0, y1 - y0);
  }
}

}  // namespace

void UsmFrame(const UsmJob<uint8_t>& job, uint32_t bandRows) { Frame(job, bandRows); }
void UsmFrame(const UsmJob<uint16_t>& job, uint32_t bandRows) { Frame(job, bandRows); }

void UsmBlur(const uint8_t* source, uint8_t* blurred, uint8_t* work, uint32_t channels, uint32_t width, uint32_t height,
             int n, bool useVector) {
  const Blur<uint8_t> blur(source, blurred, work, channels, width, height, n, useVector);
  blur.Rows(0, height);
  blur.Columns(0, height);
}

void UsmBlur(const uint16_t* source, uint16_t* blurred, uint16_t* work, uint32_t channels, uint32_t width,
             uint32_t height, int n, bool useVector) {
  const Blur<uint16_t> blur(source, blurred, work, channels, width, height, n, useVector);
  blur.Rows(0, height);
  blur.Columns(0, height);
}

}  // namespace bcam
