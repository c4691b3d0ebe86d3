/*
 * Derives a model's default colour processing from its table row and builds lookup tables that run
 * it backwards. LookOfRow fills a SensorLook, and the LookInverse constructor turns that into
 * three things: the curve's inverse per picture value, the inverse colour matrix, and per channel
 * the raw samples around each linear value. The costly searches all happen in the constructor, so
 * that Linear and Raw only look up and interpolate per pixel.
 */
#include "peers/sensor_model/sensor_look.h"

#include <algorithm>
#include <cmath>

namespace bcam::sensormodel {

namespace {

constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The rational fit of the filmic curve.
double Filmic(double x) { return x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14); }
// NaN comes out as 0, because fmax returns its other argument.
double Unit(double v) { return std::fmin(std::fmax(v, 0.0), 1.0); }

// Divides the adjugate by the determinant. For a nearly singular matrix it returns false and
// leaves `out` unwritten.
bool Invert3(const double a[9], double out[9]) {
  const double det =
      a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) + a[2] * (a[3] * a[7] - a[4] * a[6]);
  if (std::fabs(det) < 1e-12) return false;
  out[0] = (a[4] * a[8] - a[5] * a[7]) / det;
  out[1] = (a[2] * a[7] - a[1] * a[8]) / det;
  out[2] = (a[1] * a[5] - a[2] * a[4]) / det;
  out[3] = (a[5] * a[6] - a[3] * a[8]) / det;
  out[4] = (a[0] * a[8] - a[2] * a[6]) / det;
  out[5] = (a[2] * a[3] - a[0] * a[5]) / det;
  out[6] = (a[3] * a[7] - a[4] * a[6]) / det;
  out[7] = (a[1] * a[6] - a[0] * a[7]) / det;
  out[8] = (a[0] * a[4] - a[1] * a[3]) / det;
  return true;
}

}  // namespace

// Gains of 512, 256 and 384 give factors 2, 1 and 1.5, so no channel is ever scaled below 1. A
// gain of zero or less turns balancing off for all three.
double SensorLook::WbFactor(unsigned c) const {
  const int32_t least = std::min(wbGain[0], std::min(wbGain[1], wbGain[2]));
  if (mono || least <= 0) return 1.0;
  return double(wbGain[c]) / least;
}

int32_t SensorLook::Q14(unsigned i) const { return int32_t(m[i] * 16384.0); }

SensorLook LookOfRow(const ModelRow& row, const uint8_t* linear8) {
  SensorLook look;
  look.linear8 = linear8;
  if (row.model.flag & MODEL_FLAG_MONO) {
    look.mono = true;
    return look;
  }
  // A first element of zero or below counts as no matrix, and the look keeps the identity.
  if (row.color_matrix[0] > 1.0 / (1 << 23)) {
    for (int r = 0; r < 3; ++r) {
      const double sum = row.color_matrix[r * 3] + row.color_matrix[r * 3 + 1] + row.color_matrix[r * 3 + 2];
      for (int c = 0; c < 3; ++c) {
        const double v = row.color_matrix[r * 3 + c];
        // A row 1.5, -0.2, -0.1 sums to 1.2 and becomes 1.25, -0.167, -0.083; a row summing to
        // 1.005 is kept as it is.
        look.m[r * 3 + c] = std::fabs(sum - 1) > 0.01 ? v / sum : v;
      }
    }
    for (int i = 0; i < 9; ++i)
      if (std::fabs(look.m[i] - kIdentity[i]) > 1.0 / (1 << 23)) look.matrix = true;
  }
  look.logCurve = row.curve != 0;
  if (row.wb_gain[0] > 0)
    for (int c = 0; c < 3; ++c) look.wbGain[c] = row.wb_gain[c];
  return look;
}

// Needs n of at least 2. Position 0 maps to the floor value, which the sRGB step turns into 1/255
// of full scale (about 1 in a 256-entry table), and position n - 1 maps to exactly n - 1.
double LogCurveAt(double x, uint32_t n) {
  const double white = 0.5, low = white / 255.0;
  const double top = std::log10(Unit(Filmic(white))), bottom = std::log10(Unit(Filmic(low)));
  const double floorLog = std::log10(0.0003035269835488375);
  const double at = x / (n - 1) * (white - low) + low;
  const double r = Unit(std::pow(10.0, (top - std::log10(Unit(Filmic(at)))) / (top - bottom) * floorLog));
  double t = 1;
  if (r + 2.220446049250313e-16 < 1) t = Unit(r <= 0.0031308 ? 12.92 * r : 1.055 * std::pow(r, 1 / 2.4) - 0.055);
  return t * (n - 1);
}

std::vector<uint32_t> LogCurveTable(uint32_t n) {
  std::vector<uint32_t> out(n);
  for (uint32_t i = 0; i < n; ++i) out[i] = uint32_t(LogCurveAt(i, n));
  return out;
}

