// Interior rows of the stand-alone demosaic in vector steps. A step loads
// the three rows at x - 1, x and x + 1 and works out every mean for every
// lane: the vertical pairs at x - 1, x and x + 1, the horizontal pair, the
// cross (from the vertical and horizontal pair) and the diagonal (from the
// vertical pairs beside it). The lane's column parity then picks its three
// samples, and the planes go to the output interleaved, 3 or 4 samples per
// pixel (the fourth read and written back). 16-bit samples into 8-bit output
// take two steps of 16-bit lanes, shifted and packed with saturation to 255.
//
// Means in the lane width, exactly: floor((a + b) / 2) is the rounding-up
// average less the low bit of a ^ b; floor((a + b + c + d) / 4) is the
// rounding-up average of the two floor pair means, less one where that
// average rounded up and not both pair sums were odd.
//
// Each instruction set has its primitives in one struct (Sse41, Avx2); the
// steps over them are stamped for each with that set's target attribute
// (BCAM_DEBAYER_STEPS), since a function of the base build cannot inline a
// primitive compiled for a higher set.
#include "kernels/demosaic/debayer_vector.h"

#include <cstddef>

#include "kernels/isa/kernel_build.h"

#if BCAM_VECTOR_KERNELS
#include <immintrin.h>
#endif

namespace bcam {
namespace {

// The plain build takes no step: the scalar loop does the whole row.
int32_t NoSteps(const DeBayerRowArgs&) { return 2; }

#if BCAM_VECTOR_KERNELS
// Byte shuffles that put three 16-byte planes into three 16-byte vectors of
// pixels: output byte t of vector v holds byte t' of sample s = (16 v + t) /
// size, pixel s / 3 of plane s % 3; 0x80 zeroes the bytes of other planes.
struct Interleave3 {
  alignas(16) uint8_t m[3][3][16];
  explicit constexpr Interleave3(unsigned size) : m{} {
    for (unsigned v = 0; v < 3; ++v)
      for (unsigned q = 0; q < 3; ++q)
        for (unsigned t = 0; t < 16; ++t) {
          const unsigned s = (16 * v + t) / size, byte = (16 * v + t) % size;
          m[v][q][t] = uint8_t(s % 3 == q ? (s / 3) * size + byte : 0x80);
        }
  }
};
constexpr Interleave3 kInterleave8(1), kInterleave16(2);

template <class T>
constexpr const Interleave3& InterleaveMasks() {
  return sizeof(T) == 1 ? kInterleave8 : kInterleave16;
}

#define BCAM_SSE BCAM_TARGET("sse4.1") BCAM_INLINE static

struct Sse41 {
  using V = __m128i;
  static constexpr unsigned kBytes = 16;

