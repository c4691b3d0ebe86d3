// The built-in table of known interchangeable lenses: the id each lens
// reports, its display name and, for a few, focus calibration curves that map
// a working distance to a focus-motor position.
#pragma once

#include <cstdint>
#include <vector>

namespace bcam {

// p(d) = c[0]·d⁶ + c[1]·d⁵ + ... + c[5]·d + c[6] at the focal length `focal`.
struct FocusPoly {
  uint16_t focal = 0;  // mm; 0 = no curve
  double c[7] = {};
};

// Evaluates the curve term by term in double precision and truncates the
// sum toward zero.
int32_t EvalFocusPoly(const FocusPoly& poly, double distance);

struct LensEntry {
  uint16_t id = 0;
  uint16_t minDist = 0;  // the working-distance range the curves hold in
  uint16_t maxDist = 0;
  const char* name = nullptr;
  std::vector<FocusPoly> curves;  // by ascending focal length; empty for most rows
};

// The process-wide table, built on first use; ends with a row whose id is 0.
const std::vector<LensEntry>& LensTable();

// The first row whose id is `id`; null when none.
const LensEntry* FindLens(uint16_t id);

// The lens's aperture codes (1/8 stop) with their labels, widest first.
constexpr uint32_t kApertureCodeCount = 30;
extern const uint8_t kApertureCodes[kApertureCodeCount];
extern const char* const kApertureLabels[kApertureCodeCount];

}  // namespace bcam
