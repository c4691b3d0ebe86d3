// Camera options that carry two 16-bit values in one word (the dead and hot
// thresholds of dynamic defect correction, the HDR factor K and offset B):
// the halves read and replaced alike by the pages of both deliverables.
#pragma once

#include <cstdint>

namespace bcam::winshared {

constexpr unsigned HighHalf(uint32_t v) { return v >> 16; }
constexpr unsigned LowHalf(uint32_t v) { return v & 0xFFFF; }
constexpr uint32_t WithHighHalf(uint32_t v, unsigned high) { return (uint32_t(high) << 16) | (v & 0xFFFF); }
constexpr uint32_t WithLowHalf(uint32_t v, unsigned low) { return (v & 0xFFFF0000u) | (low & 0xFFFF); }

// Dynamic defect correction's defaults: dead and hot thresholds 0.90.
inline constexpr unsigned kDefectThresholdDefault = 90;
inline constexpr uint32_t kDynamicDefectDefaults =
    WithLowHalf(WithHighHalf(0, kDefectThresholdDefault), kDefectThresholdDefault);
static_assert(kDynamicDefectDefaults == 0x005A005A);

}  // namespace bcam::winshared
