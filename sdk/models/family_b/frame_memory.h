// The frame memory of the I/O bridges: frames wait in slots of the bridge's
// memory (512,000,000 bytes) unless the camera runs in real time.
//
// A window of w x h samples takes a slot of d = w x h bytes (doubled deeper
// than 8 bits) + 4096; the memory holds n = 512,000,000 / d - 1 slots (none
// when a slot is larger than the memory). The slot words: 0xb600 = n (0 in
// real time), 0xb800 = d & 0xfff8, 0xba00 = d >> 16, 0xbc00 and 0xbe00 = the
// low and high halves of n x d.
#pragma once

#include <cstdint>

#include "models/register_table.h"

namespace bcam {

struct FrameSlots {
  uint32_t slotBytes;  // d
  uint16_t count;      // n
};

FrameSlots PlanFrameSlots(uint32_t width, uint32_t height, bool deep);

// The five slot words in their order, from `first` in steps of `step`
// (0xb600, 0xb800, ... on the I/O bridges); the count word is 0 in real time.
void FrameSlotWords(const FrameSlots& slots, bool realtime, RegPair out[5], uint16_t first = 0xb600,
                    uint16_t step = 0x200);

}  // namespace bcam
