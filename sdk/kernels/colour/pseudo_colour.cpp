// The built-in maps, the palette builders and the pixel kernels of pseudo
// colour. Maps given by breakpoints keep them as (stop, value) pairs per
// channel, the stops between two breakpoints on the straight line between
// them; the perceptual maps carry every stop (kernels/colour/pseudo_colour_data.h).
#include "kernels/colour/pseudo_colour.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "kernels/isa/image_rows.h"
#include "kernels/colour/pseudo_colour_data.h"

namespace bcam {
namespace {

// Turns a selector into colour palettes and replaces pixels through them. BuildPseudoPalettes
// either blends two colours or takes a map from PseudoMap, whose table is built once from
// breakpoints, formulas and stop lists; the stops are then resampled to the palette size by the
// interpolating FromStops. The result goes into a PseudoPalettes, whose active flag tells
// PseudoColour8 and PseudoColour16 whether to touch the image at all. Both kernels share the
// Pixels loop, so the palettes must be built for the right depth before either is called.
struct Breakpoint {
  int stop;
  float value;
};
using Channel = std::initializer_list<Breakpoint>;

// Breakpoints must rise strictly, as the distance between neighbours is a divisor. Stops outside
// the breakpoints stay 0. For {0, 1}, {10, 0.5}, stop 5 is 1 - 0.5 * 5 / 10 = 0.75.
std::vector<float> ExpandStops(int n, Channel c) {
  std::vector<float> v(static_cast<size_t>(n), 0.0f);
  const Breakpoint* p = c.begin();
  for (size_t i = 0; i + 1 < c.size(); ++i) {
    const Breakpoint a = p[i], b = p[i + 1];
    for (int k = a.stop; k <= b.stop && k < n; ++k)
      v[size_t(k)] = a.value + (b.value - a.value) * float(k - a.stop) / float(b.stop - a.stop);
  }
  return v;
}

// n should be the last breakpoint's stop plus one, so that the final colour lands on the final
// entry. The name pointer is stored as given, so it must outlive the map.
PseudoMapStops FromBreakpoints(const char* name, int n, Channel r, Channel g, Channel b) {
  return {name, ExpandStops(n, r), ExpandStops(n, g), ExpandStops(n, b)};
}

// Copies a complete table, its length taken from the array type. The overload further down with
// the same name does the interpolation.
template <size_t N>
PseudoMapStops FromStops(const char* name, const float (&stops)[N][3]) {
  PseudoMapStops m{name, {}, {}, {}};
  for (size_t k = 0; k < N; ++k) {
    m.r.push_back(stops[k][0]);
    m.g.push_back(stops[k][1]);
    m.b.push_back(stops[k][2]);
  }
  return m;
}

// "Spot": multiples of 1/255 in pairs of equal stops, rising from
// (63, 67, 77) / 255 to white.
PseudoMapStops Spot() {
  PseudoMapStops m{"Spot", {}, {}, {}};
  const int first[3] = {63, 67, 77};
  std::vector<float>* out[3] = {&m.r, &m.g, &m.b};
  // k / 2 is an integer division, which makes the pairs, and the division by 127 truncates too.
  // Red at k = 2 is 63 + 192 * 1 / 127 = 64, and the last pair reaches 255.
  for (int k = 0; k < 256; ++k)
    for (int c = 0; c < 3; ++c) out[c]->push_back(float(first[c] + (255 - first[c]) * (k / 2) / 127) / 255.0f);
  return m;
}

// "Pink": black to white, red rising first, then green, then blue.
PseudoMapStops Pink() {
  PseudoMapStops m{"Pink", {}, {}, {}};
  for (int k = 0; k < 64; ++k) {
    const double t = k / 63.0;
    // The smaller the exponent, the earlier the rise: at k = 21, t is 1/3 and the three values are
    // about 0.577, 0.439 and 0.372.
    m.r.push_back(float(std::sqrt(t)));
    m.g.push_back(float(std::pow(t, 0.75)));
    m.b.push_back(float(std::pow(t, 0.9)));
  }
  return m;
}

// The Twilight stops walked backwards from stop 254, wrapping past 0 to 509 and ending at 255.
PseudoMapStops Twshifted() {
  PseudoMapStops m{"Twshifted", {}, {}, {}};
  for (int k = 0; k < 510; ++k) {
    // % keeps the sign of a negative left side, hence the added 510: k = 255 gives -1, then 509.
    const int s = ((254 - k) % 510 + 510) % 510;
    m.r.push_back(kTwilightStops[s][0]);
    m.g.push_back(kTwilightStops[s][1]);
    m.b.push_back(kTwilightStops[s][2]);
  }
  return m;
}

std::vector<PseudoMapStops> BuildMaps() {
  // clang-format off
  // Selector order 1..26.
  const float parula[9][3] = {
      {0.2078f, 0.1647f, 0.5294f}, {0.0118f, 0.3882f, 0.8824f}, {0.0784f, 0.5216f, 0.8314f},
      {0.0235f, 0.6549f, 0.7765f}, {0.2196f, 0.7255f, 0.6196f}, {0.5725f, 0.749f, 0.451f},
      {0.851f, 0.7294f, 0.3373f},  {0.9882f, 0.8078f, 0.1804f}, {0.9765f, 0.9843f, 0.0549f}};
  // Position decides the selector, so inserting or moving an entry renumbers the ones after it.
  // The length must stay equal to kPseudoMapCount, which PseudoMap uses as its range check.
  std::vector<PseudoMapStops> maps = {
      Spot(),
      FromBreakpoints("Spring", 64, {{0, 1}, {63, 1}}, {{0, 0}, {63, 1}}, {{0, 1}, {63, 0}}),
      FromBreakpoints("Summer", 64, {{0, 0}, {63, 1}}, {{0, 0.5f}, {63, 1}}, {{0, 0.4f}, {63, 0.4f}}),
      FromBreakpoints("Autumn", 64, {{0, 1}, {63, 1}}, {{0, 0}, {63, 1}}, {{0, 0}, {63, 0}}),
      FromBreakpoints("Winter", 11, {{0, 0}, {10, 0}}, {{0, 0}, {10, 1}}, {{0, 1}, {10, 0.5f}}),
      FromBreakpoints("Bone", 64, {{0, 0}, {47, 0.652778f}, {48, 0.672619f}, {63, 1}},
                      {{0, 0}, {23, 0.319444f}, {24, 0.335317f}, {47, 0.776455f}, {48, 0.791667f}, {63, 1}},
                      {{0, 0}, {23, 0.441138f}, {24, 0.458333f}, {63, 1}}),
      FromBreakpoints("Jet", 256,
                      {{0, 0}, {95, 0}, {96, 0.005882f}, {159, 0.994118f}, {160, 1}, {223, 1}, {224, 0.986274f},
                       {255, 0.5f}},
                      {{0, 0}, {31, 0}, {32, 0.001961f}, {95, 0.990196f}, {96, 1}, {159, 1}, {160, 0.990196f},
                       {223, 0.001961f}, {224, 0}, {255, 0}},
                      {{0, 0.5f}, {31, 0.986274f}, {32, 1}, {95, 1}, {96, 0.994118f}, {159, 0.005882f}, {160, 0},
                       {255, 0}}),
      FromBreakpoints("Rainbow", 64,
                      {{0, 1}, {25, 1}, {26, 0.936508f}, {37, 0.063492f}, {38, 0}, {50, 0}, {51, 0.031746f},
                       {63, 0.666667f}},
                      {{0, 0}, {25, 0.992063f}, {26, 1}, {37, 1}, {38, 0.984127f}, {50, 0.031746f}, {51, 0}, {63, 0}},
                      {{0, 0}, {37, 0}, {38, 0.015873f}, {50, 0.968254f}, {51, 1}, {63, 1}}),
      FromBreakpoints("Deepgreen", 64, {{0, 0}, {42, 0}, {63, 1}}, {{0, 0}, {63, 1}}, {{0, 0}, {21, 0}, {63, 1}}),
      FromBreakpoints("Ocean", 64, {{0, 0}, {42, 0}, {63, 1}}, {{0, 0}, {21, 0}, {63, 1}}, {{0, 0}, {63, 1}}),
      FromBreakpoints("Cool", 64, {{0, 0}, {63, 1}}, {{0, 1}, {63, 0}}, {{0, 1}, {63, 1}}),
      FromBreakpoints("Hsv", 64,
                      {{0, 1}, {10, 1}, {11, 0.952381f}, {21, 0}, {42, 0}, {52, 0.952381f}, {53, 1}, {63, 1}},
                      {{0, 0}, {10, 0.952381f}, {11, 1}, {31, 1}, {32, 0.952381f}, {42, 0}, {63, 0}},
                      {{0, 0}, {21, 0}, {31, 0.952381f}, {32, 1}, {52, 1}, {53, 0.952381f}, {63, 0}}),
      Pink(),
      FromBreakpoints("Hot", 64, {{0, 0}, {25, 0.992063f}, {26, 1}, {63, 1}},
                      {{0, 0}, {25, 0}, {26, 0.031746f}, {50, 0.984127f}, {51, 1}, {63, 1}},
                      {{0, 0}, {50, 0}, {51, 0.047619f}, {63, 1}}),
      FromStops("Parula", parula),
      FromStops("Magma", kMagmaStops),
      FromStops("Inferno", kInfernoStops),
      FromStops("Plasma", kPlasmaStops),
      FromStops("Viridis", kViridisStops),
      FromStops("Cividis", kCividisStops),
      FromStops("Twilight", kTwilightStops),
      Twshifted(),
      FromStops("Turbo", kTurboStops),
      FromBreakpoints("Red", 2, {{0, 0}, {1, 1}}, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}),
      FromBreakpoints("Green", 2, {{0, 0}, {1, 0}}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 0}}),
      FromBreakpoints("Blue", 2, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}, {{0, 0}, {1, 1}}),
  };
  // clang-format on
  return maps;
}

