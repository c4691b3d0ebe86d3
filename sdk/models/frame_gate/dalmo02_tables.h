// The register tables of the DALMO02 sensor: the mode, start-up, start and
// release tables of the first design and of its revision (the revision's
// start-up table is the first design's with twelve pairs put in).
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "models/register_table.h"

namespace bcam {

inline constexpr size_t kDalmo02StartupLength = 70;
inline constexpr size_t kDalmo02V2StartupLength = 82;

extern const std::array<RegPair, kDalmo02StartupLength> kDalmo02Startup;
extern const std::array<RegPair, kDalmo02V2StartupLength> kDalmo02V2Startup;

extern const std::span<const RegPair> kDalmo02FullModes, kDalmo02OtherModes;
extern const std::span<const RegPair> kDalmo02Start, kDalmo02V2Start;
// The release of the first design and of the revision on a new FPGA (the
// first design sleeps 30 ms more), and of the revision on an old FPGA.
extern const std::span<const RegPair> kDalmo02Release, kDalmo02V2Release, kDalmo02V2OldRelease;
extern const std::span<const RegPair> kDalmo02V2Mode;

}  // namespace bcam
