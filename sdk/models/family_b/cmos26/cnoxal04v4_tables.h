// The start-up table of the CNOXAL04V4 sensor: 217 sensor registers in
// ascending order from 0x3460 (value 0x21) to 0x5226 (value 0x82), each
// once, sent as one bulk of sensor triples. Only its shape, first and last
// rows are the sensor's; the values between are the placeholder
// configuration of this build.
#pragma once

#include <span>

#include "models/register_table.h"

namespace bcam {

extern const std::span<const RegPair> kNoxal04V4StartUp;

}  // namespace bcam
