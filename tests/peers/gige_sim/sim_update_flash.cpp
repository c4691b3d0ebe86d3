/*
 * Answers the flash, upload, reload and reset commands of a firmware update from memory, and lets
 * a chained hook take what it declines. A command enters through the chained hook; a true result
 * ends it there, a false one hands it to the next hook. Zone commands are counted first, then
 * checked against the refusals, then against the zone's bounds. One mutex guards the memories,
 * counters and callbacks, but the callbacks themselves run without it.
 */
#include "peers/gige_sim/sim_update_flash.h"

#include <algorithm>

namespace bcam::gigesim {

namespace {

constexpr uint32_t kRead = 0x4004, kWrite = 0x4005, kErase = 0x4006;
constexpr uint32_t kUpload = 16392, kUploadRead = 16393, kReload = 80, kReset = 3;
constexpr size_t kBlock = 1024;
constexpr size_t kLead = 8;  // bytes before the data, in a write and in a read's reply
constexpr size_t kUploadBytes = 1280;

}  // namespace

SimUpdateFlash::SimUpdateFlash(uint32_t bytes) : zone_(bytes, 0xff), upload_(kUploadBytes, 0) {}

SimUpdateFlash::Hook SimUpdateFlash::Chain(Hook next) {
  // The hook holds a plain pointer to this object, which must outlive it. An empty `next` is
  // allowed and leaves the command unanswered.
  return
      [this, next = std::move(next)](const SimCommand& c, SimReply& r) { return Answer(c, r) || (next && next(c, r)); };
}

std::vector<uint8_t> SimUpdateFlash::Zone() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return zone_;
}

std::vector<uint8_t> SimUpdateFlash::Upload() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return upload_;
}

void SimUpdateFlash::OnReload(std::function<void()> reload) {
  std::lock_guard<std::mutex> lock(mutex_);
  reload_ = std::move(reload);
}

void SimUpdateFlash::OnReset(std::function<void()> reset) {
  std::lock_guard<std::mutex> lock(mutex_);
  reset_ = std::move(reset);
}

uint32_t SimUpdateFlash::Count(uint32_t para) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = counts_.find(para);
  return it == counts_.end() ? 0 : it->second;
}

void SimUpdateFlash::Refuse(uint32_t para, uint32_t from) {
  std::lock_guard<std::mutex> lock(mutex_);
  refuse_[para] = from;
}

bool SimUpdateFlash::Answer(const SimCommand& c, SimReply& r) {
  const bool put = c.type == 'P';
  if ((c.para == kReload || c.para == kReset) && put) {
    std::function<void()> told;
    {
      // The callback is copied under the lock and called after its release, so it can call Count()
      // or Zone() without blocking on this non-recursive mutex.
      std::lock_guard<std::mutex> lock(mutex_);
      ++counts_[c.para];
      told = c.para == kReload ? reload_ : reset_;
    }
    // The camera answers as always (the next hook or its own store).
    if (told) told();
    return false;
  }
  if (c.para == kUpload || c.para == kUploadRead) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++counts_[c.para];
    if (c.para == kUpload && put) {
      // The block follows the two value words; the camera keeps the whole
      // area (the length is not sent).
      std::fill(upload_.begin(), upload_.end(), uint8_t(0));
      // A shorter block leaves zeros after its data, and bytes past 1280 are dropped.
      if (c.body.size() > kLead)
        std::copy_n(c.body.begin() + kLead, std::min(kUploadBytes, c.body.size() - kLead), upload_.begin());
      return true;
    }
    if (c.para == kUploadRead && !put) {
      r.payload.assign(kLead, 0);
      r.payload.insert(r.payload.end(), upload_.begin(), upload_.end());
      return true;
    }
    return false;
  }
  return AnswerZone(c, r);
}

bool SimUpdateFlash::AnswerZone(const SimCommand& c, SimReply& r) {
  if (c.para != kRead && c.para != kWrite && c.para != kErase) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  // `seen` is the command's 0-based index: after Refuse(kWrite, 2) the first two writes pass and
  // the third gets the failure status.
  const uint32_t seen = counts_[c.para]++;
  if (const auto it = refuse_.find(c.para); it != refuse_.end() && seen >= it->second) {
    r.withStatus = true;
    r.status = int32_t(0x80004005);
    return true;
  }
  // 64-bit sums keep the range checks from wrapping: 0xFFFFFC00 + 1024 stays above any zone size
  // instead of becoming 0.
  const uint64_t address = uint32_t(c.val[0]);
  const bool put = c.type == 'P';
  if (c.para == kErase && put) {
    const uint64_t length = uint32_t(c.val[1]);
    if (address + length > zone_.size()) return false;
    std::fill_n(zone_.begin() + ptrdiff_t(address), length, uint8_t(0xff));
    return true;
  }
  // Reads and writes take whole aligned blocks: in a 4096-byte zone 3072 is the last address
  // accepted, and 512 is declined.
  if (address % kBlock != 0 || address + kBlock > zone_.size()) return false;
  if (c.para == kWrite && put) {
    if (c.body.size() < kLead) return false;
    // A short write changes only the bytes it carries: a 520-byte body programs 512. Writing 0x3C
    // over 0xF0 leaves 0x30.
    const size_t n = std::min(kBlock, c.body.size() - kLead);
    // Flash bits only go from 1 to 0 until the next erase.
    for (size_t i = 0; i < n; ++i) zone_[address + i] &= c.body[kLead + i];
    return true;
  }
  if (c.para == kRead && !put) {
    r.payload.assign(kLead + kBlock, 0);
    std::copy_n(zone_.begin() + ptrdiff_t(address), kBlock, r.payload.begin() + kLead);
    return true;
  }
  return false;
}

}  // namespace bcam::gigesim