  BCAM_SSE V Load(const void* p) { return _mm_loadu_si128(static_cast<const V*>(p)); }
  BCAM_SSE void Store(void* p, V v) { _mm_storeu_si128(static_cast<V*>(p), v); }
  BCAM_SSE V Xor(V a, V b) { return _mm_xor_si128(a, b); }
  BCAM_SSE V And(V a, V b) { return _mm_and_si128(a, b); }
  BCAM_SSE V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }  // ~a & b
  BCAM_SSE V Or(V a, V b) { return _mm_or_si128(a, b); }
  // Lanes of `mask` all ones take a, all zeros b.
  BCAM_SSE V Select(V mask, V a, V b) { return _mm_blendv_epi8(b, a, mask); }
  template <class T>
  BCAM_SSE V One() {
    return sizeof(T) == 1 ? _mm_set1_epi8(1) : _mm_set1_epi16(1);
  }
  // All ones in the lanes of even index (else of odd index).
  template <class T, bool Even>
  BCAM_SSE V Lanes() {
    if constexpr (sizeof(T) == 1) return _mm_set1_epi16(Even ? 0x00FF : int16_t(0xFF00));
    return _mm_set1_epi32(Even ? 0x0000FFFF : int32_t(0xFFFF0000u));
  }
  template <class T>
  BCAM_SSE V Average(V a, V b) {  // rounding up
    return sizeof(T) == 1 ? _mm_avg_epu8(a, b) : _mm_avg_epu16(a, b);
  }
  template <class T>
  BCAM_SSE V Sub(V a, V b) {
    return sizeof(T) == 1 ? _mm_sub_epi8(a, b) : _mm_sub_epi16(a, b);
  }
  // 16-bit lanes shifted right, then a's and b's lanes in order as bytes,
  // limited to 255.
  BCAM_SSE V Narrow(V a, V b, unsigned shift) {
    const __m128i count = _mm_cvtsi32_si128(int(shift));
    return _mm_packus_epi16(_mm_srl_epi16(a, count), _mm_srl_epi16(b, count));
  }
  BCAM_SSE V Mask(const Interleave3& k, unsigned v, unsigned q) {
    return _mm_load_si128(reinterpret_cast<const V*>(k.m[v][q]));
  }
  template <class T>
  BCAM_SSE void Store3(T* out, V b, V g, V r) {
    const Interleave3& k = InterleaveMasks<T>();
    for (unsigned v = 0; v < 3; ++v)
      Store(reinterpret_cast<uint8_t*>(out) + 16 * v,
            Or(Or(_mm_shuffle_epi8(b, Mask(k, v, 0)), _mm_shuffle_epi8(g, Mask(k, v, 1))),
               _mm_shuffle_epi8(r, Mask(k, v, 2))));
  }
  template <class T>
  BCAM_SSE void Store4(T* out, V b, V g, V r) {
    const V zero = _mm_setzero_si128();
    V p[4];
    if constexpr (sizeof(T) == 1) {
      const V bgLo = _mm_unpacklo_epi8(b, g), bgHi = _mm_unpackhi_epi8(b, g);
      const V rLo = _mm_unpacklo_epi8(r, zero), rHi = _mm_unpackhi_epi8(r, zero);
      p[0] = _mm_unpacklo_epi16(bgLo, rLo), p[1] = _mm_unpackhi_epi16(bgLo, rLo);
      p[2] = _mm_unpacklo_epi16(bgHi, rHi), p[3] = _mm_unpackhi_epi16(bgHi, rHi);
    } else {
      const V bgLo = _mm_unpacklo_epi16(b, g), bgHi = _mm_unpackhi_epi16(b, g);
      const V rLo = _mm_unpacklo_epi16(r, zero), rHi = _mm_unpackhi_epi16(r, zero);
      p[0] = _mm_unpacklo_epi32(bgLo, rLo), p[1] = _mm_unpackhi_epi32(bgLo, rLo);
      p[2] = _mm_unpacklo_epi32(bgHi, rHi), p[3] = _mm_unpackhi_epi32(bgHi, rHi);
    }
    const V keep =
        sizeof(T) == 1 ? _mm_set1_epi32(int32_t(0xFF000000u)) : _mm_set1_epi64x(int64_t(0xFFFF000000000000u));
    auto* o = reinterpret_cast<uint8_t*>(out);
    for (unsigned i = 0; i < 4; ++i) Store(o + 16 * i, Or(And(Load(o + 16 * i), keep), p[i]));
  }
};

#undef BCAM_SSE
#define BCAM_AVX BCAM_TARGET("avx2") BCAM_INLINE static

struct Avx2 {
  using V = __m256i;
  static constexpr unsigned kBytes = 32;

