/*
 * Snaps a time to whole light periods in integer arithmetic, keeping 25000/3 as a fraction until
 * the last division.
 */
#include "pipeline/exposure/anti_flicker.h"

namespace bcam {

uint32_t AntiFlickerExpoTime(uint32_t time, uint8_t frequency, uint32_t limit,
                             const std::function<uint32_t(uint32_t)>& round) {
  uint64_t t = time;
  if (frequency == 0 || frequency == 1) {
    // Periods as fractions: 60 Hz 25000/3, 50 Hz 10000/1.
    const uint64_t num = frequency == 0 ? 25000 : 10000;
    const uint64_t den = frequency == 0 ? 3 : 1;
    if (time == 1) return static_cast<uint32_t>(num / den);
    // At 50 Hz, 15000 gives (30000 + 10000) / 20000 = 2 periods, so 20000; a limit of 18000 brings
    // it back to 10000.
    uint64_t k = (t * den * 2 + num) / (num * 2);  // t / period, half up
    if (k == 0) k = 1;
    if (k > 1 && k * num / den > limit) --k;
    t = k * num / den;
    if (t > UINT32_MAX) t = UINT32_MAX;
  }
  return round ? round(static_cast<uint32_t>(t)) : static_cast<uint32_t>(t);
}

}  // namespace bcam
