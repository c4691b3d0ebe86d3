// Every routine is one instance of the template below: the factor, the
// method and the sample type are template arguments, so the n x n sum is
// unrolled and the inner loop carries no branch; only the mosaic flag is
// tested, once per call.
#include "kernels/geometry/binning.h"
#include "brisomatcam.h"
#include "kernels/isa/kernel_build.h"

#if BCAM_VECTOR_KERNELS
#include <immintrin.h>
#endif

#include <array>
#include <cstddef>
#include <utility>

namespace bcam {
namespace {

enum class Method { Saturate, Add, Average };

// Sums of up to 64 samples: 16 bits hold 64 x 255, 32 bits 64 x 65535.
template <typename T>
using SumOf = std::conditional_t<sizeof(T) == 1, uint16_t, uint32_t>;

template <typename T, unsigned N, Method M>
inline T Combine(SumOf<T> sum, SumOf<T> max) {
  if constexpr (M == Method::Saturate)
    return T(sum < max ? sum : max);
  else if constexpr (M == Method::Add)
    return T(sum);
  else
    return T(sum / (N * N));
}

// Adjacent blocks of N x N pixels of Ch samples each, channel by channel.
template <typename T, unsigned N, Method M, unsigned Ch>
void BinBlocks(T* data, uint32_t width, uint32_t outW, uint32_t outH, SumOf<T> max) {
  const size_t stride = size_t(width) * Ch;
  for (uint32_t r = 0; r < outH; ++r) {
    const T* src = data + size_t(N) * r * stride;
    T* dst = data + size_t(r) * outW * Ch;
    for (uint32_t c = 0; c < outW; ++c) {
      SumOf<T> sum[Ch] = {};
      for (unsigned i = 0; i < N; ++i)
        for (unsigned j = 0; j < N; ++j)
          for (unsigned k = 0; k < Ch; ++k) sum[k] += src[i * stride + (size_t(N) * c + j) * Ch + k];
      for (unsigned k = 0; k < Ch; ++k) dst[size_t(c) * Ch + k] = Combine<T, N, M>(sum[k], max);
    }
  }
}

// The vector rows of the 2 x 2 mosaic of 16-bit samples: out[2k + p] is
// the combined sum of s0 and s1 at 4k + p and 4k + p + 2. They return how
// many outputs they wrote (a multiple of their width); the plain loop does
// the rest. In place: a vector step stores its outputs only after it loaded
// its inputs, and the next inputs lie beyond them.
using MosaicRow16 = uint32_t (*)(const uint16_t* s0, const uint16_t* s1, uint16_t* dst, uint32_t outW, uint32_t max);

uint32_t MosaicRowNone(const uint16_t*, const uint16_t*, uint16_t*, uint32_t, uint32_t) { return 0; }

#if BCAM_VECTOR_KERNELS
template <Method M>
BCAM_TARGET("sse4.1")
BCAM_INLINE __m128i Combine4(__m128i sum, __m128i max) {
  if constexpr (M == Method::Saturate)
    return _mm_min_epu32(sum, max);
  else if constexpr (M == Method::Add)
    return _mm_and_si128(sum, _mm_set1_epi32(0xFFFF));
  else
    return _mm_srli_epi32(sum, 2);
}

// Four outputs from eight samples of each row.
BCAM_TARGET("sse4.1") BCAM_INLINE __m128i Quad4(__m128i a, __m128i b) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = _mm_add_epi32(_mm_unpacklo_epi16(a, zero), _mm_unpacklo_epi16(b, zero));
  const __m128i hi = _mm_add_epi32(_mm_unpackhi_epi16(a, zero), _mm_unpackhi_epi16(b, zero));
  return _mm_add_epi32(_mm_unpacklo_epi64(lo, hi), _mm_unpackhi_epi64(lo, hi));
}

template <Method M>
BCAM_TARGET("sse4.1")
uint32_t MosaicRowSse(const uint16_t* s0, const uint16_t* s1, uint16_t* dst, uint32_t outW, uint32_t max) {
  const __m128i top = _mm_set1_epi32(int(max));
  uint32_t c = 0;
  for (; c + 8 <= outW; c += 8) {
    const auto* p0 = reinterpret_cast<const __m128i*>(s0 + 2 * c);
    const auto* p1 = reinterpret_cast<const __m128i*>(s1 + 2 * c);
    const __m128i r0 = Combine4<M>(Quad4(_mm_loadu_si128(p0), _mm_loadu_si128(p1)), top);
    const __m128i r1 = Combine4<M>(Quad4(_mm_loadu_si128(p0 + 1), _mm_loadu_si128(p1 + 1)), top);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + c), _mm_packus_epi32(r0, r1));
  }
  return c;
}

