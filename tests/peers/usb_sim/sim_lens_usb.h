// SimLensUsb: the simulated lens behind the USB firmware of a camera with a
// motorised lens and an event pipe.
//
// The lens's command words (0x30NN) and register reads (0x31NN) go to the
// lens before the sensor sees them (a request the lens fails stalls). The
// lens's events (code 3 after each motion, code 4 for each frame's focus
// measure) go out as packets of the camera's event pipe, one per bulk-in
// read of that endpoint, in the order the lens made them. The pipe feed
// request (0x36) puts a packet of type 0xff in the pipe, which ends a read
// the host is waiting on.
//
// Thread-safe: the pipe's packets sit behind their own lock, taken under the
// firmware's lock or alone (never the other way round).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_lens.h"

namespace bcam::usbsim {

class SimLensUsb {
 public:
  // Attaches `lens` to `firmware` (both must outlive this object's use by
  // the firmware) and makes `eventEndpoint` the event pipe.
  SimLensUsb(SimFirmware& firmware, SimLens& lens, uint8_t eventEndpoint = 0x82);
  SimLensUsb(const SimLensUsb&) = delete;
  SimLensUsb& operator=(const SimLensUsb&) = delete;

  // Packets the host has read from the event pipe, in order; packets waiting.
  std::vector<std::vector<uint8_t>> Read() const;
  size_t Waiting() const;

 private:
  void Queue(const uint8_t* record, size_t length);
  uint32_t Take(uint8_t* buffer, uint32_t length);

  SimLens& lens_;
  mutable std::mutex mutex_;
  std::deque<std::vector<uint8_t>> pipe_;
  std::vector<std::vector<uint8_t>> read_;
};

}  // namespace bcam::usbsim
