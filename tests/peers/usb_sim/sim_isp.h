// SimIsp: the camera's image processor and hardware level range behind the
// simulated firmware (SimFirmware).
//
// Installed on a firmware (Attach), it takes the bulk register writes
// (request 0xDA: pairs of 16-bit address and value, little-endian) into its
// register file and the tone-table requests (0xD9: 1024 16-bit entries at
// the index of the block) into its table blocks, and puts the level-range
// trailer behind every frame the sensor sends: the low level at byte 2112,
// the high level at 2120 and bit 0 of byte 2129 set while the level range is
// switched on (register 0x4000). The levels are the written ones in mode 0
// and 0xFFFE (registers 0x4a00 and 0x4c00), the measured ones (SetMeasured)
// in the automatic modes. A write in mode 0xFFFF takes only the region.
//
// Thread-safe: one mutex guards everything (the firmware calls in with its
// own lock held; the processor calls nothing back).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "peers/usb_sim/sim_firmware.h"

namespace bcam::usbsim {

class SimIsp {
 public:
  static constexpr uint32_t kTrailerBytes = 2130;

  // Installs the requests and the frame trailer on `fw`; the processor must
  // outlive the firmware's use of it.
  void Attach(SimFirmware& fw);

  // ---- Test controls ----
  // The levels the camera measures itself.
  void SetMeasured(uint8_t low, uint8_t high);
  // Frames without (false) or with a trailer.
  void SetTrailer(bool on);

  // ---- What the processor saw ----
  uint16_t Reg(uint16_t address) const;  // 0 when never written
  // Every (address, value) pair written, in order.
  std::vector<std::pair<uint16_t, uint16_t>> Pairs() const;
  // The tone-table blocks by request index.
  std::map<uint16_t, std::vector<uint16_t>> GammaBlocks() const;
  // The trailer of the next frame.
  std::vector<uint8_t> Trailer() const;

 private:
  bool OnControl(const UsbSetup& setup, const uint8_t* data, SimXfer& answer);
  void TakePairLocked(uint16_t address, uint16_t value, uint16_t mode);
  std::vector<uint8_t> TrailerLocked() const;

  mutable std::mutex mutex_;
  std::map<uint16_t, uint16_t> regs_;
  std::vector<std::pair<uint16_t, uint16_t>> pairs_;
  std::map<uint16_t, std::vector<uint16_t>> gamma_;
  uint8_t measuredLow_ = 0;
  uint8_t measuredHigh_ = 255;
  bool trailer_ = true;
};

}  // namespace bcam::usbsim
