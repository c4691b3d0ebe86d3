// RegisterMedium: how a channel's areas are reached, the operating system's
// half of the register channel. On Windows the register file with positioned
// reads and writes; on Linux the mapped register window.
#pragma once

#include <cstdint>
#include <string>

namespace bcam::pcie {

class RegisterMedium {
 public:
  virtual ~RegisterMedium() = default;
  // Writes the block at the command area in one transfer: the bytes written,
  // or a negative result.
  virtual int32_t WriteCommand(const uint8_t* block, uint32_t length) = 0;
  // Reads `length` bytes at `offset` in one transfer: the bytes read, or a
  // negative result.
  virtual int32_t ReadArea(uint8_t* buffer, uint32_t length, uint32_t offset) = 0;
  // The largest reply (header and data) and the largest block the medium
  // holds; 0 when only the 16-bit fields bound them.
  virtual uint32_t ReplyLimit() const { return 0; }
  virtual uint32_t BlockLimit() const { return 0; }
  // The driver's version text, when the medium has a driver to ask.
  virtual bool Version(std::string& text) { return false; }
};

}  // namespace bcam::pcie
