/*
 * Widens packed 10- and 12-bit frames to 16-bit samples within their own buffer, shifts 16-bit
 * samples, and converts GMCY mosaics into a second buffer. Both unpackers check the size, move the
 * trailer and only then expand the pixels, because the growing samples would overwrite a trailer
 * still in its old place. The 12-bit expansion and the shift go to kernels chosen by
 * VectorKernelsAllowed(); the other loops run here.
 */
#include "kernels/raw/unpack.h"

#include <cstddef>
#include <cstring>

#include "kernels/isa/instruction_set.h"
#include "kernels/isa/line_kernels.h"
#include "kernels/raw/unpack_simd.h"

namespace bcam {

namespace {

inline void Store16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

// Moves the trailer from its packed place to directly behind the samples.
void MoveTrailer(uint8_t* p, size_t packedBytes, size_t pixels, uint32_t trailerBytes) {
  if (trailerBytes == 0) return;
  // For 100 pixels of 12 bits the packed length is 150, so the trailer moves from byte 160 to byte
  // 200. The two ranges may overlap, hence memmove.
  size_t from = (packedBytes + 15) & ~size_t{15};
  std::memmove(p + pixels * 2, p + from, trailerBytes);
}

bool PixelCount(int width, int height, size_t& n) {
  if (width <= 0 || height <= 0) return false;
  n = static_cast<size_t>(width) * static_cast<size_t>(height);
  return true;
}

// One GMCY output sample; L is the sample limit.
template <class T, int L>
void GmcyToBayer(const T* s, T* d, int w, int h) {
  if (!GmcyConvertible(w, h)) return;
  auto clamp = [](int32_t v) { return static_cast<T>(v < 0 ? 0 : (v > L ? L : v)); };
  const size_t stride = static_cast<size_t>(w);
  for (int i = 0; i <= h - 3; ++i) {
    const T* r0 = s + static_cast<size_t>(i) * stride;
    const T* r2 = r0 + 2 * stride;
    T* out = d + static_cast<size_t>(i) * stride;
    // The roles of the two colour differences follow a four-row period: rows 0 and 3 take them one
    // way round, rows 1 and 2 the other.
    const bool phase03 = (i & 3) == 0 || (i & 3) == 3;
    for (int j = 1; j <= w - 2; ++j) {
      int32_t a = ((int32_t{r0[j - 1]} + r0[j + 1]) >> 1) - r0[j];
      int32_t b = ((int32_t{r2[j - 1]} + r2[j + 1]) >> 1) - r2[j];
      int32_t m = (int32_t{r0[j]} + r0[j + 1] + r2[j] + r2[j + 1]) >> 2;
      int32_t x = phase03 ? b : a;
      int32_t y = phase03 ? a : b;
      int32_t u = (j & 1) == 0 ? y : -y;
      int32_t v = (j & 1) == 0 ? x : -x;
      bool evenRow = (i & 1) == 0, evenCol = (j & 1) == 0;
      int32_t r;
      if (evenRow && evenCol)
        r = m + (u >> 1) + 2 * v;
      else if (!evenRow && !evenCol)
        r = m - 2 * u - (v >> 1);
      else
        r = 2 * m + u - v;
      // On a flat area of value 100 both differences are 0 and m is 100, so places where row and
      // column parity agree get 100 and the others 200. The clamp also catches negative sums.
      out[j] = clamp(r);
    }
    // Border columns copy from two columns away, which keeps the column parity and so the mosaic
    // colour.
    out[0] = out[2];
    out[w - 1] = out[w - 3];
  }
  const size_t rowBytes = stride * sizeof(T);
  auto row = [&](int k) { return d + static_cast<size_t>(k) * stride; };
  // Runs after the main loop because it copies finished rows. Each source lies two rows away, so
  // the row parity of the mosaic is kept.
  std::memcpy(row(0), row(2), rowBytes);
  std::memcpy(row(1), row(3), rowBytes);
  std::memcpy(row(h - 2), row(h - 4), rowBytes);
  std::memcpy(row(h - 1), row(h - 3), rowBytes);
}

}  // namespace

void PL_UnpackPacked12(void* buffer, uint32_t trailerBytes, int width, int height) {
  size_t n;
  if (!PixelCount(width, height, n)) return;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  MoveTrailer(p, n * 3 / 2, n, trailerBytes);
  // Group k (bytes 3k..3k+2) becomes samples 2k, 2k+1 (bytes 4k..4k+3), which
  // never lie below the group's own bytes: going backwards is safe. With an
  // odd pixel count the last sample is left as it is.
  PickUnpack12(VectorKernelsAllowed())(p, n / 2);
}

void PL_UnpackPacked10(void* buffer, uint32_t trailerBytes, int width, int height) {
  size_t n;
  if (!PixelCount(width, height, n)) return;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  MoveTrailer(p, n * 5 / 4, n, trailerBytes);
  // Group k grows from bytes 5k..5k+4 to 8k..8k+7, so going backwards never overwrites a group
  // still to be read. Its own bytes can be overwritten, which is why all five are gathered in w
  // first.
  for (size_t k = n / 4; k-- > 0;) {
    const uint8_t* g = p + 5 * k;
    uint64_t w = uint64_t{g[0]} << 32 | uint64_t{g[1]} << 24 | uint64_t{g[2]} << 16 | uint64_t{g[3]} << 8 | g[4];
    for (int s = 0; s < 4; ++s) Store16(p + 8 * k + 2 * s, static_cast<uint32_t>(w >> (10 * s)) & 0x3FF);
  }
}

void PL_ShiftRaw16(uint16_t* samples, int width, int height, int16_t count) {
  // Tested before the casts, which would turn a width of -1 into 4294967295.
  if (width <= 0 || height <= 0) return;
  ShiftUshort(samples, uint32_t(width), uint32_t(height), 1, count, VectorKernelsAllowed());
}

void GmcyToBayer12(const uint16_t* source, uint16_t* destination, int width, int height) {
  GmcyToBayer<uint16_t, 4095>(source, destination, width, height);
}

void GmcyToBayer8(const uint8_t* source, uint8_t* destination, int width, int height) {
  GmcyToBayer<uint8_t, 255>(source, destination, width, height);
}

}  // namespace bcam