  BCAM_AVX V Load(const void* p) { return _mm256_loadu_si256(static_cast<const V*>(p)); }
  BCAM_AVX void Store(void* p, V v) { _mm256_storeu_si256(static_cast<V*>(p), v); }
  BCAM_AVX V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
  BCAM_AVX V And(V a, V b) { return _mm256_and_si256(a, b); }
  BCAM_AVX V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
  BCAM_AVX V Or(V a, V b) { return _mm256_or_si256(a, b); }
  BCAM_AVX V Select(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }
  template <class T>
  BCAM_AVX V One() {
    return sizeof(T) == 1 ? _mm256_set1_epi8(1) : _mm256_set1_epi16(1);
  }
  template <class T, bool Even>
  BCAM_AVX V Lanes() {
    if constexpr (sizeof(T) == 1) return _mm256_set1_epi16(Even ? 0x00FF : int16_t(0xFF00));
    return _mm256_set1_epi32(Even ? 0x0000FFFF : int32_t(0xFFFF0000u));
  }
  template <class T>
  BCAM_AVX V Average(V a, V b) {
    return sizeof(T) == 1 ? _mm256_avg_epu8(a, b) : _mm256_avg_epu16(a, b);
  }
  template <class T>
  BCAM_AVX V Sub(V a, V b) {
    return sizeof(T) == 1 ? _mm256_sub_epi8(a, b) : _mm256_sub_epi16(a, b);
  }
  // The pack works within 128-bit lanes; the 64-bit quarters are put back
  // in order.
  BCAM_AVX V Narrow(V a, V b, unsigned shift) {
    const __m128i count = _mm_cvtsi32_si128(int(shift));
    const V packed = _mm256_packus_epi16(_mm256_srl_epi16(a, count), _mm256_srl_epi16(b, count));
    return _mm256_permute4x64_epi64(packed, 0xD8);
  }
  // The shuffles work within 128-bit lanes: the low lanes give the first
  // half's three vectors, the high lanes the second half's.
  BCAM_AVX V Mask(const Interleave3& k, unsigned v, unsigned q) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(k.m[v][q])));
  }
  template <class T>
  BCAM_AVX void Store3(T* out, V b, V g, V r) {
    const Interleave3& k = InterleaveMasks<T>();
    V s[3];
    for (unsigned v = 0; v < 3; ++v)
      s[v] = Or(Or(_mm256_shuffle_epi8(b, Mask(k, v, 0)), _mm256_shuffle_epi8(g, Mask(k, v, 1))),
                _mm256_shuffle_epi8(r, Mask(k, v, 2)));
    auto* o = reinterpret_cast<uint8_t*>(out);
    Store(o, _mm256_permute2x128_si256(s[0], s[1], 0x20));
    Store(o + 32, _mm256_permute2x128_si256(s[2], s[0], 0x30));
    Store(o + 64, _mm256_permute2x128_si256(s[1], s[2], 0x31));
  }
  // The unpacks work within 128-bit lanes: p[i] holds quarter i of the
  // first half (low lane) and of the second half (high lane).
  template <class T>
  BCAM_AVX void Store4(T* out, V b, V g, V r) {
    const V zero = _mm256_setzero_si256();
    V p[4];
    if constexpr (sizeof(T) == 1) {
      const V bgLo = _mm256_unpacklo_epi8(b, g), bgHi = _mm256_unpackhi_epi8(b, g);
      const V rLo = _mm256_unpacklo_epi8(r, zero), rHi = _mm256_unpackhi_epi8(r, zero);
      p[0] = _mm256_unpacklo_epi16(bgLo, rLo), p[1] = _mm256_unpackhi_epi16(bgLo, rLo);
      p[2] = _mm256_unpacklo_epi16(bgHi, rHi), p[3] = _mm256_unpackhi_epi16(bgHi, rHi);
    } else {
      const V bgLo = _mm256_unpacklo_epi16(b, g), bgHi = _mm256_unpackhi_epi16(b, g);
      const V rLo = _mm256_unpacklo_epi16(r, zero), rHi = _mm256_unpackhi_epi16(r, zero);
      p[0] = _mm256_unpacklo_epi32(bgLo, rLo), p[1] = _mm256_unpackhi_epi32(bgLo, rLo);
      p[2] = _mm256_unpacklo_epi32(bgHi, rHi), p[3] = _mm256_unpackhi_epi32(bgHi, rHi);
    }
    const V keep =
        sizeof(T) == 1 ? _mm256_set1_epi32(int32_t(0xFF000000u)) : _mm256_set1_epi64x(int64_t(0xFFFF000000000000u));
    const V ordered[4] = {_mm256_permute2x128_si256(p[0], p[1], 0x20), _mm256_permute2x128_si256(p[2], p[3], 0x20),
                          _mm256_permute2x128_si256(p[0], p[1], 0x31), _mm256_permute2x128_si256(p[2], p[3], 0x31)};
    auto* o = reinterpret_cast<uint8_t*>(out);
    for (unsigned i = 0; i < 4; ++i) Store(o + 32 * i, Or(And(Load(o + 32 * i), keep), ordered[i]));
  }
};

#undef BCAM_AVX