template <Method M>
BCAM_TARGET("avx2")
BCAM_INLINE __m256i Combine8(__m256i sum, __m256i max) {
  if constexpr (M == Method::Saturate)
    return _mm256_min_epu32(sum, max);
  else if constexpr (M == Method::Add)
    return _mm256_and_si256(sum, _mm256_set1_epi32(0xFFFF));
  else
    return _mm256_srli_epi32(sum, 2);
}

// Eight outputs from sixteen samples of each row (lane 0 the first four).
BCAM_TARGET("avx2") BCAM_INLINE __m256i Quad8(__m256i a, __m256i b) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lo = _mm256_add_epi32(_mm256_unpacklo_epi16(a, zero), _mm256_unpacklo_epi16(b, zero));
  const __m256i hi = _mm256_add_epi32(_mm256_unpackhi_epi16(a, zero), _mm256_unpackhi_epi16(b, zero));
  return _mm256_add_epi32(_mm256_unpacklo_epi64(lo, hi), _mm256_unpackhi_epi64(lo, hi));
}

template <Method M>
BCAM_TARGET("avx2")
uint32_t MosaicRowAvx2(const uint16_t* s0, const uint16_t* s1, uint16_t* dst, uint32_t outW, uint32_t max) {
  const __m256i top = _mm256_set1_epi32(int(max));
  uint32_t c = 0;
  for (; c + 16 <= outW; c += 16) {
    const auto* p0 = reinterpret_cast<const __m256i*>(s0 + 2 * c);
    const auto* p1 = reinterpret_cast<const __m256i*>(s1 + 2 * c);
    const __m256i r0 = Combine8<M>(Quad8(_mm256_loadu_si256(p0), _mm256_loadu_si256(p1)), top);
    const __m256i r1 = Combine8<M>(Quad8(_mm256_loadu_si256(p0 + 1), _mm256_loadu_si256(p1 + 1)), top);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(r0, r1), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + c), packed);
  }
  return c;
}
#endif

template <Method M>
constexpr KernelTable<MosaicRow16> kMosaicRow16 = BCAM_BUILDS(MosaicRowNone, nullptr, MosaicRowSse<M>,
                                                              MosaicRowAvx2<M>);

// Mosaic: output (r, c) adds the N x N samples of its colour phase in the
// 2N x 2N tile of its 2 x 2 output quad.
template <typename T, unsigned N, Method M>
void BinMosaic(T* data, uint32_t width, uint32_t outW, uint32_t outH, SumOf<T> max) {
  MosaicRow16 vector = MosaicRowNone;
  if constexpr (sizeof(T) == 2 && N == 2) vector = kMosaicRow16<M>.Pick(VectorKernelsAllowed());
  for (uint32_t r = 0; r < outH; ++r) {
    const T* src = data + (size_t(2 * N) * (r >> 1) + (r & 1)) * width;
    T* dst = data + size_t(r) * outW;
    uint32_t c0 = 0;
    if constexpr (sizeof(T) == 2 && N == 2) c0 = vector(src, src + 2 * size_t(width), dst, outW, max);
    for (uint32_t c = c0; c < outW; c += 2) {
      const size_t x = size_t(2 * N) * (c >> 1);
      SumOf<T> even = 0, odd = 0;
      for (unsigned i = 0; i < N; ++i)
        for (unsigned j = 0; j < N; ++j) {
          even += src[2 * i * size_t(width) + x + 2 * j];
          odd += src[2 * i * size_t(width) + x + 2 * j + 1];
        }
      dst[c] = Combine<T, N, M>(even, max);
      dst[c + 1] = Combine<T, N, M>(odd, max);
    }
  }
}

template <typename T, unsigned N, Method M>
void BinRaw(T* samples, uint32_t width, uint32_t height, uint8_t depth, bool bayer) {
  const uint32_t outW = BinnedLength(width, N), outH = BinnedLength(height, N);
  const auto max = SumOf<T>((1u << (M == Method::Saturate ? depth : 0)) - 1u);
  if (bayer)
    BinMosaic<T, N, M>(samples, width, outW, outH, max);
  else
    BinBlocks<T, N, M, 1>(samples, width, outW, outH, max);
}

template <unsigned N, Method M>
void BinRgb(uint8_t* bytes, uint32_t width, uint32_t height) {
  BinBlocks<uint8_t, N, M, 3>(bytes, width, BinnedLength(width, N), BinnedLength(height, N), 255);
}

