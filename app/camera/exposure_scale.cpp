/*
 * Converts between exposure times and slider positions on a cubic, a base-2 logarithmic or a
 * linear scale. The constructor orders the range and fixes the end positions once, and position()
 * and time() work from those. Fractions are cut off, so a time sent through position() and back
 * through time() can come out shorter.
 */
#include "camera/exposure_scale.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr double kUsPerMs = 1000.0;
constexpr double kLogFactor = 8.188;

int ClampToInt(long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// L(t) of the logarithmic scale; times below one step count as step 0.
int LogStep(long long t) {
  const double x = double(t) * kLogFactor / kUsPerMs;
  // Below 1 the logarithm is negative, and at 0 it is minus infinity. A time of 1000 gives 8.188,
  // whose log2 is just over 3, so step 3.
  return x >= 1.0 ? int(std::log2(x)) : 0;
}
}  // namespace

ExposureScale::ExposureScale(ExposureScaleKind kind, long long min, long long max)
    : kind_(kind), min_(std::min(min, max)), max_(std::max(min, max)) {
  if (min_ < 0) min_ = 0;
  if (max_ < 0) max_ = 0;
  switch (kind_) {
    case ExposureScaleKind::Cubic:
      hi_ = ClampToInt(max_ / 1000);
      // One above the raw position of min: for 1000 to 1000000, hi is 1000, min falls at about 100
      // and lo is 101.
      lo_ = ClampToInt((long long)(std::cbrt(double(min_) * double(max_) * double(max_)) / kUsPerMs) + 1);
      break;
    case ExposureScaleKind::Log2:
      logMin_ = LogStep(min_);
      lo_ = 1;
      hi_ = LogStep(max_) - logMin_ + 1;
      break;
    case ExposureScaleKind::Linear:
      lo_ = 1;
      hi_ = ClampToInt(max_ - min_ + 1);
      break;
  }
  // For 500 to 900 on the cubic scale, hi comes out as 0 and lo as 1, so both become 1.
  if (hi_ < lo_) hi_ = lo_;
}

int ExposureScale::position(long long t) const {
  long long p = lo_;
  switch (kind_) {
    case ExposureScaleKind::Cubic:
      if (hi_ > 0 && t > 0) p = (long long)(std::cbrt(double(t) / (kUsPerMs * hi_)) * hi_);
      break;
    case ExposureScaleKind::Log2:
      p = LogStep(t) - logMin_ + 1;
      break;
    case ExposureScaleKind::Linear:
      p = t - min_ + 1;
      break;
  }
  return ClampToInt(std::clamp<long long>(p, lo_, hi_));
}

long long ExposureScale::time(int p) const {
  long long t = min_;
  switch (kind_) {
    case ExposureScaleKind::Cubic:
      // The ends are answered before the division below, which a hi_ of 0 therefore never reaches.
      if (p <= lo_) return min_;
      if (p >= hi_) return max_;
      {
        const double f = double(p) / hi_;
        t = (long long)(f * f * f * hi_ * kUsPerMs);
      }
      break;
    case ExposureScaleKind::Log2:
      // The formula's own time: its ends lie near, not on, min and max (the
      // camera keeps what it sends inside the range).
      return (long long)(std::exp2(double(logMin_ + std::clamp(p, lo_, hi_) - 1)) * kUsPerMs / kLogFactor);
    case ExposureScaleKind::Linear:
      t = min_ + std::clamp(p, lo_, hi_) - 1;
      break;
  }
  return std::clamp(t, min_, max_);
}
