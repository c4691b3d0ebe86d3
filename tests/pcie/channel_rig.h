// The register channel over the simulated grabber in-process: the grabber's
// areas behind a register medium that hands each transfer over whole (as
// the driver's register file does), on a clock that moves by the sleeps.
#pragma once

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pcie/channel/pci_base.h"
#include "peers/pcie_sim/sim_areas.h"
#include "port/clock.h"

namespace bcam::pcietest {

inline std::string FeatureCamZip() {
  std::ifstream in(BCAM_FEATURE_CAM_ZIP, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A clock that stands still until someone sleeps; each sleep moves it on by
// the step set (the sleep the code under test is expected to take), so the
// polls of a wait fall on known milliseconds. A step shorter than a sleep
// leaves the sleeper waiting for good: set the step of the time-out used.
class JumpClock final : public port::Clock {
 public:
  int64_t NowNs() const override { return now_.load(); }
  bool IsManual() const override { return true; }
  void AddWaiter(port::ClockWaiter*) override {
    now_.fetch_add(stepNs_.load());
    sleeps_.fetch_add(1);
  }
  void RemoveWaiter(port::ClockWaiter*) override {}

  void SetStepMs(int64_t ms) { stepNs_ = ms * 1000000; }
  void AdvanceMs(int64_t ms) { now_.fetch_add(ms * 1000000); }
  int64_t Ms() const { return now_.load() / 1000000; }
  uint64_t Sleeps() const { return sleeps_.load(); }

 private:
  std::atomic<int64_t> now_{1000 * int64_t(1000000)};
  std::atomic<int64_t> stepNs_{1000000};
  std::atomic<uint64_t> sleeps_{0};
};

// The medium: every block written is kept; each read of an acknowledge word
// may cost the clock some milliseconds (a device that is slow to poll).
class AreaMedium final : public pcie::RegisterMedium {
 public:
  AreaMedium(pciesim::SimAreas& areas, JumpClock& clock) : areas_(areas), clock_(clock) {}

  int32_t WriteCommand(const uint8_t* block, uint32_t length) override {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      blocks_.emplace_back(block, block + length);
    }
    return areas_.Write(pciesim::kCommandArea, block, length);
  }
  int32_t ReadArea(uint8_t* buffer, uint32_t length, uint32_t offset) override {
    const int32_t r = areas_.Read(offset, buffer, length);
    if ((offset == pciesim::kReadAck || offset == pciesim::kWriteAck) && msPerAckPoll_) clock_.AdvanceMs(msPerAckPoll_);
    {
      std::lock_guard<std::mutex> guard(mutex_);
      reads_.push_back(offset);
    }
    return r;
  }

  void SetMsPerAckPoll(int64_t ms) { msPerAckPoll_ = ms; }
  std::vector<std::vector<uint8_t>> Blocks() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return blocks_;
  }
  std::vector<uint32_t> Reads() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return reads_;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    blocks_.clear();
    reads_.clear();
  }

 private:
  pciesim::SimAreas& areas_;
  JumpClock& clock_;
  std::atomic<int64_t> msPerAckPoll_{0};
  mutable std::mutex mutex_;
  std::vector<std::vector<uint8_t>> blocks_;
  std::vector<uint32_t> reads_;
};

struct ChannelRig {
  ChannelRig() {
    auto owned = std::make_unique<AreaMedium>(areas, clock);
    medium = owned.get();
    channel = std::make_unique<pcie::PciBase>("kjpciedrv0", std::move(owned));
  }
  JumpClock clock;
  port::ScopedClock scoped{clock};
  pciesim::GrabberSim sim{FeatureCamZip()};
  pciesim::SimAreas areas{sim};
  AreaMedium* medium = nullptr;
  std::unique_ptr<pcie::PciBase> channel;
};

inline std::vector<uint8_t> Hex(const char* text) {
  std::vector<uint8_t> bytes;
  for (const char* p = text; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    bytes.push_back(uint8_t(std::stoul(std::string(p, 2), nullptr, 16)));
    p += 2;
  }
  return bytes;
}

}  // namespace bcam::pcietest
