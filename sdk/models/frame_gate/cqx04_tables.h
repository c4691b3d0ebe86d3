// The sensor tables of CQX04 (16-bit registers and values; register 0xFFFF
// a sleep):
//   kQx04TableA     6 pairs
//   kQx04TableB     14 pairs (two sleeps of 5 ms)
//   kQx04StartUp    269 pairs: 268 sensor registers 0x21..0x30A, each once,
//                   ascending, then 5 ms. Its named first and last rows are
//                   the sensor's; the values between are the placeholder
//                   configuration of this build.
#pragma once

#include <span>

#include "models/register_table.h"

namespace bcam {

extern const std::span<const RegPair> kQx04TableA;
extern const std::span<const RegPair> kQx04TableB;
extern const std::span<const RegPair> kQx04StartUp;

}  // namespace bcam
