// The register lists of the CGARPO08 sensor (5280 x 3954; modes 0 = full,
// 1 = 3952 x 3952 centre crop, 2, 3 and 4 binned or skipped): the two
// start-up lists, the four mode lists and the conversion-gain lists. The
// mode lists are made from the registers whose values differ between the
// modes (two of them only in modes 0 and 1) and the 19 every mode shares,
// in ascending register order. A pair is {register 0xBBRR, value}: the bank
// write of bank BB.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "models/register_table.h"

namespace bcam {

extern const std::array<RegPair, 23> kGarpo08StartOne;
extern const std::array<RegPair, 7> kGarpo08StartTwo;
// The list of mode 0 or 1 (53 pairs), 2, 3 or 4 (51 pairs); any other
// index takes the list of modes 0 and 1.
std::span<const RegPair> Garpo08ModeList(unsigned mode);
// The conversion-gain list, high (on) or low.
std::span<const RegPair> Garpo08GainList(bool on);

// A register that differs between the modes: its values in modes 0 and 1,
// 2, 3 and 4; kGarpo08Absent where a mode does not write it.
inline constexpr int16_t kGarpo08Absent = -1;
struct Garpo08ModeRow {
  uint16_t reg;
  int16_t value[4];
};
extern const std::array<Garpo08ModeRow, 34> kGarpo08ModeRows;
extern const std::array<RegPair, 19> kGarpo08ModeCommon;

}  // namespace bcam
