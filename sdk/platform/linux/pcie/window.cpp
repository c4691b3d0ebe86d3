#include "platform/linux/pcie/window.h"

#include <sys/mman.h>

#include <cstring>

#include "brisomatcam.h"
#include "pcie/channel/blocks.h"

namespace bcam::pcie {

namespace {

void StoreBytes(uint8_t* to, const uint8_t* from, uint32_t length) {
  uint32_t i = 0;
  for (; i + 4 <= length; i += 4) {
    uint32_t word;
    std::memcpy(&word, from + i, 4);
    __atomic_store_n(reinterpret_cast<uint32_t*>(to + i), word, __ATOMIC_RELAXED);
  }
  for (; i < length; ++i) __atomic_store_n(to + i, from[i], __ATOMIC_RELAXED);
  __atomic_thread_fence(__ATOMIC_RELEASE);
}

void LoadBytes(uint8_t* to, const uint8_t* from, uint32_t length) {
  __atomic_thread_fence(__ATOMIC_ACQUIRE);
  uint32_t i = 0;
  for (; i + 4 <= length; i += 4) {
    const uint32_t word = __atomic_load_n(reinterpret_cast<const uint32_t*>(from + i), __ATOMIC_ACQUIRE);
    std::memcpy(to + i, &word, 4);
  }
  for (; i < length; ++i) to[i] = __atomic_load_n(from + i, __ATOMIC_ACQUIRE);
}

}  // namespace

WindowMedium::~WindowMedium() { munmap(window_, kWindowBytes); }

int32_t WindowMedium::WriteCommand(const uint8_t* block, uint32_t length) {
  if (length > BlockLimit()) return BRISOMATCAM_E_INVALIDARG;
  StoreBytes(window_ + kCommandArea, block, length);
  return int32_t(length);
}

int32_t WindowMedium::ReadArea(uint8_t* buffer, uint32_t length, uint32_t offset) {
  if (offset > kWindowBytes || length > kWindowBytes - offset) return BRISOMATCAM_E_INVALIDARG;
  LoadBytes(buffer, window_ + offset, length);
  return int32_t(length);
}

uint32_t WindowMedium::ReplyLimit() const { return kReadAck - kReplyArea; }
uint32_t WindowMedium::BlockLimit() const { return kWriteAck - kCommandArea; }

}  // namespace bcam::pcie
