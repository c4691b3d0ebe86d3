// One group loop per layout reading the tables, and on x86-64 an SSSE3
// kernel of the 4:2:2 layouts that computes the same values. Rows are
// converted one by one into padded rows; the pixels of a row that share a
// group with the row before or after are converted one at a time.
#include "kernels/raw/yuv_convert.h"

#include <cstddef>
#include <cstring>

#include "kernels/isa/image_rows.h"
#include "kernels/isa/kernel_build.h"

#if BCAM_VECTOR_KERNELS
#include <tmmintrin.h>
#endif

namespace bcam {

namespace {

constexpr int32_t Truncated(int32_t k, float factor) { return static_cast<int32_t>(static_cast<float>(k) * factor); }

constexpr YuvTables BuildYuvTables() {
  YuvTables t{};
  for (int32_t i = 0; i < 256; ++i) {
    t.y[i] = Truncated(i - 16, 1.164f);
    t.u391[i] = Truncated(i - 128, 0.391f);
    t.v813[i] = Truncated(i - 128, 0.813f);
    t.v1596[i] = Truncated(i - 128, 1.596f);
    t.u2018[i] = Truncated(i - 128, 2.018f);
  }
  return t;
}

constexpr LumaTables BuildLumaTables() {
  LumaTables t{};
  for (int32_t i = 0; i < 256; ++i) {
    t.r299[i] = static_cast<uint8_t>(Truncated(i, 0.299f));
    t.g587[i] = static_cast<uint8_t>(Truncated(i, 0.587f));
    t.b114[i] = static_cast<uint8_t>(Truncated(i, 0.114f));
  }
  return t;
}

}  // namespace

constexpr YuvTables kYuvTables = BuildYuvTables();
constexpr LumaTables kLumaTables = BuildLumaTables();

namespace {

// The tables in 16-bit integer arithmetic, as the vector kernel computes
// them: for a factor of whole part q and fraction r, k x f truncated toward
// zero is sign(k) x (q x |k| + ((|k| x m) >> 16)) with m = r x 2^16 rounded
// up. For these five factors and |k| < 256 the excess never reaches the next
// integer (checked below for every index).
struct Factor {
  int32_t whole;
  int32_t multiplier;  // fraction x 2^16, rounded up
};
constexpr Factor FactorOf(int32_t thousandths) {
  return {thousandths / 1000, ((thousandths % 1000) * 65536 + 999) / 1000};
}
constexpr Factor kY1164 = FactorOf(1164), kU391 = FactorOf(391), kV813 = FactorOf(813), kV1596 = FactorOf(1596),
                 kU2018 = FactorOf(2018);

constexpr int32_t Scaled(int32_t k, Factor f) {
  const int32_t a = k < 0 ? -k : k;
  const int32_t t = f.whole * a + ((a * f.multiplier) >> 16);
  return k < 0 ? -t : t;
}

constexpr bool FactorsGiveTheTables() {
  for (int32_t i = 0; i < 256; ++i) {
    if (Scaled(i - 16, kY1164) != kYuvTables.y[i] || Scaled(i - 128, kU391) != kYuvTables.u391[i] ||
        Scaled(i - 128, kV813) != kYuvTables.v813[i] || Scaled(i - 128, kV1596) != kYuvTables.v1596[i] ||
        Scaled(i - 128, kU2018) != kYuvTables.u2018[i])
      return false;
  }
  return true;
}
static_assert(FactorsGiveTheTables(), "the vector kernel must give the table values");

// Byte offsets inside one group of a layout.
struct Layout {
  int bytes;   // group size
  int pixels;  // pixels per group
  int u, v;
  int y[4];  // luma of pixel 0, 1, ...
};
constexpr Layout kVuyy{4, 2, 1, 0, {3, 2}};
constexpr Layout kUyvy{4, 2, 0, 2, {1, 3}};
constexpr Layout kYuv411{6, 4, 0, 3, {1, 2, 4, 5}};
constexpr Layout kYuv444{3, 1, 0, 2, {1}};

// 0..255 of a sum of a luma and a chroma term, by look-up: the sums lie
// in -276..534 (luma -18..278, chroma terms -258..256).
constexpr int32_t kLimitBias = 384;
struct LimitTable {
  uint8_t v[1024];
};
constexpr LimitTable BuildLimitTable() {
  LimitTable t{};
  for (int32_t i = 0; i < 1024; ++i)
    t.v[i] = uint8_t(i < kLimitBias ? 0 : (i - kLimitBias > 255 ? 255 : i - kLimitBias));
  return t;
}
constexpr LimitTable kLimit = BuildLimitTable();

BCAM_INLINE uint8_t LimitByte(int32_t v) { return kLimit.v[v + kLimitBias]; }

// One pixel from its luma table value and its group's chroma terms.
BCAM_INLINE void Pixel(int32_t luma, int32_t b, int32_t g, int32_t r, uint8_t* out) {
  out[0] = LimitByte(luma + b);
  out[1] = LimitByte(luma - g);
  out[2] = LimitByte(luma + r);
}

// `groups` whole groups from `in` into 3 x pixels bytes each.
template <Layout L>
void Groups(const uint8_t* __restrict in, uint8_t* __restrict out, size_t groups) {
  const YuvTables& t = kYuvTables;
  for (size_t n = 0; n < groups; ++n) {
    const uint8_t* s = in + n * L.bytes;
    uint8_t* d = out + n * 3 * L.pixels;
    const uint8_t u = s[L.u], v = s[L.v];
    const int32_t b = t.u2018[u], g = t.v813[v] + t.u391[u], r = t.v1596[v];
    for (int k = 0; k < L.pixels; ++k) Pixel(t.y[s[L.y[k]]], b, g, r, d + 3 * k);
  }
}

using GroupsFn = void (*)(const uint8_t*, uint8_t*, size_t);

#if BCAM_VECTOR_KERNELS
// SSSE3 form of the 4:2:2 layouts: 16 pixels (8 groups) per step in 16-bit
// lanes, the chroma bytes repeated for both pixels of their group.
struct alignas(16) Mask {
  int8_t b[16];
};

// The bytes at offsets `at` (one per pixel) of 4 groups, widened to 16 bits.
constexpr Mask Widened(const int (&at)[8]) {
  Mask m{};
  for (int i = 0; i < 8; ++i) {
    m.b[2 * i] = int8_t(at[i]);
    m.b[2 * i + 1] = -128;  // zero
  }
  return m;
}
constexpr Mask LumaMask(const Layout& l) {
  int at[8] = {};
  for (int i = 0; i < 8; ++i) at[i] = 4 * (i / 2) + l.y[i % 2];
  return Widened(at);
}
constexpr Mask ChromaMask(int offset) {
  int at[8] = {};
  for (int i = 0; i < 8; ++i) at[i] = 4 * (i / 2) + offset;
  return Widened(at);
}
// Output register k of 16 B, G, R pixels: the bytes of channel c.
constexpr Mask Interleaved(int k, int c) {
  Mask m{};
  for (int j = 0; j < 16; ++j) m.b[j] = int8_t((16 * k + j) % 3 == c ? (16 * k + j) / 3 : -128);
  return m;
}
constexpr Mask kInterleave[3][3] = {{Interleaved(0, 0), Interleaved(0, 1), Interleaved(0, 2)},
                                    {Interleaved(1, 0), Interleaved(1, 1), Interleaved(1, 2)},
                                    {Interleaved(2, 0), Interleaved(2, 1), Interleaved(2, 2)}};

BCAM_TARGET("ssse3") BCAM_INLINE __m128i Load(const Mask& m) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(m.b));
}

