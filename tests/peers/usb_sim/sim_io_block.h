// The simulated firmware's I/O block: the I/O-line settings, the UART and
// the version texts of a camera with an I/O connector.
//
// A setting's command word 0xecNN lands in the register 0xeaNN that reads
// it back (the line inputs and counters are registers a test sets), except
// the UART's transmit word 0xec58, whose bytes are collected, and the
// counter reset 0xec27, which clears the three trigger counters when its
// value goes back to 0. The UART's receive register 0xea60 hands out the
// queued bytes two at a time, first byte in the high half (the same pair
// for the host's second read of the register). Requests 0x1e
// and 0x1f answer the firmware and hardware version texts.
//
// Called by the firmware under its lock.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace bcam::usbsim {

class SimIoBlock {
 public:
  // A decoded command word; false when the word is not the I/O block's.
  bool OnCommand(uint16_t word, uint16_t value, std::map<uint16_t, uint16_t>& registers);
  // A register read; false when the register is not the I/O block's own.
  bool OnRead(uint16_t reg, uint16_t& value);
  // An IN request of the version texts: the bytes answered, or -1.
  int OnVersion(uint8_t request, uint8_t* data, uint16_t length) const;

  std::vector<uint8_t> uartSent;
  std::deque<uint8_t> uartReceive;
  std::string fwVersion;  // request 0x1e; empty: no bytes
  std::string hwVersion;  // request 0x1f

 private:
  bool latched_ = false;
  uint16_t latch_ = 0;
};

}  // namespace bcam::usbsim
