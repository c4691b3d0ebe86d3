// The tone tables. All arithmetic of a table entry is double unless stated;
// the tables are built when a setting changes, never per frame.
#include "kernels/colour/tone_curves.h"

#include <cmath>
#include <vector>

#include "foundation/log/log.h"

namespace bcam {
namespace {

// The byte entries of the built-in curve, index 0 first.
constexpr uint8_t kBuiltin8[256] = {
    0,   0,   1,   1,   3,   4,   6,   8,   10,  12,  14,  16,  19,  21,  23,  25,  27,  29,  31,  33,  35,  38,
    40,  42,  44,  46,  48,  50,  52,  54,  56,  58,  60,  62,  63,  65,  67,  69,  71,  73,  75,  76,  78,  80,
    82,  84,  85,  87,  89,  91,  92,  94,  96,  97,  99,  101, 102, 104, 106, 107, 109, 110, 112, 114, 115, 117,
    118, 120, 121, 123, 124, 126, 127, 129, 130, 131, 133, 134, 136, 137, 138, 140, 141, 143, 144, 145, 147, 148,
    149, 150, 152, 153, 154, 156, 157, 158, 159, 161, 162, 163, 164, 165, 166, 168, 169, 170, 171, 172, 173, 174,
    176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197,
    198, 199, 200, 200, 201, 202, 203, 204, 205, 206, 206, 207, 208, 209, 210, 211, 211, 212, 213, 214, 214, 215,
    216, 217, 217, 218, 219, 220, 220, 221, 222, 222, 223, 224, 224, 225, 226, 226, 227, 227, 228, 229, 229, 230,
    230, 231, 232, 232, 233, 233, 234, 234, 235, 235, 236, 236, 237, 237, 238, 238, 239, 239, 240, 240, 241, 241,
    241, 242, 242, 243, 243, 243, 244, 244, 245, 245, 245, 246, 246, 246, 247, 247, 247, 248, 248, 248, 249, 249,
    249, 249, 250, 250, 250, 250, 251, 251, 251, 251, 252, 252, 252, 252, 252, 253, 253, 253, 253, 253, 253, 254,
    254, 254, 254, 254, 254, 254, 254, 255, 255, 255, 255, 255, 255, 255,
};

// Points the 16-bit built-in curve passes through (index, value).
struct CurvePoint {
  uint32_t x;
  uint32_t y;
};
// Must stay in ascending x, as PointsLinear takes the first segment whose right end reaches x.
constexpr CurvePoint kBuiltin16Points[] = {
    {0, 0},         {4096, 6907},   {8192, 15356},  {12288, 22777}, {16384, 29483}, {20480, 35373},
    {24576, 40754}, {28672, 45634}, {32768, 49730}, {36864, 53312}, {40960, 56540}, {45056, 59110},
    {49152, 61207}, {53248, 62965}, {57344, 64250}, {61440, 65021}, {65535, 65535},
};
// The first index at which the 16-bit curve reaches 65535.
constexpr uint32_t kBuiltin16Full = 63987;

// For example x = 6144 lies halfway between 4096 and 8192 and gives 6907 + 8449 x 0.5 = 11131.5.
double PointsLinear(double x) {
  for (size_t k = 0; k + 1 < std::size(kBuiltin16Points); ++k) {
    const CurvePoint a = kBuiltin16Points[k], b = kBuiltin16Points[k + 1];
    if (x <= b.x) return a.y + (double(b.y) - a.y) * (x - a.x) / (double(b.x) - a.x);
  }
  return 65535.0;
}

// The 16-bit curve: a monotone cubic (Fritsch-Carlson) through anchors at
// the listed points and at every index 257 x i, where the anchor is the
// straight line between the listed points held inside the range whose top
// byte is byte entry i; flat at 65535 from kBuiltin16Full on. Values
// between anchors are rounded down, which keeps the curve monotone and
// below 65535 before its first full index.
std::vector<uint16_t> BuildBuiltin16() {
  std::vector<double> xs, ys;
  // Keeps xs strictly ascending; an x already present has its y replaced, so the later call wins.
  // Two equal xs would make an h of zero below and a division by it.
  auto add = [&](double x, double y) {
    size_t k = 0;
    while (k < xs.size() && xs[k] < x) ++k;
    if (k < xs.size() && xs[k] == x) {
      ys[k] = y;
      return;
    }
    xs.insert(xs.begin() + long(k), x);
    ys.insert(ys.begin() + long(k), y);
  };
  for (uint32_t i = 0; i < 256; ++i) {
    const uint32_t x = 257 * i;
    // At i = 4, x = 1028, the line gives 1733, but byte entry 4 is 3, so the anchor is held to
    // 1023, and 1023 >> 8 is 3 again.
    const double lo = kBuiltin8[i] * 256.0, hi = lo + 255.0;
    add(x, x >= kBuiltin16Full ? 65535.0 : std::fmin(std::fmax(std::floor(PointsLinear(x)), lo), hi));
  }
  // Only 0 and 65535 coincide with an index 257 x i; the other 15 points are new, and
  // kBuiltin16Full brings the total to 272 anchors.
  for (const CurvePoint& p : kBuiltin16Points) add(p.x, p.y);
  add(kBuiltin16Full, 65535.0);

  const size_t n = xs.size();
  std::vector<double> h(n - 1), d(n - 1), m(n);
  for (size_t k = 0; k + 1 < n; ++k) {
    h[k] = xs[k + 1] - xs[k];
    d[k] = (ys[k + 1] - ys[k]) / h[k];
  }
  m[0] = d[0];
  m[n - 1] = d[n - 2];
  for (size_t k = 1; k + 1 < n; ++k) {
    // A flat stretch or a turn gets a zero tangent, which avoids dividing by a zero slope below
    // and keeps the curve level after kBuiltin16Full.
    if (d[k - 1] * d[k] <= 0) {
      m[k] = 0;
    } else {
      // A weighted harmonic mean, which leans to the gentler slope: with equal spacing, slopes 1
      // and 3 give 1.5, not 2.
      const double w1 = 2 * h[k] + h[k - 1], w2 = h[k] + 2 * h[k - 1];
      m[k] = (w1 + w2) / (w1 / d[k - 1] + w2 / d[k]);
    }
  }
  std::vector<uint16_t> t(65536);
  // The segment index only moves forward, since x ascends.
  size_t k = 0;
  for (uint32_t x = 0; x < 65536; ++x) {
    while (k + 2 < n && x > xs[k + 1]) ++k;
    // Anchors are copied, so rounding in the cubic cannot shift them.
    if (x == xs[k] || x == xs[k + 1]) {
      t[x] = uint16_t(x == xs[k] ? ys[k] : ys[k + 1]);
      continue;
    }
    const double s = (x - xs[k]) / h[k];
    // Cubic Hermite weights; the one for ys[k] is 1 - h01 and is folded into the difference form
    // of y.
    const double h01 = -2 * s * s * s + 3 * s * s, h10 = s * s * s - 2 * s * s + s, h11 = s * s * s - s * s;
    const double y = ys[k] + (ys[k + 1] - ys[k]) * h01 + h[k] * (h10 * m[k] + h11 * m[k + 1]);
    // The small addend keeps a whole value that was computed a hair low from being floored to the
    // number below.
    t[x] = uint16_t(std::fmin(65535.0, std::fmax(0.0, std::floor(y + 1e-6))));
  }
  return t;
}

// Depths beyond the width of T are capped: 12 gives 4095 for uint16_t and 255 for uint8_t.
template <class T>
uint32_t MaxOf(uint8_t depth) {
  return sizeof(T) == 1 ? (255u >> (8 - (depth > 8 ? 8 : depth))) : (65535u >> (16 - (depth > 16 ? 16 : depth)));
}

// Compares before converting, as an out-of-range double to uint32_t is undefined.
uint32_t ClampTrunc(double y, uint32_t m) {
  if (y > m) return m;
  if (y < 0) return 0;
  return uint32_t(y);
}

template <class T>
void CalcLutT(T* dst, uint8_t depth, bool alternateContrast, int32_t contrast, int32_t brightness, int32_t gamma,
              const T* curve) {
  const uint32_t m = MaxOf<T>(depth);
  BCAM_LOG_DETAIL("CalcLut", "bitdepth = %hhu, con = %d, bri = %d, gmm = %d, curve = %d, max = %u", depth, contrast,
                  brightness, gamma, curve ? 1 : 0, m);
  std::vector<uint32_t> c(m + 1), b(m + 1), g(m + 1);
  const double mid = (m + 1) * 0.5;
  for (uint32_t i = 0; i <= m; ++i) {
    // Neutral settings copy the index, so they are exact at every depth.
    if (contrast == 0) {
      c[i] = i;
      continue;
    }
    // With m = 255 and contrast 51, the standard form takes 200 to 72 x 0.2 + 200 = 214.4, stored
    // as 214. At contrast -255 it sends every entry to mid.
    const double y = alternateContrast ? (i - mid * contrast) / 255.0 + i : (i - mid) * contrast / 255.0 + i;
    c[i] = ClampTrunc(y, m);
  }
  for (uint32_t i = 0; i <= m; ++i) {
    if (brightness == 0) {
      b[i] = i;
    } else if (brightness >= 255) {
      // The factor 255 / (255 - brightness) is infinite: black stays black,
      // everything else is full scale.
      b[i] = i == 0 ? 0 : m;
    } else if (brightness > 0) {
      // Brightness 51 gives the factor 255 / 204 = 1.25, so 100 becomes 125.
      const double y = (255.0 / (255 - brightness) - 1) * i + i;
      b[i] = ClampTrunc(y, m);
    } else {
      // Signed 64-bit, because a uint32_t index times a negative int would wrap. The division
      // truncates toward zero: at -51, 100 becomes 80 but 1 stays 1.
      const int64_t q = (int64_t(i) * brightness) / 255;
      const int64_t y = int64_t(i) + q;
      b[i] = uint32_t(y > int64_t(m) ? m : (y < 0 ? 0 : y));
    }
  }
  // Below 100 lifts the mid-tones, above 100 lowers them: gamma 50 with m = 255 takes 64 to 127.
  const double exponent = gamma / 100.0;
  for (uint32_t j = 0; j <= m; ++j) {
    if (gamma == 100) {
      g[j] = j;
      continue;
    }
    const double v = std::pow(double(j) / m, exponent) * m;
    g[j] = v > m ? m : uint32_t(v);
  }
  // Each stage's values are at most m, so they are valid indices into the next; curve needs m + 1
  // entries too. It must not be the same buffer as dst, or entries already written would be read
  // as curve values.
  for (uint32_t i = 0; i <= m; ++i) {
    const uint32_t v = g[b[c[i]]];
    dst[i] = curve ? curve[v] : T(v);
  }
  // Sixteen entries per line, the count rounded up; a short last line is filled out with zeros.
  if (LogFlags & LOG_LUT) {
    for (uint32_t line = 0; line < (m + 16) >> 4; ++line) {
      if (!(LogFlags & LOG_VERBOSE)) continue;
      unsigned short e[16] = {};
      for (uint32_t k = 0; k < 16 && line * 16 + k <= m; ++k) e[k] = dst[line * 16 + k];
      LogPrintf("%s: %hu, %hu, %hu, %hu, %hu, %hu, %hu, %hu, %hu, %hu, %hu, %hu, %hu, %hu, %hu, %hu", "CalcLut", e[0],
                e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8], e[9], e[10], e[11], e[12], e[13], e[14], e[15]);
    }
  }
}

// ACES filmic fit.
double Filmic(double x) { return x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14); }
double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Needs n of at least 2, because it divides by n - 1.
template <class T>
void LogCurveT(double white, double strength, double blackScale, uint32_t n, T* out) {
  const double top = std::log10(Clamp01(Filmic(white)));
  // Must be above zero: Filmic(0) is 0, and its logarithm is minus infinity.
  const double low = white * blackScale / 255.0;
  const double bottom = std::log10(Clamp01(Filmic(low)));
  const double floorLog = std::log10(0.0003035269835488375);
  for (uint32_t i = 0; i < n; ++i) {
    const double x = double(i) / (n - 1) * (white - low) + low;
    const double v = std::log10(Clamp01(Filmic(x)));
    // At x = white the exponent is 0 and r is 1; at x = low with strength 1, r is about 0.0003035,
    // which the linear branch below turns into about 1/255.
    const double r = Clamp01(std::pow(10.0, (top - v) / (top - bottom) * floorLog * strength));
    double t;
    // Treats r within rounding error of 1 as 1, so the top entry is n - 1 and is not truncated to
    // one less. The other branch is the sRGB transfer function.
    if (r + 2.220446049250313e-16 >= 1)
      t = 1;
    else
      t = Clamp01(r <= 0.0031308 ? 12.92 * r : 1.055 * std::pow(r, 0.4166666666666667) - 0.055);
    out[i] = T(t * (n - 1));
  }
}

}  // namespace