// The steps over the primitives of OPS, compiled for TARGET, as struct NAME.
#define BCAM_DEBAYER_STEPS(NAME, OPS, TARGET)                                                                 \
  struct NAME : OPS {                                                                                         \
    template <class T>                                                                                        \
    TARGET BCAM_INLINE static V Half(V a, V b) {                                                              \
      return Sub<T>(Average<T>(a, b), And(Xor(a, b), One<T>()));                                              \
    }                                                                                                         \
    /* floor((a + b + c + d) / 4) from hab = Half(a, b), hcd = Half(c, d), a ^ b and c ^ d. */                \
    template <class T>                                                                                        \
    TARGET BCAM_INLINE static V Quarter(V hab, V hcd, V ab, V cd) {                                           \
      return Sub<T>(Average<T>(hab, hcd), And(AndNot(And(ab, cd), Xor(hab, hcd)), One<T>()));                 \
    }                                                                                                         \
    /* The B, G, R planes of the lanes from column x on. */                                                   \
    template <class T, bool GreenFirst, bool RowRed>                                                          \
    TARGET BCAM_INLINE static void Planes(const T* u, const T* m, const T* d, V& b, V& g, V& r) {             \
      const V um = Load(u - 1), u0 = Load(u), up = Load(u + 1);                                               \
      const V mm = Load(m - 1), m0 = Load(m), mp = Load(m + 1);                                               \
      const V dm = Load(d - 1), d0 = Load(d), dp = Load(d + 1);                                               \
      const V vm = Half<T>(um, dm), v0 = Half<T>(u0, d0), vp = Half<T>(up, dp), h = Half<T>(mm, mp);          \
      const V cross = Quarter<T>(v0, h, Xor(u0, d0), Xor(mm, mp));                                            \
      const V diagonal = Quarter<T>(vm, vp, Xor(um, dm), Xor(up, dp));                                        \
      const V green = Lanes<T, GreenFirst>();                                                                 \
      const V own = Select(green, h, m0), other = Select(green, v0, diagonal);                                \
      g = Select(green, m0, cross);                                                                           \
      b = RowRed ? other : own;                                                                               \
      r = RowRed ? own : other;                                                                               \
    }                                                                                                         \
    template <class In, class Out, unsigned Ch, bool GreenFirst, bool RowRed>                                 \
    TARGET static int32_t Row(const DeBayerRowArgs& a) {                                                      \
      const In* u = static_cast<const In*>(a.up);                                                             \
      const In* m = static_cast<const In*>(a.row);                                                            \
      const In* d = static_cast<const In*>(a.down);                                                           \
      Out* out = static_cast<Out*>(a.out);                                                                    \
      constexpr int32_t kLanes = int32_t(kBytes / sizeof(In));                                                \
      constexpr int32_t kStep = sizeof(In) == sizeof(Out) ? kLanes : 2 * kLanes;                              \
      int32_t x = 2;                                                                                          \
      for (; x + kStep <= a.end; x += kStep) {                                                                \
        V b, g, r;                                                                                            \
        Planes<In, GreenFirst, RowRed>(u + x, m + x, d + x, b, g, r);                                         \
        if constexpr (sizeof(In) != sizeof(Out)) {                                                            \
          V b1, g1, r1;                                                                                       \
          Planes<In, GreenFirst, RowRed>(u + x + kLanes, m + x + kLanes, d + x + kLanes, b1, g1, r1);         \
          b = Narrow(b, b1, a.shift), g = Narrow(g, g1, a.shift), r = Narrow(r, r1, a.shift);                 \
        }                                                                                                     \
        if constexpr (Ch == 3)                                                                                \
          Store3<Out>(out + size_t(x) * 3, b, g, r);                                                          \
        else                                                                                                  \
          Store4<Out>(out + size_t(x) * 4, b, g, r);                                                          \
      }                                                                                                       \
      return x;                                                                                               \
    }                                                                                                         \
    template <class In, class Out, unsigned Ch>                                                               \
    TARGET static int32_t Rows(const DeBayerRowArgs& a) {                                                     \
      if (a.greenFirst) return a.rowRed ? Row<In, Out, Ch, true, true>(a) : Row<In, Out, Ch, true, false>(a); \
      return a.rowRed ? Row<In, Out, Ch, false, true>(a) : Row<In, Out, Ch, false, false>(a);                 \
    }                                                                                                         \
  };

BCAM_DEBAYER_STEPS(StepsSse41, Sse41, BCAM_TARGET("sse4.1"))
BCAM_DEBAYER_STEPS(StepsAvx2, Avx2, BCAM_TARGET("avx2"))
#undef BCAM_DEBAYER_STEPS
#endif

// One table per layout, in the order of DeBayerLayout.
#define BCAM_DEBAYER_TABLE(In, Out, Ch) \
  BCAM_BUILDS(NoSteps, nullptr, (&StepsSse41::Rows<In, Out, Ch>), (&StepsAvx2::Rows<In, Out, Ch>))
constexpr KernelTable<DeBayerRowFn> kRows[6] = {
    BCAM_DEBAYER_TABLE(uint8_t, uint8_t, 3),   BCAM_DEBAYER_TABLE(uint8_t, uint8_t, 4),
    BCAM_DEBAYER_TABLE(uint16_t, uint8_t, 3),  BCAM_DEBAYER_TABLE(uint16_t, uint8_t, 4),
    BCAM_DEBAYER_TABLE(uint16_t, uint16_t, 3), BCAM_DEBAYER_TABLE(uint16_t, uint16_t, 4)};
#undef BCAM_DEBAYER_TABLE

}  // namespace

DeBayerRowFn PickDeBayerRow(DeBayerLayout layout, bool vectorAllowed) {
  return kRows[unsigned(layout)].Pick(vectorAllowed);
}

}  // namespace bcam
