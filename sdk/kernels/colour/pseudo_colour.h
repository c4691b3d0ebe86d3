// Pseudo colour: the luminance of each pixel (or its grey value) picks an
// entry of three palettes, which replace its red, green and blue samples.
//
// The palettes come from a blend between two colours (selector -1) or from
// one of the built-in maps 1..26, each a list of N stops evenly spaced over
// the input range. Stops are interpolated in single precision:
// step = (M - 1) / (N - 1), stop k sits at k x step; entry j takes the
// largest stop i <= N - 2 at or below j and is trunc(((s[i+1] - s[i]) x (j -
// position_i) / step + s[i]) x maximum).
#pragma once

#include <cstdint>
#include <vector>

namespace bcam {

inline constexpr int kPseudoMapCount = 26;

// One built-in map: its name and its stops (three values in 0..1 each).
struct PseudoMapStops {
  const char* name;
  std::vector<float> r, g, b;
  int Count() const { return int(r.size()); }
};

// Map 1..26 (null for other selectors).
const PseudoMapStops* PseudoMap(int selector);

struct PseudoPalettes {
  bool active = false;
  uint8_t p8[3][256] = {};       // red, green, blue
  std::vector<uint16_t> p16[3];  // 2^depth entries each (16-bit pipeline)
};

// Colours are 0x00BBGGRR with bit 31 set once given.
void PseudoPaletteLinear(uint32_t start, uint32_t end, uint8_t out[3][256]);
void PseudoPaletteFromStops8(const float* r, const float* g, const float* b, int n, uint8_t out[3][256]);
void PseudoPaletteFromStops16(const float* r, const float* g, const float* b, int n, uint32_t m, uint32_t maximum,
                              std::vector<uint16_t> out[3]);

// The palettes of a selector for an output of `channels` samples per pixel
// (`depth16`: the 16-bit pipeline's depth, 0 in the 8-bit pipeline). Not
// active for a grey output, selector 0 or out of range, or a blend whose
// colour lacks bit 31.
void BuildPseudoPalettes(int8_t selector, uint32_t start, uint32_t end, uint32_t channels, uint8_t depth16,
                         PseudoPalettes& out);

// The pixel kernels: grey mode indexes with sample 0, colour mode with
// min(trunc(Wr[R] + Wg[G] + Wb[B]), maximum) (luma: the pipeline's tables of
// 0.299 v, 0.587 v, 0.114 v). Indexes above the palette are held at its
// last entry. Rows padded as the pipeline's images; a fourth sample is left.
void PseudoColour8(uint8_t* image, uint32_t width, uint32_t height, uint32_t channels, bool bgr, bool grey,
                   const PseudoPalettes& palettes, const double* const luma[3]);
void PseudoColour16(uint16_t* image, uint32_t width, uint32_t height, uint32_t channels, bool bgr, bool grey,
                    uint8_t depth, const PseudoPalettes& palettes, const double* const luma[3]);

}  // namespace bcam
