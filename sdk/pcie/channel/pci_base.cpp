/*
 * Carries numbered register exchanges over one channel's medium. ReadPort and WritePort take the
 * channel lock and run ReadRegister or WriteRegister, which build a block, write it and poll for
 * its acknowledge through WaitAck. The function objects at the end adapt these two to the feature
 * layer's port signature. The request counter and the command area are shared, so both are used
 * under the lock.
 */
#include "pcie/channel/pci_base.h"

#include <cstring>
#include <vector>

#include "foundation/log/log.h"
#include "pcie/channel/blocks.h"

namespace bcam::pcie {

// `medium` must not be null, since the body asks it for its version at once.
PciBase::PciBase(std::string id, std::unique_ptr<RegisterMedium> medium, port::PathString path)
    : id_(std::move(id)), path_(std::move(path)), medium_(std::move(medium)) {
  BCAM_LOG_DEBUG("PciBase", "id = %s", id_.c_str());
  if (medium_->Version(version_)) BCAM_LOG_DEBUG("PciBase", "sys = %s", version_.c_str());
}

PciBase::~PciBase() = default;

int32_t PciBase::CommandWrite(const uint8_t* block, uint32_t length) { return medium_->WriteCommand(block, length); }

// Polls at least once, then sleeps a tenth of the time-out between reads: 5 ms for 50 ms. A short
// read or another request's id counts as not yet acknowledged; a negative read ends the wait.
HRESULT PciBase::WaitAck(uint16_t requestId, uint32_t offset, uint32_t timeoutMs) {
  const uint32_t start = port::TickMs();
  for (;;) {
    uint8_t word[4] = {};
    const int32_t got = medium_->ReadArea(word, sizeof word, offset);
    if (got < 0) return got;
    if (got == int32_t(sizeof word) && IsAck(word, requestId)) return 0;
    port::SleepMs(timeoutMs / 10);
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ms.
    if (uint32_t(port::TickMs() - start) >= timeoutMs) return BRISOMATCAM_E_TIMEOUT;
  }
}

int32_t PciBase::ReadRegister(uint32_t address, void* buffer, uint32_t length, uint32_t timeoutMs) {
  const uint32_t replyBytes = ReplyBytes(length);
  // For 5 bytes the reply takes (5 + 19) & ~3 = 24 bytes, and that rounded size is what the medium
  // must hold.
  if (length > kMaxReadBytes || (medium_->ReplyLimit() && replyBytes > medium_->ReplyLimit())) {
    BCAM_LOG_ERROR("ReadRegister", "length = %u", length);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (length && !buffer) return BRISOMATCAM_E_POINTER;
  // Taken after the argument checks, so a refused call uses no id. A request that times out has
  // used its id, so its late acknowledge does not match the next one.
  const uint16_t requestId = uint16_t(++counter_);
  const std::vector<uint8_t> block = ReadBlock(requestId, address, uint16_t(length));
  const int32_t written = CommandWrite(block.data(), uint32_t(block.size()));
  if (written < 0) return written;
  if (const HRESULT hr = WaitAck(requestId, kReadAck, timeoutMs); hr < 0) return hr;
  std::vector<uint8_t> reply(replyBytes);
  const int32_t got = medium_->ReadArea(reply.data(), replyBytes, kReplyArea);
  if (got < 0) return got;
  // Up to three padding bytes may be absent: for 5 data bytes, 21 to 24 are accepted. Negative
  // results have returned above, so the casts are sound.
  if (uint32_t(got) < kReplyHeaderBytes + length || uint32_t(got) > replyBytes) {
    BCAM_LOG_ERROR("ReadRegister", "reply = %d, length = %u", got, length);
    return BRISOMATCAM_E_MORE_DATA;
  }
  if (length) std::memcpy(buffer, reply.data() + kReplyHeaderBytes, length);
  // The count includes the 16 header bytes and any padding, so it is not `length`.
  return got;
}

HRESULT PciBase::WriteRegister(uint32_t address, const void* data, uint32_t length) {
  if (length > kMaxWriteBytes || (medium_->BlockLimit() && kWriteHeaderBytes + length > medium_->BlockLimit())) {
    BCAM_LOG_ERROR("WriteRegister", "length = %u", length);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (length && !data) return BRISOMATCAM_E_POINTER;
  const uint16_t requestId = uint16_t(++counter_);
  const std::vector<uint8_t> block = WriteBlock(requestId, address, static_cast<const uint8_t*>(data), length);
  const int32_t written = CommandWrite(block.data(), uint32_t(block.size()));
  if (written < 0) return written;
  return WaitAck(requestId, kWriteAck, kWriteAckTimeoutMs);
}

// The mutex is not recursive: a caller that already holds Lock() must call ReadRegister instead,
// as the manager's probe does.
int32_t PciBase::ReadPort(uint32_t address, void* buffer, uint32_t length, uint32_t timeoutMs) {
  int32_t r;
  {
    std::lock_guard<std::mutex> guard(lock_);
    r = ReadRegister(address, buffer, length, timeoutMs);
  }
  if (r < 0) BCAM_LOG_ERROR("ReadPort", "hr = 0x%08x", unsigned(r));
  return r;
}

HRESULT PciBase::WritePort(uint32_t address, const void* data, uint32_t length) {
  HRESULT hr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    hr = WriteRegister(address, data, length);
  }
  if (hr < 0) BCAM_LOG_ERROR("WritePort", "hr = 0x%08x", unsigned(hr));
  return hr;
}

// Takes no request id, as there is no acknowledge to match.
int32_t PciBase::WriteFpgaBlock(uint8_t code, const uint8_t (&params)[12]) {
  const std::vector<uint8_t> block = FpgaBlock(code, params);
  std::lock_guard<std::mutex> guard(lock_);
  return CommandWrite(block.data(), uint32_t(block.size()));
}

int32_t PciBase::WriteFPGA(uint8_t code) {
  const int32_t r = WriteFpgaBlock(code, kFpgaCommandParams);
  BCAM_LOG_DEBUG("WriteFPGA", "cmd = %hhu, hr = %08x", code, unsigned(r));
  return r;
}

// The function keeps a bare `this`, so the channel must outlive it. The size is checked as 64 bits
// before it is narrowed; 0x100000000 would otherwise become 0.
PortReadFn PciBase::ReadPortFn(uint32_t timeoutMs) {
  return [this, timeoutMs](uint64_t address, void* buffer, uint64_t* size) -> int32_t {
    if (!size) return BRISOMATCAM_E_POINTER;
    if (*size > kMaxReadBytes) return BRISOMATCAM_E_INVALIDARG;
    const int32_t r = ReadPort(uint32_t(address), buffer, uint32_t(*size), timeoutMs);
    // Callers of the port expect 0 for success, so the positive byte count is dropped.
    return r < 0 ? r : 0;
  };
}

PortWriteFn PciBase::WritePortFn() {
  return [this](uint64_t address, const void* buffer, uint64_t* size) -> int32_t {
    if (!size) return BRISOMATCAM_E_POINTER;
    if (*size > kMaxWriteBytes) return BRISOMATCAM_E_INVALIDARG;
    return WritePort(uint32_t(address), buffer, uint32_t(*size));
  };
}

}  // namespace bcam::pcie