BCAM_TARGET("ssse3") BCAM_INLINE __m128i ScaledLanes(__m128i k, Factor f) {
  const __m128i a = _mm_abs_epi16(k);
  __m128i t = _mm_mulhi_epu16(a, _mm_set1_epi16(int16_t(f.multiplier)));
  for (int i = 0; i < f.whole; ++i) t = _mm_add_epi16(t, a);
  return _mm_sign_epi16(t, k);  // the sign of k; 0 stays 0
}

template <Layout L>
BCAM_TARGET("ssse3")
BCAM_INLINE void Channels(__m128i in, __m128i& b, __m128i& g, __m128i& r) {
  static constexpr Mask kLuma = LumaMask(L), kU = ChromaMask(L.u), kV = ChromaMask(L.v);
  const __m128i y = _mm_sub_epi16(_mm_shuffle_epi8(in, Load(kLuma)), _mm_set1_epi16(16));
  const __m128i u = _mm_sub_epi16(_mm_shuffle_epi8(in, Load(kU)), _mm_set1_epi16(128));
  const __m128i v = _mm_sub_epi16(_mm_shuffle_epi8(in, Load(kV)), _mm_set1_epi16(128));
  const __m128i c = ScaledLanes(y, kY1164);
  b = _mm_add_epi16(c, ScaledLanes(u, kU2018));
  g = _mm_sub_epi16(c, _mm_add_epi16(ScaledLanes(v, kV813), ScaledLanes(u, kU391)));
  r = _mm_add_epi16(c, ScaledLanes(v, kV1596));
}

