// The start-up tables of the CGARPO03 / CGARPO04 / CGARPO04V2 sensors: the
// sensor's set-up list (bank writes of banks 0x02 .. 0x12, no sleeps) and
// the short lists before and after it.
//
// The 2048 x 1536 sensor's list (CGARPO03, 200 pairs) is kept in ascending
// order of bank, then register. The other two are made from it:
//   CGARPO04V2 (198): without bank 2 register 0x11 and bank 0x12 register
//     0x0d, bank 2 register 0x14 = 0xe4;
//   CGARPO04 (186): without the 15 registers its sensor lacks, with bank 2
//     register 0x79 = 0x08 and its own values of bank 2 register 0x01 and
//     bank 0x0f registers 0x36, 0x3a, 0x47, ordered by register with the
//     banks interleaved.
#pragma once

#include <array>
#include <span>

#include "models/register_table.h"

namespace bcam {

extern const std::array<RegPair, 200> kGarpo03SetUp;
extern const std::array<RegPair, 198> kGarpo04V2SetUp;
extern const std::array<RegPair, 186> kGarpo04SetUp;

// The registers the CGARPO04 list lacks against the CGARPO03 list, as
// {bank word, register << 8}.
extern const std::array<RegPair, 15> kGarpo04Lacks;

extern const std::span<const RegPair> kGarpo03TableA;  // 30 ms, then 4 pairs
extern const std::span<const RegPair> kGarpo04TableA;  // the 4 pairs
extern const std::span<const RegPair> kGarpo03TableC;  // 9 pairs
extern const std::span<const RegPair> kGarpo04TableC;  // 14 pairs

}  // namespace bcam