void CalcLut(uint8_t* dst, uint8_t depth, bool alternateContrast, int32_t contrast, int32_t brightness, int32_t gamma,
             const uint8_t* curve) {
  CalcLutT(dst, depth, alternateContrast, contrast, brightness, gamma, curve);
}

void CalcLut(uint16_t* dst, uint8_t depth, bool alternateContrast, int32_t contrast, int32_t brightness, int32_t gamma,
             const uint16_t* curve) {
  CalcLutT(dst, depth, alternateContrast, contrast, brightness, gamma, curve);
}

void LogCurve8(double white, double strength, double blackScale, uint8_t* out) {
  LogCurveT(white, strength, blackScale, 256, out);
}

void LogCurve16(double white, double strength, double blackScale, uint8_t depth, uint16_t* out) {
  LogCurveT(white, strength, blackScale, 1u << (depth > 16 ? 16 : depth), out);
}

const uint8_t* BuiltinCurve8() { return kBuiltin8; }

// Built on the first call and kept for the life of the program; callers share the table and must
// not free it.
const uint16_t* BuiltinCurve16() {
  static const std::vector<uint16_t> table = BuildBuiltin16();
  return table.data();
}

// The source needs all 65536 entries. At depth 12 the shift is 4, so dst[4095] is table[65520] >>
// 4; at 16 it is a plain copy.
void ShrinkLut(uint16_t* dst, const uint16_t* table, uint8_t depth) {
  const unsigned shift = 16u - (depth > 16 ? 16 : depth);
  for (uint32_t i = 0; i < (1u << (16 - shift)); ++i) dst[i] = uint16_t(table[i << shift] >> shift);
}

}  // namespace bcam
