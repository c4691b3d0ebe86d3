// The trigger part of the I/O block of the family-B I/O bridges, as the
// simulated bridge sees the words: the trigger enable (0xec00), the trigger
// source (0xec01; 5 is software), the burst count (0xec03; 1 after power-up)
// and the software pulse (0xec0a). While the enable is 1 and the source is
// 5, each pulse (a write of 1 after a 0) releases the burst count of
// frames; while the enable is 1 no frame runs freely.
//
// Called under the bridge's lock.
#pragma once

#include <cstdint>

namespace bcam::usbsim {

class SimTriggerRelease {
 public:
  // One bridge word; the frames it releases.
  uint32_t OnWord(uint16_t word, uint16_t data);
  bool Enabled() const { return enable_ == 1; }
  uint32_t Pulses() const { return pulses_; }

 private:
  uint16_t enable_ = 0, source_ = 0, burst_ = 1, pulse_ = 0;
  uint32_t pulses_ = 0;  // pulses that released frames
};

}  // namespace bcam::usbsim
