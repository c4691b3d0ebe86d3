/*
 * Keeps the grabber's areas as a byte array and turns a write at the command area into a call of
 * GrabberSim::Take. The answer waits in pending_ until PostDue, run by later reads and command
 * writes, finds its time come. No timer is involved, so a delayed acknowledge appears when
 * somebody looks. The mutex is held during Take, so a stream-end hook must not call back into this
 * object.
 */
#include "peers/pcie_sim/sim_areas.h"

#include <algorithm>
#include <cstring>

#include "port/clock.h"

namespace bcam::pciesim {

void SimAreas::PostDue() {
  if (!pending_ || port::NowMs() < pending_->dueMs) return;
  // Until then reads at 0 still give the previous reply.
  if (pending_->ackOffset == kReadAck) reply_ = pending_->reply;
  std::memcpy(areas_.data() + pending_->ackOffset, pending_->ack, 4);
  pending_.reset();
}

int32_t SimAreas::Write(uint32_t offset, const uint8_t* bytes, uint32_t count) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (failWrites_) return *failWrites_;
  // Testing the offset first keeps the subtraction from wrapping. Two bytes at 0x1FFFF fail, as
  // only one is left.
  if (offset > kAreaBytes || count > kAreaBytes - offset) return -1;
  std::memcpy(areas_.data() + offset, bytes, count);
  if (offset == kCommandArea) {
    std::optional<SimAnswer> answer = sim_.Take(bytes, count, port::NowMs());
    // A newer answer replaces one not yet posted.
    if (answer) pending_ = std::move(answer);
    PostDue();
  }
  return int32_t(count);
}

int32_t SimAreas::Read(uint32_t offset, uint8_t* bytes, uint32_t count) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (failReads_) return *failReads_;
  if (offset == kReadAck || offset == kWriteAck) ++ackPolls_;
  PostDue();
  if (offset == kReplyArea) {  // the device's reply, which ends the read
    count = std::min<uint32_t>(count, uint32_t(reply_.size()));
    std::memcpy(bytes, reply_.data(), count);
    return int32_t(count);
  }
  if (offset >= kAreaBytes) return 0;
  if (count > kAreaBytes - offset) count = kAreaBytes - offset;
  std::memcpy(bytes, areas_.data() + offset, count);
  return int32_t(count);
}

void SimAreas::FailReads(std::optional<int32_t> error) {
  std::lock_guard<std::mutex> guard(mutex_);
  failReads_ = error;
}

void SimAreas::FailWrites(std::optional<int32_t> error) {
  std::lock_guard<std::mutex> guard(mutex_);
  failWrites_ = error;
}

uint64_t SimAreas::AckPolls() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return ackPolls_;
}

// Bypasses Take and the faults; the bytes must fit within the areas.
void SimAreas::Poke(uint32_t offset, const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> guard(mutex_);
  std::memcpy(areas_.data() + offset, bytes.data(), bytes.size());
}

}  // namespace bcam::pciesim
