// SensorLook: what a camera model's pipeline does by default to the raw
// samples of its sensor (its "default look"), and LookInverse: the way back,
// from the colour a user should see to the light the sensor must collect.
//
// The default look of a colour model, in the order the pipeline applies it:
//   1. white balance on the raw samples: each channel times its base gain
//      over the smallest of the three, truncated, clipped at the maximum;
//   2. the 8-bit linear table on those samples (8-bit samples only; models
//      without one skip it);
//   3. the demosaic (a flat area keeps its values);
//   4. the colour matrix in Q14 fixed point: each coefficient the
//      normalised matrix element times 16384 truncated toward zero, the sum
//      shifted down (floor) and clipped to 0..max;
//   5. the logarithmic filmic curve of max + 1 entries (white 0.5,
//      strength 1, black scale 1), when the model row switches it on.
// Monochrome models have none of these. The arithmetic is written here from
// the pipeline's documented steps, never by calling the library's kernels.
//
// LookInverse works in the linear domain between steps 2 and 3 (the values
// the demosaic receives, 0..max): Linear() turns a picture's colour into
// those values (the scene's light at the reference exposure), Raw() turns
// such a value back into a raw sample. Steps 1 and 2 reach only some values
// (the white balance moves a sample by more than one step), so Raw() takes
// one of the two samples around the value, the upper one when a threshold
// lies below the value's place between them: sites given thresholds spread
// evenly over 0..1 (an ordered pattern) then average to the value itself.
// Both are tables built once per sample depth; immutable afterwards, so any
// thread may read them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/models/table.h"

namespace bcam::sensormodel {

struct SensorLook {
  bool mono = false;
  int32_t wbGain[3] = {256, 256, 256};  // red, green, blue; 256 = 1.0
  bool matrix = false;                  // a colour matrix acts
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  bool logCurve = false;
  const uint8_t* linear8 = nullptr;  // 256 entries, or none

  // The white-balance factor of channel c: its gain over the smallest.
  double WbFactor(unsigned c) const;
  // The Q14 coefficient of matrix element i (row-major).
  int32_t Q14(unsigned i) const;
};

// The default look of a model row: its white-balance gains, its colour
// matrix (rows that are off 1 by more than 0.01 scaled to sum 1; a matrix
// within 2^-23 of the identity does not act) and the curve its row switches
// on; `linear8`: the 8-bit linear table the model's unit installs, or null.
SensorLook LookOfRow(const ModelRow& row, const uint8_t* linear8);

// The logarithmic curve before its truncation to an entry: the value of
// entry position x (0..n-1, any real value) of an n-entry table.
double LogCurveAt(double x, uint32_t n);
// The curve's n entries.
std::vector<uint32_t> LogCurveTable(uint32_t n);

class LookInverse {
 public:
  // `depth`: the sensor's sample depth (8..16); `pictureDepth`: the depth of
  // the picture's samples (8..16), whose values are taken as what the user
  // is to see at the output's 8 bits (deeper sensors: the middle of the
  // output step).
  LookInverse(const SensorLook& look, unsigned depth, unsigned pictureDepth);

  unsigned Depth() const { return depth_; }
  uint32_t Max() const { return max_; }

  // The linear value of channel c (0 red, 1 green, 2 blue) behind a picture
  // pixel, 0..max (clipped where the colour lies outside what the look can
  // make). Monochrome: the pixel's luma.
  double Linear(const uint16_t rgb[3], unsigned c) const;
  // A raw sample of channel c that the look's white balance and linear
  // table turn into linear value v: of the two around it the upper one when
  // `threshold` (0..1) lies below v's place between them (v above what the
  // samples reach saturates the sample at max; no light gives 0).
  uint32_t Raw(double v, unsigned c, double threshold = 0.5) const;

 private:
  SensorLook look_;
  unsigned depth_, pictureDepth_;
  uint32_t max_;
  std::vector<double> unCurve_;  // picture value -> linear value after the matrix
  double inverse_[9] = {};       // of the Q14 matrix
  bool matrix_ = false;
  // The raw samples around each linear value in steps of 1/kSteps, per
  // channel: the lower and upper one and the value's place between them.
  struct Around {
    uint16_t low, high;
    float place;
  };
  static constexpr uint32_t kSteps = 16;
  std::array<std::vector<Around>, 3> raw_;
};

inline double LookInverse::Linear(const uint16_t rgb[3], unsigned c) const {
  const size_t top = unCurve_.size() - 1;
  const double r = unCurve_[rgb[0] < top ? rgb[0] : top], g = unCurve_[rgb[1] < top ? rgb[1] : top],
               b = unCurve_[rgb[2] < top ? rgb[2] : top];
  double v;
  if (look_.mono)
    v = 0.299 * r + 0.587 * g + 0.114 * b;
  else if (matrix_)
    v = inverse_[c * 3] * (r + 0.5) + inverse_[c * 3 + 1] * (g + 0.5) + inverse_[c * 3 + 2] * (b + 0.5);
  else
    v = c == 0 ? r : c == 1 ? g : b;
  return v < 0 ? 0.0 : v > max_ ? double(max_) : v;
}

inline uint32_t LookInverse::Raw(double v, unsigned c, double threshold) const {
  const std::vector<Around>& table = raw_[c > 2 ? 1 : c];
  if (!(v > 0)) return 0;  // no light
  const double j = v * kSteps + 0.5;
  if (j >= double(table.size() - 1)) return max_;
  const Around& a = table[size_t(j)];
  return threshold < a.place ? a.high : a.low;
}

}  // namespace bcam::sensormodel
