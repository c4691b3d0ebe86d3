// The register channel over a mapped register window: the 128-KiB window of
// a unit's register file, shared with the grabber. The device writes it
// while we read it, so every access is an atomic load or store (whole words
// where the offset allows); the acknowledge word is read with acquire order,
// so the reply it announces is seen whole.
#pragma once

#include <cstdint>

#include "pcie/channel/medium.h"

namespace bcam::pcie {

class WindowMedium final : public RegisterMedium {
 public:
  // Takes over a mapping of kWindowBytes; unmaps it at destruction.
  explicit WindowMedium(void* window) : window_(static_cast<uint8_t*>(window)) {}
  ~WindowMedium() override;

  int32_t WriteCommand(const uint8_t* block, uint32_t length) override;
  int32_t ReadArea(uint8_t* buffer, uint32_t length, uint32_t offset) override;
  // The reply must end before the read acknowledge word, a block before the
  // write acknowledge word.
  uint32_t ReplyLimit() const override;
  uint32_t BlockLimit() const override;

 private:
  uint8_t* window_;
};

}  // namespace bcam::pcie
