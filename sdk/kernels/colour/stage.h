// The colour stage's coefficients and pixel kernels: one combined 3 x 3
// matrix (the camera's colour matrix, then the hue rotation and saturation
// scale) in Q14 fixed point, the tone table, and the grey conversion of
// monochrome mode.
//
// Images have `channels` (3 or 4) samples per pixel and rows padded to 4
// bytes; a fourth sample is never touched. With `bgr` sample 0 is blue and
// sample 2 red, else sample 0 is red. m is the largest sample value.
#pragma once

#include <cstdint>

namespace bcam {

inline constexpr int32_t kColourOne = 16384;  // 1.0 in the Q14 coefficients

// H: rows R', G', B', columns R, G, B (row-major); hue -180..180 degrees,
// saturation 0..255 (128 neutral: the identity at hue 0).
void HueSaturationMatrix(int32_t hue, int32_t saturation, double h[9]);
// K = H x C in Q14, each truncated toward zero (held inside the 32-bit range).
void CombinedCoefficients(const double h[9], const double c[9], int32_t k[9]);

// What the colour step does to each pixel of a band.
enum class ColourOp : uint8_t {
  None,           // nothing
  Lut,            // each of the three samples through the table
  Matrix,         // the matrix, clamped to 0..m
  MatrixLut,      // the matrix, clamped, then the table
  Grey,           // all three samples = min(L, m)
  GreyLut,        // all three samples = table[min(L, m)]
  ScaledGreyLut,  // all three = table[trunc(L x greyScale) clamped to 0..m]
};

template <class T>
struct ColourBand {
  T* image;
  int32_t width;
  int32_t height;
  uint8_t channels;  // 3 or 4
  bool bgr;
  uint32_t max;  // m
  ColourOp op;
  const T* lut;      // m + 1 entries at least, for the ops with a table
  const int32_t* k;  // nine Q14 coefficients, for the matrix ops
  double greyScale;  // for ScaledGreyLut
};

// L = trunc(0.299 R + 0.587 G + 0.114 B), the sum taken in double.
// Matrix: for output channel r, S = K[r][0] R + K[r][1] G + K[r][2] B,
// v = S >> 14 (floor), clamped to 0..m; the sums are 64-bit where the
// coefficients could leave the 32-bit range. The three inputs of a pixel are
// read before any output is written. useVector: the caller's permission to
// run a vector build (every build gives the samples of the plain one).
void ColourStep(const ColourBand<uint8_t>& band, bool useVector);
void ColourStep(const ColourBand<uint16_t>& band, bool useVector);

}  // namespace bcam
