// Conversions between a white balance held as colour temperature and tint
// and one held as red, green and blue gains (256 = 1.0).
//
// Temperature in kelvin, 2000..15000 (neutral 6503); tint in thousandths of
// the green ratio, 200..2500 (neutral 1000). Pure functions.
#pragma once

#include <cstdint>

namespace bcam {

inline constexpr int32_t kWbTempNeutral = 6503;
inline constexpr int32_t kWbTintNeutral = 1000;
inline constexpr int32_t kWbTempMin = 2000;
inline constexpr int32_t kWbTempMax = 15000;
inline constexpr int32_t kWbTintMin = 200;
inline constexpr int32_t kWbTintMax = 2500;

// Gains for a temperature and tint (each clamped to its range); returns the
// green gain.
int32_t TempTint2Gain(int32_t temperature, int32_t tint, int32_t gains[3]);
// Temperature and tint of three gains, always written; true when both lie
// in their ranges.
bool Gain2TempTint(const int32_t gains[3], int32_t* temperature, int32_t* tint);

}  // namespace bcam
