// The temperature locus: chromaticity of the daylight fits, converted to
// linear sRGB and normalised to its largest channel.
#include "pipeline/colour/temp_tint.h"

#include <algorithm>
#include <cmath>

namespace bcam {

namespace {

struct Rgb {
  double r, g, b;
};

Rgb LocusColour(double t) {
  const double t2 = t * t, t3 = t2 * t;
  double x;
  if (t <= 4000.0)
    x = 274750000.0 / t3 - 985980.0 / t2 + 1174.44 / t + 0.145986;
  else if (t <= 7000.0)
    x = 2967800.0 / t2 - 4607000000.0 / t3 + 99.11 / t + 0.244063;
  else
    x = 1901800.0 / t2 - 2006400000.0 / t3 + 247.48 / t + 0.23704;
  const double y = 2.87 * x - 3.0 * x * x - 0.275;
  const double bigX = x / y, bigZ = (1.0 - x - y) / y;
  const double r = 3.24071 * bigX - 1.53726 - 0.498571 * bigZ;
  const double g = 1.87599 - 0.969258 * bigX + 0.0415557 * bigZ;
  const double b = 0.0556352 * bigX - 0.203996 + 1.05707 * bigZ;
  const double m = std::max({std::max(r, 0.0), g, b});
  return Rgb{r / m, g / m, b / m};
}

}  // namespace

int32_t TempTint2Gain(int32_t temperature, int32_t tint, int32_t gains[3]) {
  if (temperature == kWbTempNeutral && tint == kWbTintNeutral) {
    gains[0] = gains[1] = gains[2] = 256;
    return 256;
  }
  if (temperature != kWbTempNeutral) temperature = std::clamp(temperature, kWbTempMin, kWbTempMax);
  tint = std::clamp(tint, kWbTintMin, kWbTintMax);
  const Rgb c = LocusColour(static_cast<double>(temperature));
  gains[0] = static_cast<int32_t>(256.0 / c.r);
  gains[1] = static_cast<int32_t>(256.0 / (c.g / (tint * 0.001)));
  gains[2] = static_cast<int32_t>(256.0 / c.b);
  return gains[1];
}

bool Gain2TempTint(const int32_t gains[3], int32_t* temperature, int32_t* tint) {
  if (gains[0] == gains[1] && gains[1] == gains[2]) {
    *temperature = kWbTempNeutral;
    *tint = kWbTintNeutral;
    return true;
  }
  double v[3] = {256.0 / gains[0], 256.0 / gains[1], 256.0 / gains[2]};
  const double smallest = std::min({v[0], v[1], v[2]});
  for (double& e : v) e /= smallest;
  double low = 2000.0, high = 15000.0, t = 8500.0;
  Rgb c{};
  do {
    c = LocusColour(t);
    if (c.b * v[0] > c.r * v[2])
      high = t;
    else
      low = t;
    t = (low + high) * 0.5;
  } while (high - low > 10.0);
  const double ratio = (c.g * v[0]) / (c.r * v[1]);
  // The bisection cannot leave its range: gains whose temperature lies
  // beyond an end converge on that end, which is then no answer.
  const auto tooBlue = [&v](double at) {
    const Rgb e = LocusColour(at);
    return e.b * v[0] > e.r * v[2];
  };
  const bool beyond = (high >= kWbTempMax && !tooBlue(kWbTempMax)) || (low <= kWbTempMin && tooBlue(kWbTempMin));
  *temperature = static_cast<int32_t>(t);
  // A zero gain gives no finite ratio: the tint then reads as out of range.
  *tint = std::isfinite(ratio) && std::fabs(ratio) < 2.0e6 ? static_cast<int32_t>(ratio * 1000.0) : 0;
  return !beyond && *temperature >= kWbTempMin && *temperature <= kWbTempMax && *tint >= kWbTintMin &&
         *tint <= kWbTintMax;
}

}  // namespace bcam
