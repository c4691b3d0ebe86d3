#include "models/family_b/frame_memory.h"

namespace bcam {

namespace {
constexpr uint32_t kFrameMemoryBytes = 512000000;
constexpr uint32_t kFrameSlotReserve = 4096;
}  // namespace

FrameSlots PlanFrameSlots(uint32_t width, uint32_t height, bool deep) {
  const uint32_t d = width * height * (deep ? 2 : 1) + kFrameSlotReserve;
  const uint32_t fit = kFrameMemoryBytes / d;
  return {d, uint16_t(fit == 0 ? 0 : fit - 1)};
}

void FrameSlotWords(const FrameSlots& slots, bool realtime, RegPair out[5]) {
  const uint32_t d = slots.slotBytes, all = uint32_t(slots.count) * d;
  out[0] = {0xb600, realtime ? uint16_t(0) : slots.count};
  out[1] = {0xb800, uint16_t(d & 0xfff8)};
  out[2] = {0xba00, uint16_t(d >> 16)};
  out[3] = {0xbc00, uint16_t(all & 0xffff)};
  out[4] = {0xbe00, uint16_t(all >> 16)};
}

}  // namespace bcam
