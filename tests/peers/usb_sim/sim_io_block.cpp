/*
 * Plays the I/O connector's registers, UART and version texts. Command words are stored in the
 * caller's register map, while UART bytes pass through the block's own queues and a one-value
 * latch.
 */
#include "peers/usb_sim/sim_io_block.h"

#include <algorithm>

namespace bcam::usbsim {

bool SimIoBlock::OnCommand(uint16_t word, uint16_t value, std::map<uint16_t, uint16_t>& registers) {
  if ((word >> 8) != 0xec) return false;
  if (word == 0xec58) {
    uartSent.push_back(uint8_t(value));
    return true;
  }
  // Must run before the store below: the map still holds the previous value, so only a change from
  // 1 to 0 clears the counters.
  if (word == 0xec27 && value == 0 && registers[0xea27] == 1) {
    for (uint16_t r = 0xea80; r <= 0xea86; ++r) registers[r] = 0;
  }
  registers[uint16_t(0xea00 | (word & 0xff))] = value;
  return true;
}

bool SimIoBlock::OnRead(uint16_t reg, uint16_t& value) {
  if (reg != 0xea60) return false;
  // The host reads a register twice: the second read answers the same pair.
  if (latched_) {
    latched_ = false;
    value = latch_;
    return true;
  }
  // Missing bytes read as 0: with only 0x41 queued the result is 0x4100.
  uint16_t v = 0;
  for (int i = 0; i < 2; ++i) {
    v = uint16_t(v << 8);
    if (!uartReceive.empty()) {
      v |= uartReceive.front();
      uartReceive.pop_front();
    }
  }
  value = latch_ = v;
  latched_ = true;
  return true;
}

int SimIoBlock::OnVersion(uint8_t request, uint8_t* data, uint16_t length) const {
  if (request != 0x1e && request != 0x1f) return -1;
  const std::string& text = request == 0x1e ? fwVersion : hwVersion;
  const size_t n = std::min<size_t>(text.size(), length);
  std::copy_n(text.begin(), n, data);
  return int(n);
}

}  // namespace bcam::usbsim