// Half away from zero.
template <class T>
T RoundedEntry(double v) {
  return T(std::round(v));
}

// Calls out(channel, entry, value) for each palette entry, from the last down to 0. With 9 stops
// and 256 entries the step is 31.875, so entry 40 lies between stops 1 and 2, 8.125 past stop 1.
template <class Out>
void FromStops(const float* const s[3], int n, uint32_t m, uint32_t maximum, Out&& out) {
  // Guards both divisions by n - 1 and step. Nothing is passed to out in this case, so the palette
  // keeps what it held.
  if (n < 2 || m < 2) return;
  const float step = float(m - 1) / float(n - 1);
  std::vector<float> pos(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) pos[size_t(k)] = float(k) * step;
  // Starting at n - 2 keeps i + 1 a valid stop; the top entry is reached as the end of the last
  // segment.
  int i = n - 2;
  for (uint32_t j = m; j-- > 0;) {
    // The entries run downwards, so the stop only ever moves down.
    while (i > 0 && pos[size_t(i)] > float(j)) --i;
    for (int c = 0; c < 3; ++c) {
      const float a = s[c][i], b = s[c][i + 1];
      const float v = ((b - a) * (float(j) - pos[size_t(i)]) / step + a) * float(maximum);
      // Negative values and NaN become 0 here, since converting them to unsigned is undefined. The
      // callers cap the upper end.
      out(c, j, v > 0 ? uint32_t(v) : 0u);
    }
  }
}

