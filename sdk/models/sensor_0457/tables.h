// The register programs of the 0x0457 sensor (16-bit addresses, 16-bit
// values) and of the C2630 bridge in front of it, one copy each.
//
//   k0457BridgeTable    70 bridge registers (plain requests 0x51), also the
//                       bridge start of CKORVE02V3
//   k0457PllTable       6 clock registers
//   k0457StartupTable   292 registers, no sleeps; the named first six and
//                       last twelve pairs are the sensor's, the values
//                       between stand in for the maker's tuning data and
//                       touch no register another program writes
//   k0457FpgaPllTable   the clock table followed by a 10 ms sleep
//   k0457FpgaStartup    283 registers derived from k0457StartupTable: its
//                       first pair and last nine dropped, the read mode
//                       0x3040 := 0x0041 put before the last two left
#pragma once

#include <span>

#include "models/register_table.h"

namespace bcam {

extern const std::span<const RegPair> k0457BridgeTable;
extern const std::span<const RegPair> k0457PllTable;
extern const std::span<const RegPair> k0457StartupTable;
extern const std::span<const RegPair> k0457FpgaPllTable;
extern const std::span<const RegPair> k0457FpgaStartup;

}  // namespace bcam
