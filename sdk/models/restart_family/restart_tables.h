// The register programs of the restart-family sensor (chip id 0x0577) and
// its bridge, one copy shared by every unit of the family. All sensor values
// are 8-bit; no table has a sleep pair.
//
//   kRestartBridgeTable   70 bridge registers (plain requests 0x51); the
//                         window program rewrites 0x2725, 0x27E5 and 0x27E6
//   kRestartClockTable    17 clock registers
//   kRestartStartupTable  204 tuning registers, none written by any other
//                         program; the values between the named first and
//                         last pairs stand in for the maker's data
//   kRestartOutputTable   24 output-format registers
//   kRestartModeTables    10 binning registers per mode (full, 2x2, 4x4)
#pragma once

#include <cstddef>
#include <iterator>
#include <span>

#include "models/register_table.h"

namespace bcam {

extern const std::span<const RegPair> kRestartBridgeTable;
extern const std::span<const RegPair> kRestartClockTable;
extern const std::span<const RegPair> kRestartStartupTable;
extern const std::span<const RegPair> kRestartOutputTable;
extern const std::span<const RegPair> kRestartModeTables[3];

}  // namespace bcam
