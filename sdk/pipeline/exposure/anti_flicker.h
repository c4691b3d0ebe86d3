// Light-frequency quantisation of an exposure time: what the device really
// applies for a time the pipeline holds.
#pragma once

#include <cstdint>
#include <functional>

namespace bcam {

// Light frequency 0 (60 Hz mains) or 1 (50 Hz mains): the time becomes a
// whole number of light periods (25000/3 us or 10000 us), rounded half up,
// at least one period, and one period less when that would pass `limit`;
// frequency 2 (direct current) keeps the time. The result then goes through
// the device's own rounding `round` when one is given. A time of 1 asks for
// the period itself (60 Hz: 8333, 50 Hz: 10000), without the rounding.
uint32_t AntiFlickerExpoTime(uint32_t time, uint8_t frequency, uint32_t limit,
                             const std::function<uint32_t(uint32_t)>& round);

}  // namespace bcam