// Tables [method][factor - 2] generated from the templates.
template <typename Fn, template <unsigned, Method> class Pick, size_t... I>
constexpr std::array<std::array<Fn, 7>, 3> MakeTable(std::index_sequence<I...>) {
  return {{{Pick<I + 2, Method::Saturate>::fn...},
           {Pick<I + 2, Method::Add>::fn...},
           {Pick<I + 2, Method::Average>::fn...}}};
}
template <unsigned N, Method M>
struct Raw8 {
  static constexpr BinRaw8Fn fn = &BinRaw<uint8_t, N, M>;
};
template <unsigned N, Method M>
struct Raw16 {
  static constexpr BinRaw16Fn fn = &BinRaw<uint16_t, N, M>;
};
template <unsigned N, Method M>
struct Rgb {
  static constexpr BinRgbFn fn = &BinRgb<N, M>;
};

constexpr auto kRaw8 = MakeTable<BinRaw8Fn, Raw8>(std::make_index_sequence<7>());
constexpr auto kRaw16 = MakeTable<BinRaw16Fn, Raw16>(std::make_index_sequence<7>());
constexpr auto kRgb = MakeTable<BinRgbFn, Rgb>(std::make_index_sequence<7>());

int MethodRow(uint8_t method) { return method == BIN_SATURATE ? 0 : method == BIN_ADD ? 1 : 2; }

template <typename Fn>
Fn Lookup(const std::array<std::array<Fn, 7>, 3>& table, uint8_t factor, uint8_t method) {
  return factor >= 2 && factor <= 8 ? table[MethodRow(method)][factor - 2] : nullptr;
}

}  // namespace

uint32_t BinnedLength(uint32_t length, uint32_t factor) {
  const uint32_t q = length / factor;
  return q - (q & 1);
}

BinRaw8Fn BinRawRoutine8(uint8_t factor, uint8_t method) { return Lookup(kRaw8, factor, method); }
BinRaw16Fn BinRawRoutine16(uint8_t factor, uint8_t method) { return Lookup(kRaw16, factor, method); }
BinRgbFn BinRgbRoutine(uint8_t factor, uint8_t method) { return Lookup(kRgb, factor, method); }

uint8_t BinFormatDepth(uint8_t pixelFormat) {
  switch (pixelFormat) {
    case BRISOMATCAM_PIXELFORMAT_RAW8:
      return 8;
    case BRISOMATCAM_PIXELFORMAT_RAW10:
    case BRISOMATCAM_PIXELFORMAT_RAW10PACK:
      return 10;
    case BRISOMATCAM_PIXELFORMAT_RAW11:
      return 11;
    case BRISOMATCAM_PIXELFORMAT_RAW12:
    case BRISOMATCAM_PIXELFORMAT_RAW12PACK:
    case BRISOMATCAM_PIXELFORMAT_HDR14HL:
      return 12;
    case BRISOMATCAM_PIXELFORMAT_RAW14:
    case BRISOMATCAM_PIXELFORMAT_HDR12HL:
      return 14;
    case BRISOMATCAM_PIXELFORMAT_RAW16:
    case BRISOMATCAM_PIXELFORMAT_HDR8HL:
    case BRISOMATCAM_PIXELFORMAT_HDR10HL:
    case BRISOMATCAM_PIXELFORMAT_HDR11HL:
      return 16;
    default:
      return 0;
  }
}

bool BinFrame(void* frame, uint32_t width, uint32_t height, uint8_t factor, uint8_t method, uint8_t pixelFormat,
              bool bayer, uint32_t* outWidth, uint32_t* outHeight) {
  const uint8_t depth = BinFormatDepth(pixelFormat);
  if (depth == 8) {
    if (auto fn = BinRawRoutine8(factor, method))
      fn(static_cast<uint8_t*>(frame), width, height, depth, bayer);
    else
      return false;
  } else if (depth != 0) {
    if (auto fn = BinRawRoutine16(factor, method))
      fn(static_cast<uint16_t*>(frame), width, height, depth, bayer);
    else
      return false;
  } else if (pixelFormat == BRISOMATCAM_PIXELFORMAT_RGB888) {
    if (auto fn = BinRgbRoutine(factor, method))
      fn(static_cast<uint8_t*>(frame), width, height);
    else
      return false;
  } else {
    return false;
  }
  if (outWidth) *outWidth = BinnedLength(width, factor);
  if (outHeight) *outHeight = BinnedLength(height, factor);
  return true;
}

}  // namespace bcam
