/*
 * Divides the bridge's frame memory into equal slots for one window and encodes the plan as five
 * register words.
 */
#include "models/family_b/frame_memory.h"

namespace bcam {

namespace {
constexpr uint32_t kFrameMemoryBytes = 512000000;
constexpr uint32_t kFrameSlotReserve = 4096;
}  // namespace

FrameSlots PlanFrameSlots(uint32_t width, uint32_t height, bool deep) {
  const uint32_t d = width * height * (deep ? 2 : 1) + kFrameSlotReserve;
  // 1920 x 1200 in 8 bits gives d = 2308096, fit = 221 and a count of 220.
  const uint32_t fit = kFrameMemoryBytes / d;
  return {d, uint16_t(fit == 0 ? 0 : fit - 1)};
}

void FrameSlotWords(const FrameSlots& slots, bool realtime, RegPair out[5], uint16_t first, uint16_t step) {
  const uint32_t d = slots.slotBytes, all = uint32_t(slots.count) * d;
  // Real time zeroes the count word alone; the total still uses the planned count.
  const uint16_t values[5] = {realtime ? uint16_t(0) : slots.count, uint16_t(d & 0xfff8), uint16_t(d >> 16),
                              uint16_t(all & 0xffff), uint16_t(all >> 16)};
  for (int i = 0; i < 5; ++i) out[i] = {uint16_t(first + i * step), values[i]};
}

}  // namespace bcam
