// The start-up tables of CGARPO02 and CGARPO06.
//
//   kGarpo02Main    93 sensor registers 0x3160..0x3a53, ascending, each once
//   kGarpo02Output  the 41 pairs of the output set-up
//   kGarpo06Main    216 sensor registers 0x3460..0x5226, ascending, each once
//   kGarpo06Mode    ApplyMode's 19 registers with their values in mode 0 and
//                   in every other mode, in the order they are written
//
// The two main tables are sensor tuning data: only their shape (range,
// count, order) is the sensor's; the values are the placeholder
// configuration of this build.
#pragma once

#include <span>

#include "models/family_b/cmos26/sensor_4k.h"
#include "models/register_table.h"

namespace bcam {

extern const std::span<const RegPair> kGarpo02Main;
extern const std::span<const RegPair> kGarpo02Output;
extern const std::span<const RegPair> kGarpo06Main;
extern const std::span<const ModeValue> kGarpo06Mode;

}  // namespace bcam
