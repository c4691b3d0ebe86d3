// The lens table.
#include "camera/lens/lens_table.h"

#include <cmath>

namespace bcam {
namespace {

// Compact source row that BuildTable expands into a LensEntry. The curves are not part of it: they
// are attached by id, so a distance range other than 0, 0 belongs to ids that BuildTable gives
// curves.
struct LensRow {
  uint16_t id;
  uint16_t minDist;
  uint16_t maxDist;
  const char* name;
};

// clang-format off
// id, working-distance range of the curves (0, 0 without curves), name.
constexpr LensRow kLensRows[] = {
    {50, 0, 0, "Canon EF-S 18-200mm f/3.5-5.6 IS"},
    {127, 0, 0, "Tamron 18-200mm f/3.5-6.3 Di II VC (B018)"},
    {172, 0, 0, "Sigma 150-600mm f/5-6.3 DG OS HSM|S"},
    {237, 0, 0, "Canon EF 24-105mm f/4L IS USM"},
    {239, 0, 0, "Canon EF 85mm f/1.2L II USM"},
    {241, 45, 255, "Canon EF 50mm f/1.2L USM"},
    {250, 0, 0, "Canon EF 24mm f/1.4L II USM"},
    {254, 0, 0, "Canon EF 100mm f/2.8L Macro IS USM"},
    {488, 0, 0, "Canon EF-S 15-85mm f/3.5-5.6 IS USM"},
    {495, 0, 0, "Canon EF 24-70mm f/2.8L II USM"},
    {503, 0, 0, "Canon EF 24mm f/2.8 IS USM"},
    {504, 0, 0, "Canon EF 24-70mm f/4L IS USM"},
    {507, 0, 0, "Canon EF 16-35mm f/4L IS USM"},
    {747, 0, 0, "Canon EF 100-400mm f/4.5-5.6L IS II USM"},
    {750, 0, 0, "Canon EF 35mm f/1.4L II USM"},
    {751, 0, 0, "Canon EF 16-35mm f/2.8L III USM"},
    {4143, 0, 0, "Tamron 18-200mm f/3.5-6.3 Di III VC (A14)"},
    {4146, 26, 183, "Canon EF-S 18-55mm f/3.5-5.6 IS STM"},
    {4150, 0, 0, "Canon EF-S 10-18mm f/4.5-5.6 IS STM"},
    {4156, 0, 0, "Canon EF 50mm f/1.8 STM"},
    {4158, 0, 0, "Canon EF-S 18-55mm f/4-5.6 IS STM"},
    {36912, 40, 272, "Canon EF-S 18-135mm f/3.5-5.6 IS USM"},
    {43700, 0, 0, "Canon EF 35mm f/1.4L USM"},
    {43718, 0, 0, "Canon EF 50mm f/1.4 USM"},
};

// The measured curves: the one of the prime lens, the shortest and longest
// focal length of each zoom lens.
struct MeasuredCurve {
  // Matches an id in kLensRows. An id may occur more than once, with poly.focal telling its curves
  // apart.
  uint16_t id;
  FocusPoly poly;
};
// Coefficients run from the sixth power down to the constant. Row order does not matter, since
// Measured searches by id and focal length.
const MeasuredCurve kMeasured[] = {
    {241, {50, {-1.340665e-09, 1.285261e-06, -0.0005001453, 0.1014881, -11.4507, 703.1916, -15843.59}}},
    {4146, {18, {-3.541967e-09, 2.330496e-06, -0.0006156552, 0.08361256, -6.193748, 242.6227, -3048.231}}},
    {4146, {55, {-3.402662e-09, 2.242174e-06, -0.0005938291, 0.08099413, -6.041102, 239.0464, -3188.051}}},
    {36912, {18, {-2.546953e-10, 2.635578e-07, -0.0001110771, 0.0245811, -3.070991, 216.6206, -4412.703}}},
    {36912, {135, {-2.825034e-10, 2.876339e-07, -0.0001191653, 0.02591899, -3.186716, 222.0881, -4977.6}}},
};

// The focal lengths of the zoom lenses' curves.
constexpr uint16_t kFocals4146[] = {18, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 37, 38,
                                    39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 55};
// Keep the list ascending, with a kMeasured row for its first and last entry (here 18 and 135),
// because ZoomCurves interpolates between exactly those two.
constexpr uint16_t kFocals36912[] = {18, 19, 20, 22, 24, 27, 29, 35, 42, 50, 56, 59, 62, 64, 67, 69, 71,
                                     72, 74, 76, 78, 79, 81, 85, 88, 89, 91, 92, 93, 96, 97, 98, 100, 102,
                                     103, 104, 108, 109, 112, 113, 114, 115, 116, 119, 121, 122, 128, 132, 135};
// clang-format on

const FocusPoly* Measured(uint16_t id, uint16_t focal) {
  // Needs an exact match of both id and focal length; there is no nearest choice, and null means
  // that no such curve was measured.
  for (const MeasuredCurve& m : kMeasured)
    if (m.id == id && m.poly.focal == focal) return &m.poly;
  return nullptr;
}

// A zoom lens's curves between its two measured ends: the coefficients
// follow the focal length linearly (a calibration of the same form as the
// measured curves).
template <size_t N>
std::vector<FocusPoly> ZoomCurves(uint16_t id, const uint16_t (&focals)[N]) {
  // Both ends are used without a null test, so they must exist in kMeasured and have different
  // focal lengths, or the division below has a zero divisor.
  const FocusPoly* lo = Measured(id, focals[0]);
  const FocusPoly* hi = Measured(id, focals[N - 1]);
  std::vector<FocusPoly> curves;
  for (uint16_t f : focals) {
    FocusPoly p;
    p.focal = f;
    // For id 4146 at 29 mm, t is 11/37, about 0.297, which takes the constant term from -3048.231
    // to about -3089.80.
    const double t = double(f - lo->focal) / double(hi->focal - lo->focal);
    for (int i = 0; i < 7; ++i) p.c[i] = lo->c[i] + (hi->c[i] - lo->c[i]) * t;
    // A measured curve replaces the interpolated one, so the ends keep their exact coefficients
    // without rounding.
    if (const FocusPoly* m = Measured(id, f)) p = *m;
    curves.push_back(p);
  }
  return curves;
}

std::vector<LensEntry> BuildTable() {
  std::vector<LensEntry> table;
  for (const LensRow& row : kLensRows) {
    LensEntry e;
    e.id = row.id;
    e.minDist = row.minDist;
    e.maxDist = row.maxDist;
    e.name = row.name;
    if (row.id == 241) e.curves.push_back(*Measured(241, 50));
    if (row.id == 4146) e.curves = ZoomCurves(4146, kFocals4146);
    if (row.id == 36912) e.curves = ZoomCurves(36912, kFocals36912);
    table.push_back(std::move(e));
  }
  // The closing row with id 0 is where FindLens stops; new lenses must come before it.
  table.push_back(LensEntry{});
  return table;
}

}  // namespace

// clang-format off
const uint8_t kApertureCodes[kApertureCodeCount] = {13, 16, 19, 22, 24, 26, 29, 32, 35, 37, 40, 43, 45, 48, 51,
                                                    53, 56, 59, 61, 64, 67, 69, 72, 75, 77, 79, 82, 85, 88, 91};
// Parallel to kApertureCodes: label i names code i, so both lists must change together. Eight
// codes make one stop, as from 40 (\"4\") to 48 (\"5.6\").
const char* const kApertureLabels[kApertureCodeCount] = {
    "1.2", "1.4", "1.6", "1.8", "2", "2.2", "2.5", "2.8", "3.2", "3.5", "4", "4.5", "5", "5.6", "6.3",
    "7.1", "8", "9", "10", "11", "13", "14", "16", "18", "20", "22", "25", "29", "32", "36"};
// clang-format on

int32_t EvalFocusPoly(const FocusPoly& poly, double d) {
  // Large terms of opposite sign nearly cancel, so regrouping them could change the rounding and,
  // through the truncation, the motor position. The curve of id 241 gives about 2954.09 at
  // distance 100, hence 2954.
  const double sum = poly.c[0] * d * d * d * d * d * d + poly.c[1] * d * d * d * d * d + poly.c[2] * d * d * d * d +
                     poly.c[3] * d * d * d + poly.c[4] * d * d + poly.c[5] * d + poly.c[6];
  return int32_t(std::trunc(sum));
}

const std::vector<LensEntry>& LensTable() {
  // Initialised once, even with several threads calling first. The table is const and lives until
  // the process ends, so pointers from FindLens stay valid that long.
  static const std::vector<LensEntry> table = BuildTable();
  return table;
}

const LensEntry* FindLens(uint16_t id) {
  for (const LensEntry& e : LensTable()) {
    // Tested before the match, so looking up id 0 gives null and not the closing row.
    if (e.id == 0) break;
    if (e.id == id) return &e;
  }
  return nullptr;
}

}  // namespace bcam
