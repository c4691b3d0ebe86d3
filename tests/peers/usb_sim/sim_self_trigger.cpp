/*
 * Takes a settings record from a control request and then decides frame by frame what goes out.
 * OnControl stores the record and arms the trigger; from then on Admit alternates between sensing
 * frames through RegionMean and letting a burst pass. Until a record is accepted, Admit passes
 * every frame.
 */
#include "peers/usb_sim/sim_self_trigger.h"
#include "peers/usb_sim/sim_bytes.h"

#include <algorithm>

namespace bcam::usbsim {

namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

SimSelfTriggerRecord Parse(const uint8_t* d) {
  // The caller checks the length first. The fields end at byte 34; the last two bytes survive only
  // in records_.
  SimSelfTriggerRecord r;
  r.x = Le32(d);
  r.y = Le32(d + 4);
  r.width = Le32(d + 8);
  r.height = Le32(d + 12);
  r.threshold[0] = Le32(d + 16);
  r.threshold[1] = Le32(d + 20);
  r.expoTime = Le32(d + 24);
  r.expoGain = Le16(d + 28);
  r.count[0] = Le16(d + 30);
  r.count[1] = Le16(d + 32);
  return r;
}

}  // namespace

bool SimSelfTrigger::OnControl(const UsbSetup& s, const uint8_t* data, SimXfer& answer) {
  if ((s.requestType & 0x80) != 0 || s.request != kRequest) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  // A refused request leaves the earlier record and any running burst in force, and uses up a
  // pending failNext_.
  if (failNext_ || s.length != kRecordBytes || data == nullptr || s.value != 0 || s.index != 0) {
    failNext_ = false;
    answer = SimXfer{UsbIoStatus::Stall, 0};
    return true;
  }
  records_.emplace_back(data, data + kRecordBytes);
  record_ = Parse(data);
  armed_ = true;
  run_ = 0;
  burst_ = 0;
  answer = SimXfer{UsbIoStatus::Ok, kRecordBytes};
  return true;
}

uint32_t SimSelfTrigger::RegionMean(const SimSelfTriggerRecord& r, uint32_t width, uint32_t height,
                                    const Sampler& sample) {
  // The sums are 64-bit so that a large x plus width cannot wrap round to a small right edge.
  const uint64_t x1 = std::min<uint64_t>(uint64_t(r.x) + r.width, width);
  const uint64_t y1 = std::min<uint64_t>(uint64_t(r.y) + r.height, height);
  uint64_t sum = 0, n = 0;
  for (uint64_t y = r.y; y < y1; ++y)
    for (uint64_t x = r.x; x < x1; ++x, ++n) sum += sample(uint32_t(x), uint32_t(y));
  return n == 0 ? 0 : uint32_t(sum / n);
}

bool SimSelfTrigger::Admit(bool on, uint32_t frame, uint32_t width, uint32_t height, const Sampler& sample) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!on || !armed_) return true;  // not self triggering: every frame goes out
  // Burst frames are not sensed, so they change neither run_ nor sensed_.
  if (burst_ > 0) {
    --burst_;
    sent_.push_back(frame);
    return true;
  }
  const uint32_t mean = RegionMean(record_, width, height, sample);
  run_ = mean >= record_.threshold[0] && mean <= record_.threshold[1] ? run_ + 1 : 0;
  ++sensed_;
  // The frame that completes the run is itself dropped. With counts {3, 2}, three bright frames
  // are held back, the next two go out, and the sixth is sensed again.
  if (run_ >= record_.count[0]) {
    run_ = 0;
    burst_ = record_.count[1];
  }
  return false;
}

void SimSelfTrigger::FailNextRecord() {
  std::lock_guard<std::mutex> lock(mutex_);
  failNext_ = true;
}

std::vector<std::vector<uint8_t>> SimSelfTrigger::Records() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_;
}

std::vector<uint32_t> SimSelfTrigger::Sent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sent_;
}

uint32_t SimSelfTrigger::Sensed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sensed_;
}

}  // namespace bcam::usbsim