LookInverse::LookInverse(const SensorLook& look, unsigned depth, unsigned pictureDepth)
    : look_(look),
      depth_(std::clamp(depth, 8u, 16u)),
      pictureDepth_(std::clamp(pictureDepth, 8u, 16u)),
      max_((1u << depth_) - 1) {
  if (depth_ != 8) look_.linear8 = nullptr;  // the 8-bit table serves 8-bit samples only
  const uint32_t n = max_ + 1;
  // What the user is to see, in output samples of the sensor's depth, and
  // the position on the curve that gives it (the middle of its step).
  unCurve_.resize(size_t(1) << pictureDepth_);
  for (uint32_t v = 0; v < unCurve_.size(); ++v) {
    double y = v;
    if (depth_ > pictureDepth_) {
      const unsigned s = depth_ - pictureDepth_;
      // A 12-bit sensor with an 8-bit picture has s = 4, so picture value 100 becomes 1600 + 8 =
      // 1608.
      y = double(uint32_t(v) << s) + double((1u << s) >> 1);
    } else if (depth_ < pictureDepth_) {
      y = double(v >> (pictureDepth_ - depth_));
    }
    double q = y;
    if (look_.logCurve && !look_.mono) {
      // Table entries are truncated, so every curve value from y up to y + 1 shows as y; aiming at
      // y + 0.5 lands in the middle.
      const double target = y + 0.5;
      double lo = 0, hi = max_;
      if (target <= LogCurveAt(0, n)) {
        hi = 0;
      } else if (target >= LogCurveAt(max_, n)) {
        lo = max_;
      } else {
        // The curve rises with x, so bisection works; 60 halvings shrink even a 16-bit range to
        // less than any sample needs.
        for (int i = 0; i < 60; ++i) {
          const double mid = 0.5 * (lo + hi);
          (LogCurveAt(mid, n) < target ? lo : hi) = mid;
        }
      }
      q = 0.5 * (lo + hi);
    }
    unCurve_[v] = q;
  }
  if (look_.matrix && !look_.mono) {
    double k[9];
    // Inverts the truncated coefficients the pipeline really applies, not the exact ones in `m`.
    // If they cannot be inverted, matrix_ stays false and Linear skips the matrix.
    for (unsigned i = 0; i < 9; ++i) k[i] = look_.Q14(i) / 16384.0;
    matrix_ = Invert3(k, inverse_);
  }
  // The raw samples: f(r) = the linear value steps 1 and 2 make of raw r.
  for (unsigned c = 0; c < 3; ++c) {
    const double factor = look_.WbFactor(c);
    std::vector<uint32_t> f(n);
    for (uint32_t r = 0; r < n; ++r) {
      // With factor 2 at 8 bits, raw 127 gives 254 and raw 128 and above clip to 255. The binary
      // searches below need f, and so linear8, to be non-decreasing.
      const uint32_t w = uint32_t(std::min<double>(max_, std::trunc(factor * r)));
      f[r] = look_.linear8 != nullptr ? look_.linear8[w] : w;
    }
    // The linear table's inverse as a continuous function of its value.
    auto unLinear = [&](double v) {
      if (look_.linear8 == nullptr) return v;
      const uint8_t* t = look_.linear8;
      const uint8_t* lo = std::lower_bound(t, t + 256, v, [](uint8_t e, double x) { return e < x; });
      const uint8_t* hi = std::upper_bound(t, t + 256, v, [](double x, uint8_t e) { return x < e; });
      if (lo == t + 256) return double(max_);
      if (hi == t) return 0.0;
      const double a = double(lo - t), b = double(hi - t) - 1;
      if (a <= b) return 0.5 * (a + b);  // a flat run holds v
      // Here v falls between two entries: with 20 at index 10 and 24 at index 11, v = 21 gives
      // 10.25.
      return b + (v - t[size_t(b)]) / (double(*lo) - t[size_t(b)]);
    };
    // The table runs past max_ because a long exposure can ask for more than the look can show;
    // with factor 2, raw samples go on rising until v is near 2 * max_.
    const double top = max_ * factor + 1;
    std::vector<Around>& table = raw_[c];
    table.resize(size_t(top * kSteps) + 2);
    // The raw sample of a flat run of equal values nearest the continuous
    // inverse.
    auto inRun = [&](uint32_t r, double guess) {
      const auto first = std::lower_bound(f.begin(), f.end(), f[r]);
      const auto last = std::upper_bound(f.begin(), f.end(), f[r]) - 1;
      return uint16_t(std::lround(std::clamp(guess, double(first - f.begin()), double(last - f.begin()))));
    };
    for (size_t j = 0; j < table.size(); ++j) {
      const double v = double(j) / kSteps;
      // Above max_ the guess goes on at the slope 1/factor: without a linear table, factor 2 and v
      // = 400 give 127.5 + 72.5 = 200.
      const double guess = unLinear(std::min<double>(v, max_)) / factor + (v > max_ ? (v - max_) / factor : 0);
      if (v > max_) {
        const uint16_t r = uint16_t(std::min<double>(max_, std::lround(guess)));
        table[j] = {r, r, 0};
        continue;
      }
      const auto at = std::lower_bound(f.begin(), f.end(), v, [](uint32_t e, double x) { return e < x; });
      const uint32_t r1 = uint32_t(std::min<ptrdiff_t>(at - f.begin(), ptrdiff_t(max_)));
      // One sample serves alone when v is hit exactly, or lies outside what f reaches.
      if (r1 == 0 || double(f[r1]) <= v) {
        const uint16_t r = inRun(r1, guess);
        table[j] = {r, r, 0};
        continue;
      }
      const uint32_t r0 = r1 - 1;
      // Factor 1.5 makes f 0, 1, 3, 4, so v = 2 lies between raw 1 and raw 2 at place 0.5. The
      // divisor cannot be zero, since f[r0] < v < f[r1].
      table[j] = {inRun(r0, guess), inRun(r1, guess), float((v - f[r0]) / (double(f[r1]) - f[r0]))};
    }
  }
}

}  // namespace bcam::sensormodel