template <Layout L>
BCAM_TARGET("ssse3")
void Groups422Ssse3(const uint8_t* in, uint8_t* out, size_t groups) {
  size_t n = 0;
  for (; n + 8 <= groups; n += 8, in += 32, out += 48) {
    __m128i b0, g0, r0, b1, g1, r1;
    Channels<L>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), b0, g0, r0);
    Channels<L>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)), b1, g1, r1);
    // Saturation to 0..255 is the limit of the plain loop.
    const __m128i ch[3] = {_mm_packus_epi16(b0, b1), _mm_packus_epi16(g0, g1), _mm_packus_epi16(r0, r1)};
    for (int k = 0; k < 3; ++k) {
      const __m128i o = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(ch[0], Load(kInterleave[k][0])),
                                                  _mm_shuffle_epi8(ch[1], Load(kInterleave[k][1]))),
                                     _mm_shuffle_epi8(ch[2], Load(kInterleave[k][2])));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), o);
    }
  }
  Groups<L>(in, out, groups - n);
}
#endif

// The builds of a layout's group loop: the tables, and for the 4:2:2
// layouts the SSSE3 kernel.
template <Layout L>
constexpr KernelTable<GroupsFn> GroupBuilds() {
  if constexpr (L.bytes == 4)
    return BCAM_BUILDS(Groups<L>, (Groups422Ssse3<L>), nullptr, nullptr);
  else
    return {Groups<L>};
}
template <Layout L>
constexpr KernelTable<GroupsFn> kGroups = GroupBuilds<L>();

// Pixel p of the run (raster index) into `out`; black when its group is not
// whole inside the run of `count` pixels.
template <Layout L>
void OnePixel(const uint8_t* source, size_t p, size_t count, uint8_t* out) {
  const size_t group = p / L.pixels;
  if ((group + 1) * L.pixels > count) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  const YuvTables& t = kYuvTables;
  const uint8_t* s = source + group * L.bytes;
  const uint8_t u = s[L.u], v = s[L.v];
  Pixel(t.y[s[L.y[p % L.pixels]]], t.u2018[u], t.v813[v] + t.u391[u], t.v1596[v], out);
}

template <Layout L>
void Convert(const uint8_t* source, uint8_t* destination, int width, int height) {
  if (width <= 0 || height <= 0) return;
  // The conversions are called without a pipeline: the process's permission
  // as it is now.
  const GroupsFn groups = kGroups<L>.Pick(VectorKernelsAllowed());
  const size_t w = size_t(width), count = w * size_t(height);
  const size_t row = w * 3, stride = RowBytes8(uint32_t(width), 3);
  for (size_t y = 0; y < size_t(height); ++y) {
    uint8_t* out = destination + y * stride;
    size_t p = y * w;
    const size_t end = p + w;
    for (; p < end && p % L.pixels != 0; ++p, out += 3) OnePixel<L>(source, p, count, out);
    const size_t whole = (end - p) / L.pixels;
    groups(source + p / L.pixels * L.bytes, out, whole);
    p += whole * L.pixels;
    out += whole * 3 * L.pixels;
    for (; p < end; ++p, out += 3) OnePixel<L>(source, p, count, out);
    std::memset(destination + y * stride + row, 0, stride - row);
  }
}

}  // namespace

void Vuyy2Rgb24(const uint8_t* source, uint8_t* destination, int width, int height) {
  Convert<kVuyy>(source, destination, width, height);
}

void Uyvy2Rgb24(const uint8_t* source, uint8_t* destination, int width, int height) {
  Convert<kUyvy>(source, destination, width, height);
}

void Yuv411ToRgb24(const uint8_t* source, uint8_t* destination, int width, int height) {
  Convert<kYuv411>(source, destination, width, height);
}

void Yuv444ToRgb24(const uint8_t* source, uint8_t* destination, int width, int height) {
  Convert<kYuv444>(source, destination, width, height);
}

}  // namespace bcam