// Byte 0 is red, 1 green and 2 blue, matching the palette order. Bit 31 lies in byte 3 and so
// never reaches a palette.
uint8_t ColourByte(uint32_t colour, int c) { return uint8_t(colour >> (8 * c)); }

// Rewrites the image in place. The callables passed as clampIndex merely widen the sample, so each
// luma table needs an entry for every value that the samples can take.
template <class T, class Sample>
void Pixels(T* image, uint32_t w, uint32_t h, uint32_t ch, bool bgr, bool grey, uint32_t top, const T* const pal[3],
            const double* const luma[3], Sample&& clampIndex) {
  // Counted in samples of T, not bytes, because it is added to a T pointer.
  const size_t stride = PaddedRowSamples<T>(w, ch);
  const size_t ri = bgr ? 2 : 0, bi = bgr ? 0 : 2;
  for (uint32_t y = 0; y < h; ++y) {
    T* row = image + stride * y;
    for (uint32_t x = 0; x < w; ++x) {
      T* px = row + size_t(x) * ch;
      uint32_t index;
      if (grey) {
        index = clampIndex(px[0]);
      } else {
        const double l = luma[0][clampIndex(px[ri])] + luma[1][clampIndex(px[1])] + luma[2][clampIndex(px[bi])];
        index = std::min(uint32_t(l), top);
      }
      // Grey samples are limited only here: 5000 in a 10-bit image picks entry 1023.
      index = std::min(index, top);
      px[ri] = pal[0][index];
      px[1] = pal[1][index];
      px[bi] = pal[2][index];
    }
  }
}

}  // namespace

const PseudoMapStops* PseudoMap(int selector) {
  // Built on the first call, with initialisation that is thread-safe in C++. The table is never
  // changed afterwards, so returned pointers stay valid.
  static const std::vector<PseudoMapStops> maps = BuildMaps();
  if (selector < 1 || selector > kPseudoMapCount) return nullptr;
  return &maps[size_t(selector - 1)];
}

void PseudoPaletteLinear(uint32_t start, uint32_t end, uint8_t out[3][256]) {
  for (int i = 0; i < 256; ++i) {
    const double e = i / 255.0;
    for (int c = 0; c < 3; ++c) {
      const double s = ColourByte(start, c) / 255.0, t = ColourByte(end, c) / 255.0;
      // Entry 0 is the start colour and entry 255 the end colour. Blending 0 to 200, entry 128 is
      // 100.39, rounded to 100.
      out[c][i] = RoundedEntry<uint8_t>((e * t + (1 - e) * s) * 255);
    }
  }
}

