// Quarter turns: the plain tile copy and the 4 x 4 block builds.
#include "kernels/geometry/quarter_turn.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "kernels/isa/image_rows.h"
#include "kernels/isa/kernel_build.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace bcam {
namespace {

template <typename T, unsigned Ch>
BCAM_INLINE void CopyTurnPixel(T* __restrict d, const T* __restrict s) {
  for (unsigned c = 0; c < Ch; ++c) d[c] = s[c];
}

// Four 3-byte pixels from four places into 12 consecutive bytes: each
// pixel is read as a 4-byte word (its fourth byte unused) and the four are
// packed into three words. The caller keeps the word reads inside the image.
inline void CopyFourPixels3(uint8_t* __restrict d, const uint8_t* s0, const uint8_t* s1, const uint8_t* s2,
                            const uint8_t* s3) {
  uint32_t a, b, c, e;
  std::memcpy(&a, s0, 4);
  std::memcpy(&b, s1, 4);
  std::memcpy(&c, s2, 4);
  std::memcpy(&e, s3, 4);
  // Little-endian words: byte 0 of a word is the first sample.
  const uint32_t w0 = (a & 0xFFFFFFu) | (b << 24), w1 = ((b >> 8) & 0xFFFFu) | (c << 16),
                 w2 = ((c >> 16) & 0xFFu) | (e << 8);
  std::memcpy(d, &w0, 4);
  std::memcpy(d + 4, &w1, 4);
  std::memcpy(d + 8, &w2, 4);
}

// The plain build, in tiles small enough that the source column walk and
// the destination rows of one tile stay in the cache. A destination row of
// a tile is written in address order; 3-byte pixels go four at a time,
// except where a word read would pass the last pixel of the image.
template <typename T, unsigned Ch, bool Ccw>
void TurnPlain(const T* src, T* dst, uint32_t width, uint32_t height) {
  const size_t srcStride = PaddedRowSamples<T>(width, Ch), dstStride = PaddedRowSamples<T>(height, Ch);
  constexpr bool kWords = sizeof(T) == 1 && Ch == 3 && (std::endian::native == std::endian::little);
  constexpr uint32_t tile = 32;
  for (uint32_t by = 0; by < height; by += tile) {
    const uint32_t ey = std::min(height, by + tile);
    for (uint32_t bx = 0; bx < width; bx += tile) {
      const uint32_t ex = std::min(width, bx + tile);
      for (uint32_t x = bx; x < ex; ++x) {
        const T* s = src + size_t(x) * Ch;
        // The source rows by..ey-1 of this column in destination order.
        T* d = dst + size_t(Ccw ? width - 1 - x : x) * dstStride + size_t(Ccw ? by : height - ey) * Ch;
        auto row = [&](uint32_t i) { return Ccw ? by + i : ey - 1 - i; };
        const uint32_t n = ey - by;
        uint32_t i = 0;
        if constexpr (kWords) {
          // Word reads for i in begin..end-1: the last pixel of the image
          // has no fourth byte behind it.
          uint32_t begin = 0, end = n;
          if (x == width - 1 && ey == height) (Ccw ? end : begin) = Ccw ? n - 1 : 1;
          for (; i < begin; ++i) CopyTurnPixel<T, Ch>(d + size_t(i) * Ch, s + size_t(row(i)) * srcStride);
          for (; i + 4 <= end; i += 4)
            CopyFourPixels3(d + size_t(i) * 3, s + size_t(row(i)) * srcStride, s + size_t(row(i + 1)) * srcStride,
                            s + size_t(row(i + 2)) * srcStride, s + size_t(row(i + 3)) * srcStride);
        }
        for (; i < n; ++i) CopyTurnPixel<T, Ch>(d + size_t(i) * Ch, s + size_t(row(i)) * srcStride);
      }
    }
  }
}

// The pixels a block build leaves: columns `fromX`.. of rows 0..`toY`-1
// and every column of the rows below.
template <unsigned Ch, bool Ccw>
void TurnRest(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height, uint32_t fromX, uint32_t toY) {
  const size_t si = PaddedRowSamples<uint8_t>(width, Ch), so = PaddedRowSamples<uint8_t>(height, Ch);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = y < toY ? fromX : 0; x < width; ++x)
      CopyTurnPixel<uint8_t, Ch>(dst + size_t(Ccw ? width - 1 - x : x) * so + size_t(Ccw ? y : height - 1 - y) * Ch,
                             src + size_t(y) * si + size_t(x) * Ch);
}

