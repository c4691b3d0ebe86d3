// Register programs of the 8-bit-address sensor design that the CCmos engine
// (cmos8_sensor.h) and CQX01V2 (cqx01v2.h) share.
#pragma once

#include <cstdint>

#include "brisomatcam.h"
#include "models/cmos8/cmos8_data.h"
#include "models/register_table.h"

namespace bcam {

// The register value of gain `x` (per cent) through the map, without the
// map's offset.
uint16_t MapCmos8Gain(const Cmos8GainMap& map, uint32_t x);

// The four colour gains 0x2B to 0x2E, walked with the error exit.
HRESULT WriteCmos8Gain(RegisterPort& port, const Cmos8GainMap& map, uint16_t gain);

// The shutter of `rows` lines: the upper word into 0x08 and the low word
// into 0x09 where the sensor has the upper word, else 0x09 saturated at
// 0xFFFF (logged). The result of the 0x09 write (or of the first failure
// of a checked upper word).
HRESULT WriteCmos8Shutter(RegisterPort& port, const Cmos8ShutterRule& rule, uint32_t rows);

// The PLL program of multiplier M and divider P (error exit).
HRESULT WriteCmos8Pll(RegisterPort& port, uint8_t multiplier, uint8_t divider);

}  // namespace bcam