void PseudoPaletteFromStops8(const float* r, const float* g, const float* b, int n, uint8_t out[3][256]) {
  const float* const s[3] = {r, g, b};
  // The cap absorbs a single-precision result slightly above the maximum, which the narrowing cast
  // would otherwise wrap.
  FromStops(s, n, 256, 255, [&](int c, uint32_t j, uint32_t v) { out[c][j] = uint8_t(std::min(v, 255u)); });
}

void PseudoPaletteFromStops16(const float* r, const float* g, const float* b, int n, uint32_t m, uint32_t maximum,
                              std::vector<uint16_t> out[3]) {
  const float* const s[3] = {r, g, b};
  // Sizes the vectors before they are written by index, and leaves zeros if there are too few
  // stops to interpolate.
  for (int c = 0; c < 3; ++c) out[c].assign(m, 0);
  FromStops(s, n, m, maximum, [&](int c, uint32_t j, uint32_t v) { out[c][j] = uint16_t(std::min(v, maximum)); });
}

void BuildPseudoPalettes(int8_t selector, uint32_t start, uint32_t end, uint32_t channels, uint8_t depth16,
                         PseudoPalettes& out) {
  // Cleared first, so that each early return leaves the palettes switched off even if an earlier
  // call had filled them.
  out.active = false;
  if (channels <= 1) return;
  // Depth 12 gives 4096 entries. Depths above 16 would not fit the 16-bit palette values.
  const uint32_t m = depth16 != 0 ? 1u << depth16 : 0;
  if (selector == -1) {
    if (!(start & 0x80000000u) || !(end & 0x80000000u)) return;
    PseudoPaletteLinear(start, end, out.p8);
    if (m != 0) {
      for (int c = 0; c < 3; ++c) {
        out.p16[c].assign(m, 0);
        const double s = ColourByte(start, c) / 255.0, t = ColourByte(end, c) / 255.0;
        for (uint32_t i = 0; i < m; ++i) {
          const double o = double(i) / double(m - 1);
          // Computed afresh from the colour bytes rather than widened from p8, so steps stay fine.
          // At depth 12 a byte of 128 becomes 128 / 255 * 4095, rounded to 2056.
          out.p16[c][i] = RoundedEntry<uint16_t>((o * t + (1 - o) * s) * double(m - 1));
        }
      }
    }
  } else if (const PseudoMapStops* map = PseudoMap(selector)) {
    PseudoPaletteFromStops8(map->r.data(), map->g.data(), map->b.data(), map->Count(), out.p8);
    if (m != 0) PseudoPaletteFromStops16(map->r.data(), map->g.data(), map->b.data(), map->Count(), m, m - 1, out.p16);
  } else {
    return;
  }
  // With depth 0 the 8-bit palettes alone are enough, and p16 is left as it was.
  out.active = m == 0 || (out.p16[0].size() == m && out.p16[1].size() == m && out.p16[2].size() == m);
}

void PseudoColour8(uint8_t* image, uint32_t width, uint32_t height, uint32_t channels, bool bgr, bool grey,
                   const PseudoPalettes& palettes, const double* const luma[3]) {
  // Pixels writes samples 0 to 2, so fewer than three channels would run into the neighbouring
  // pixel.
  if (!palettes.active || channels < 3) return;
  const uint8_t* const pal[3] = {palettes.p8[0], palettes.p8[1], palettes.p8[2]};
  Pixels(image, width, height, channels, bgr, grey, 255, pal, luma, [](uint8_t v) { return uint32_t(v); });
}

void PseudoColour16(uint16_t* image, uint32_t width, uint32_t height, uint32_t channels, bool bgr, bool grey,
                    uint8_t depth, const PseudoPalettes& palettes, const double* const luma[3]) {
  const uint32_t m = 1u << depth;
  // The sizes are tested as well as the flag, because active can be set with only the 8-bit
  // palettes built.
  if (!palettes.active || channels < 3 || palettes.p16[0].size() < m || palettes.p16[1].size() < m ||
      palettes.p16[2].size() < m)
    return;
  // These point into the vectors, so the palettes must not be rebuilt while the loop runs.
  const uint16_t* const pal[3] = {palettes.p16[0].data(), palettes.p16[1].data(), palettes.p16[2].data()};
  Pixels(image, width, height, channels, bgr, grey, m - 1, pal, luma, [](uint16_t v) { return uint32_t(v); });
}

}  // namespace bcam
