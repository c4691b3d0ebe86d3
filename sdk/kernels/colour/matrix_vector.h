// The colour matrix on 8-bit pixels of 3 or 4 samples with byte shuffles
// and 16-bit multiply-adds (x86-64 SSSE3 and AVX2 builds). Each pixel's
// three samples are split into planes, each output channel is
// S = K[r][0] R + K[r][1] G + K[r][2] B summed exactly in 32 bits, v = S >> 14
// (floor), clamped to 0..255 by the saturating packs, and the results go
// back into the pixels (through the tone table when one is given); a fourth
// sample is left as it was. The samples equal the plain loop's.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bcam {

// The coefficients as the multiply-adds take them. A coefficient outside the
// 16-bit range is split into a high part (k >> 8) and a low byte, the two
// sums joined as (high << 8) + low.
struct MatrixVectorCoefficients {
  int16_t high[9];
  int16_t low[9];
  bool split;
};

// False when some output sum could leave +-2^30 (then the caller runs its
// own loop): every coefficient set a camera or the hue and saturation
// settings give fits.
bool PrepareMatrixVector(const int32_t k[9], MatrixVectorCoefficients& c);

#if defined(__x86_64__)
// `rows` rows of `width` pixels from `image`, rows `stride` bytes apart;
// `red` is the sample of red (0 or 2, blue the other); `lut` null or 256
// entries.
void MatrixRows8Ssse3(uint8_t* image, uint32_t width, uint32_t rows, size_t stride, unsigned channels, unsigned red,
                      const MatrixVectorCoefficients& c, const uint8_t* lut);
void MatrixRows8Avx2(uint8_t* image, uint32_t width, uint32_t rows, size_t stride, unsigned channels, unsigned red,
                     const MatrixVectorCoefficients& c, const uint8_t* lut);
#endif

}  // namespace bcam
