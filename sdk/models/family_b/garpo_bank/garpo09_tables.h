// The register lists of the CGARPO09 sensor (4928 x 4928, modes 0, 1 = 2 x
// 2 and 2 = 3 x 3): the two start-up lists and the three 53-pair mode lists,
// the latter made from the registers whose values differ between the modes
// and the 32 that all modes share, in ascending register order. A pair is
// {register 0xBBRR, value}: the bank write of bank BB.
#pragma once

#include <array>
#include <span>

#include "models/register_table.h"

namespace bcam {

extern const std::array<RegPair, 38> kGarpo09StartOne;
extern const std::array<RegPair, 10> kGarpo09StartTwo;
// The list of mode 0, 1 or 2.
std::span<const RegPair> Garpo09ModeList(unsigned mode);

// The registers that differ, with their values in modes 0, 1 and 2.
struct Garpo09ModeRow {
  uint16_t reg;
  uint8_t value[3];
};
extern const std::array<Garpo09ModeRow, 21> kGarpo09ModeRows;
extern const std::array<RegPair, 32> kGarpo09ModeCommon;

}  // namespace bcam
