// The register programs of the 0x3E sensor family (16-bit addresses, 8-bit
// values), one copy each. CKORVE02V3's bridge start is the 70-pair table of
// the 0x0457 units (sensor_0457/tables.h).
//
//   k3eStartupTable  121 registers of CKORVE02V2's sensor, no sleeps: reset
//                    and standby first, the gain pair twice (0x7F/0x1F
//                    early, the default 0x03/0x10 later), the line length
//                    0x0708, the exposure 0x3E01 := 0x3E, the window
//                    offsets 0x3211 := 0x08 and 0x3213 (0x00, later 0x02),
//                    streaming last; the values between the named pairs
//                    stand in for the maker's tuning data and touch no
//                    register another program writes
//   k3ePllTable      13 clock registers with a 10 ms sleep (CKORVE02V2)
//   k3eBridgedTable  68 registers of CKORVE02V3's sensor: reset and standby,
//                    the 1920 x 1080 window at column 2, row 4 of the
//                    array, the frame length 1125, the tuning stand-ins,
//                    0x36E9 := 0x59 and 0x36F9 := 0x21 last
#pragma once

#include <span>

#include "models/register_table.h"

namespace bcam {

extern const std::span<const RegPair> k3eStartupTable;
extern const std::span<const RegPair> k3ePllTable;
extern const std::span<const RegPair> k3eBridgedTable;

}  // namespace bcam
