// The unsharp mask: a Gaussian blur of a copy of the frame, then every
// visited sample pushed away from its blurred value by the amount where the
// difference exceeds the threshold.
//
// Gaussian weights of n = 2 x radius + 1 taps: the fixed sets for n = 1, 3,
// 5 and 7, for other n w_i = exp(((i - c) x f) x (i - c)) with c = (n - 1) /
// 2, f = -0.5 / sigma^2, sigma = ((n - 1) x 0.5 - 1) x 0.3 + 0.8; every set
// multiplied by 1 / (sum of its weights).
//
// The blur is separable, first along the rows, then along the columns. A
// sample's blurred value is (total / weight + 0.5) truncated, total and
// weight summed in double precision over the taps inside the frame in
// ascending order: taps outside are left out and the others renormalise,
// so the borders need no padding and a frame narrower than the kernel reads
// nothing outside it. Where every tap is inside and the weights are
// multiples of a power of two (n <= 7) the same value is computed exactly in
// integers.
//
// Images have rows of width x channels samples padded to 4 bytes (8-bit) or
// to an even count (16-bit). Grey frames (1 channel) visit sample 0, colour
// frames samples 0, 1 and 2; the fourth sample of a 4-channel pixel is never
// changed. Every build (plain, SSE4.1, AVX2) gives the samples of the plain
// one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bcam {

inline constexpr int kUsmMaxRadius = 10;
inline constexpr int kUsmMaxTaps = 2 * kUsmMaxRadius + 1;

// The n weights (n odd, 1..kUsmMaxTaps) into `weights`.
void GaussianKernel(int n, double* weights);

// One unsharp-mask pass over a frame. `source` holds the frame's copy (the
// pass reads it), `blurred` and `work` are frame-sized buffers of the pass;
// none of them may overlap `frame`. amount = strength x 128 / 100.
template <class T>
struct UsmJob {
  const T* source;
  T* frame;
  T* blurred;
  T* work;
  uint32_t width;
  uint32_t height;
  uint32_t channels;  // 1, 3 or 4
  uint8_t depth;      // 8 for 8-bit frames; the result is clamped to its maximum
  int32_t amount;
  uint8_t radius;  // 1..10
  uint8_t threshold;
  bool useVector;
};

// The whole pass, worked through in bands of `bandRows` rows (0: the
// default) so that the rows of a band are still in the cache when they are
// blurred down the columns and sharpened; the row blur of the halo rows a
// band needs is done before it. The result does not depend on bandRows.
void UsmFrame(const UsmJob<uint8_t>& job, uint32_t bandRows = 0);
void UsmFrame(const UsmJob<uint16_t>& job, uint32_t bandRows = 0);

// The blur alone: source into blurred through work.
void UsmBlur(const uint8_t* source, uint8_t* blurred, uint8_t* work, uint32_t channels, uint32_t width, uint32_t height,
             int n, bool useVector);
void UsmBlur(const uint16_t* source, uint16_t* blurred, uint16_t* work, uint32_t channels, uint32_t width,
             uint32_t height, int n, bool useVector);

}  // namespace bcam
