// The exposure-time slider's scales: how an exposure time (microseconds, or
// milliseconds for the UVC models that count in them) maps to a slider
// position and back. A scale is made from the camera's exposure range;
// every position it gives lies in its range, every time in the exposure
// range but the logarithmic scale's (its formula's times, near the ends).
// Three scales:
//   cubic (SDK and network cameras, UVC cameras with extension-unit
//     control): hi = max / 1000, lo = cbrt(min * max^2) / 1000 + 1;
//     position cbrt(t / (1000 hi)) * hi; the end positions give exactly min
//     and max, the others (p / hi)^3 * hi * 1000;
//   base-2 logarithmic (plain UVC cameras): L(t) = trunc(log2(t * 8.188 /
//     1000)), positions 1 .. L(max) - L(min) + 1, time of p
//     trunc(2^(L(min) + p - 1) * 1000 / 8.188);
//   linear (the UVC models 4 to 6): one unit per position, 1 .. max - min + 1.
// A reversed range is taken the right way round; a range too narrow for a
// scale gives the one position lo (then hi = lo).
#pragma once

enum class ExposureScaleKind { Cubic, Log2, Linear };

class ExposureScale {
 public:
  ExposureScale() = default;
  ExposureScale(ExposureScaleKind kind, long long min, long long max);

  ExposureScaleKind kind() const { return kind_; }
  int lo() const { return lo_; }
  int hi() const { return hi_; }
  long long min() const { return min_; }
  long long max() const { return max_; }

  int position(long long t) const;
  long long time(int p) const;

 private:
  ExposureScaleKind kind_ = ExposureScaleKind::Cubic;
  long long min_ = 0;
  long long max_ = 0;
  int lo_ = 0;
  int hi_ = 0;
  int logMin_ = 0;  // L(min) of the logarithmic scale
};
