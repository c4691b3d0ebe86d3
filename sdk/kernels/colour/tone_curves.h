// The tone tables: contrast, brightness and gamma folded into one look-up
// table, the built-in tone-mapping curve, the logarithmic filmic curve and
// the reduction of a 16-bit table to a smaller depth.
//
// A table of depth d has m + 1 entries, m = 2^d - 1 (at most 255 for byte
// tables). The builders never fail; every entry they write is in 0..m.
#pragma once

#include <cstdint>

namespace bcam {

// dst[i] = curve[G[B[C[i]]]] for i = 0..m (without a curve G[B[C[i]]]):
// contrast -255..255 first (the alternate formula on models that ask for
// it), then brightness -255..255, then gamma in percent (100 neutral), then
// the optional curve of the same entry width indexed by that result.
void CalcLut(uint8_t* dst, uint8_t depth, bool alternateContrast, int32_t contrast, int32_t brightness, int32_t gamma,
             const uint8_t* curve);
void CalcLut(uint16_t* dst, uint8_t depth, bool alternateContrast, int32_t contrast, int32_t brightness, int32_t gamma,
             const uint16_t* curve);

// The logarithmic filmic curve: 256 byte entries, or 2^depth 16-bit ones.
// Every caller passes white 0.5, strength 1, blackScale 1.
void LogCurve8(double white, double strength, double blackScale, uint8_t* out);
void LogCurve16(double white, double strength, double blackScale, uint8_t depth, uint16_t* out);

// The built-in tone-mapping curve: 256 byte entries and 65,536 16-bit ones;
// entry 257 x i of the 16-bit table shifted right by 8 is byte entry i.
const uint8_t* BuiltinCurve8();
const uint16_t* BuiltinCurve16();

// dst[i] = table[i << (16 - depth)] >> (16 - depth) for i < 2^depth.
void ShrinkLut(uint16_t* dst, const uint16_t* table, uint8_t depth);

}  // namespace bcam