#if BCAM_VECTOR_KERNELS
BCAM_TARGET_BEGIN_SSSE3
// Blocks of 4 x 4 pixels: four source rows of four pixels (3-byte pixels
// widened to 32-bit lanes), transposed, each column stored as a
// destination row piece (narrowed again). The 16-byte loads of 3-byte
// pixels read 4 bytes past the block, so those blocks stop two pixels
// before the end of the row. Tiles of 64 x 64 pixels keep the walk in the
// cache.
template <unsigned Ch, bool Ccw>
void TurnBlocks(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height) {
  const size_t si = PaddedRowSamples<uint8_t>(width, Ch), so = PaddedRowSamples<uint8_t>(height, Ch);
  const uint32_t xv = Ch == 4 ? (width & ~3u) : (width >= 6 ? ((width - 2) & ~3u) : 0u);
  const uint32_t yv = height & ~3u;
  const __m128i widen = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i narrow = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  constexpr uint32_t kTile = 64;
  for (uint32_t by = 0; by < yv; by += kTile) {
    const uint32_t ey = std::min(yv, by + kTile);
    for (uint32_t bx = 0; bx < xv; bx += kTile) {
      const uint32_t ex = std::min(xv, bx + kTile);
      for (uint32_t y = by; y < ey; y += 4)
        for (uint32_t x = bx; x < ex; x += 4) {
          __m128i e[4];
          for (unsigned i = 0; i < 4; ++i) {
            // 270 degrees: the rows bottom first, so that each column
            // comes out in destination order.
            const uint8_t* s = src + size_t(Ccw ? y + i : y + 3 - i) * si + size_t(x) * Ch;
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            e[i] = Ch == 3 ? _mm_shuffle_epi8(v, widen) : v;
          }
          const __m128i t0 = _mm_unpacklo_epi32(e[0], e[1]), t1 = _mm_unpacklo_epi32(e[2], e[3]);
          const __m128i t2 = _mm_unpackhi_epi32(e[0], e[1]), t3 = _mm_unpackhi_epi32(e[2], e[3]);
          const __m128i c[4] = {_mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1), _mm_unpacklo_epi64(t2, t3),
                                _mm_unpackhi_epi64(t2, t3)};
          for (unsigned i = 0; i < 4; ++i) {
            uint8_t* d = dst + size_t(Ccw ? width - 1 - (x + i) : x + i) * so + size_t(Ccw ? y : height - 4 - y) * Ch;
            if constexpr (Ch == 3) {
              const __m128i v = _mm_shuffle_epi8(c[i], narrow);
              _mm_storel_epi64(reinterpret_cast<__m128i*>(d), v);
              const int32_t tail = _mm_cvtsi128_si32(_mm_srli_si128(v, 8));
              std::memcpy(d + 8, &tail, 4);
            } else {
              _mm_storeu_si128(reinterpret_cast<__m128i*>(d), c[i]);
            }
          }
        }
    }
  }
  TurnRest<Ch, Ccw>(src, dst, width, height, xv, yv);
}
BCAM_TARGET_END
#endif

template <typename T>
using TurnFn = void (*)(const T*, T*, uint32_t, uint32_t);

template <unsigned Ch, bool Ccw>
constexpr KernelTable<TurnFn<uint8_t>> kTurn8 = BCAM_BUILDS((&TurnPlain<uint8_t, Ch, Ccw>), (&TurnBlocks<Ch, Ccw>),
                                                            (&TurnBlocks<Ch, Ccw>), (&TurnBlocks<Ch, Ccw>));

}  // namespace

void QuarterTurn8(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height, uint32_t channels, bool ccw,
                  bool useVector) {
  if (width == 0 || height == 0) return;
  if (channels == 1)
    return ccw ? TurnPlain<uint8_t, 1, true>(src, dst, width, height)
               : TurnPlain<uint8_t, 1, false>(src, dst, width, height);
  if (channels == 3) return (ccw ? kTurn8<3, true> : kTurn8<3, false>).Pick(useVector)(src, dst, width, height);
  if (channels == 4) return (ccw ? kTurn8<4, true> : kTurn8<4, false>).Pick(useVector)(src, dst, width, height);
}

void QuarterTurn16(const uint16_t* src, uint16_t* dst, uint32_t width, uint32_t height, uint32_t channels, bool ccw,
                   bool) {
  if (width == 0 || height == 0) return;
  if (channels == 1)
    return ccw ? TurnPlain<uint16_t, 1, true>(src, dst, width, height)
               : TurnPlain<uint16_t, 1, false>(src, dst, width, height);
  if (channels == 3)
    return ccw ? TurnPlain<uint16_t, 3, true>(src, dst, width, height)
               : TurnPlain<uint16_t, 3, false>(src, dst, width, height);
  if (channels == 4)
    return ccw ? TurnPlain<uint16_t, 4, true>(src, dst, width, height)
               : TurnPlain<uint16_t, 4, false>(src, dst, width, height);
}

}  // namespace bcam
