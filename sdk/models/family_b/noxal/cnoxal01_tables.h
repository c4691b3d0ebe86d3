// The start-up tables of the NOXAL sensors (pairs of bridge command words
// and data; bank writes are words 0x1000 | bank). Table A is the 1600 x 1100
// sensor's configuration: 165 bank writes in banks 0x02, 0x04 to 0x08, 0x10
// to 0x14 and 0x16 to 0x19 by ascending register, then a 5 ms sleep; table
// A3 the 3200 x 2200 sensor's: 153 bank writes in the same banks, then 5 ms.
// The other units' tables derive from these (noxal_programs.h).
#pragma once

#include <span>

#include "models/register_table.h"

namespace bcam {

extern const std::span<const RegPair> kNoxalTableA;
extern const std::span<const RegPair> kNoxalTableA3;
extern const std::span<const RegPair> kNoxalTableB;  // the analogue gain stage; 10 ms settle
extern const std::span<const RegPair> kNoxalTableC;  // readout and black level
extern const std::span<const RegPair> kNoxalTableD;  // readout setting inside a register hold
extern const std::span<const RegPair> kNoxalTableE;  // output on, out of standby, mode 0

}  // namespace bcam
