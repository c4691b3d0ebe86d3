/*
 * Keeps the last value written to four I/O words; a pulse is judged by the enable and source
 * stored at that moment, so those writes must come first.
 */
#include "peers/usb_sim/family_b/trigger_release.h"

namespace bcam::usbsim {

namespace {
enum : uint16_t { kIoEnable = 0xec00, kIoSource = 0xec01, kIoBurst = 0xec03, kIoPulse = 0xec0a };
constexpr uint16_t kIoSoftware = 5;
}  // namespace

uint32_t SimTriggerRelease::OnWord(uint16_t word, uint16_t data) {
  switch (word) {
    case kIoEnable:
      enable_ = data;
      return 0;
    case kIoSource:
      source_ = data;
      return 0;
    case kIoBurst:
      burst_ = data;
      return 0;
    case kIoPulse: {
      const bool rising = pulse_ == 0 && data == 1;
      // Stored even when nothing is released, so a 1 written while disabled needs a 0 before the
      // next 1 counts.
      pulse_ = data;
      if (!rising || enable_ != 1 || source_ != kIoSoftware) return 0;
      ++pulses_;
      return burst_;
    }
    default:
      return 0;
  }
}

}  // namespace bcam::usbsim
