/*
 * Models a lens as a physical motor position, a movable counter zero and an aperture, all changed
 * through register writes. Motions finish at once inside Write, which collects their events and
 * posts them after releasing the lock. A separate ticker thread samples the sharpness curve at the
 * current position and posts one focus record per period. Both paths reach the outside through the
 * same sink, and one mutex guards the state they share.
 */
#include "peers/usb_sim/sim_lens.h"

#include <algorithm>
#include <cmath>

#include "port/clock.h"

namespace bcam::usbsim {

SimLens::SimLens(const SimLensConfig& config) { SetLens(config); }

// The ticker uses this object's members, so it has to be joined before they are destroyed.
SimLens::~SimLens() { StopFrames(); }

void SimLens::SetSink(EventSink sink) {
  std::lock_guard<std::mutex> lock(mutex_);
  sink_ = std::move(sink);
}

void SimLens::StartFrames(int64_t periodMs) {
  periodMs_ = periodMs;
  ticking_.store(true);
  // A running ticker must be stopped before another start, since assigning to a joinable
  // std::thread terminates the program.
  ticker_ = std::thread([this] {
    while (ticking_.load()) {
      // The sleep comes before the tick, so the first event follows one full period after the
      // start. StopFrames waits for a sleep in progress, and one last event may still be sent.
      port::SleepMs(periodMs_);
      Tick();
    }
  });
}

void SimLens::StopFrames() {
  ticking_.store(false);
  if (ticker_.joinable()) ticker_.join();
}

void SimLens::SetLens(const SimLensConfig& config) {
  std::lock_guard<std::mutex> lock(mutex_);
  cfg_ = config;
  // The start is forced between the end stops. With the counter zero at physical 0, the default
  // lens first reports 1700.
  phys_ = std::clamp(config.start, 0, config.range);
  zero_ = 0;
  aperture_ = config.apertureMax;
}

void SimLens::SetScene(const SimLensScene& scene) {
  std::lock_guard<std::mutex> lock(mutex_);
  scene_ = scene;
  flat_ = false;
  // Clearing the curve is needed for the new scene to show, because a curve takes precedence in
  // FocusValueAt.
  curve_ = nullptr;
}

void SimLens::SetFlatScene(double value) {
  std::lock_guard<std::mutex> lock(mutex_);
  flat_ = true;
  flatValue_ = value;
}

void SimLens::SetCurve(std::function<double(int32_t)> curve) {
  std::lock_guard<std::mutex> lock(mutex_);
  curve_ = std::move(curve);
}

void SimLens::SetFocal(uint16_t focal) {
  std::lock_guard<std::mutex> lock(mutex_);
  cfg_.focalCur = focal;
}

void SimLens::SetLocked(bool locked) {
  std::lock_guard<std::mutex> lock(mutex_);
  locked_ = locked;
}

void SimLens::SetUnplugged(bool unplugged) {
  std::lock_guard<std::mutex> lock(mutex_);
  unplugged_ = unplugged;
}

int32_t SimLens::Position() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return phys_ - zero_;
}

uint8_t SimLens::Aperture() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return uint8_t(aperture_);
}

uint32_t SimLens::Writes(uint16_t reg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writes_[reg & 0xff];
}

std::vector<uint16_t> SimLens::RegionWrites() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::vector<uint16_t>(region_, region_ + 5);
}

// Takes no lock because Tick calls it with mutex_ held, and locking a std::mutex twice in one
// thread is not allowed. With the default scene, position 2000 gives 4500 and position 2400, one
// width away, about 1971.
double SimLens::FocusValueAt(int32_t position) const {
  if (curve_) return curve_(position);
  if (flat_) return flatValue_;
  const double d = (position - scene_.peak) / scene_.peakWidth;
  return scene_.floor + scene_.peakHeight * std::exp(-d * d);
}

// Called with the lock held: queues the lens event of a finished motion.
void SimLens::MotionEvent(bool endStop) {
  if (!cfg_.motionEvents) return;
  // Positions below the counter zero travel in two's complement: -2 is sent as 0xFF 0xFE.
  const uint16_t p = uint16_t(int16_t(phys_ - zero_));
  pending_.push_back({3, uint8_t(p >> 8), uint8_t(p), 0, uint8_t(endStop ? 0x10 : 0), 0});
}

bool SimLens::Write(uint16_t reg, uint16_t value) {
  std::vector<std::vector<uint8_t>> events;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (unplugged_) return false;
    // Counts unknown registers of this block as well, but no writes made while unplugged.
    if ((reg & 0xff00) == 0x3000) ++writes_[reg & 0xff];
    switch (reg) {
      case 0x3014:
        phys_ = cfg_.range;
        MotionEvent(true);
        break;
      case 0x3013:
        phys_ = 0;
        MotionEvent(true);
        break;
      case 0x3015: {
        const int32_t target = phys_ + int16_t(value);
        // The value is a signed step. From 3900 with range 4000, a step of 200 aims at 4100, stops
        // at 4000 and reports the end stop; landing exactly on 4000 does not.
        phys_ = std::clamp(target, 0, cfg_.range);
        MotionEvent(phys_ != target);
        break;
      }
      case 0x3003:
        // Only the counter's origin moves: the lens stays where it is and Position() becomes 0.
        zero_ = phys_;
        break;
      case 0x3010:
        aperture_ = cfg_.apertureMin;
        break;
      case 0x3011:
        aperture_ = cfg_.apertureMax;
        break;
      case 0x3012:
        // Only the low byte counts, as a signed step: 0xFF closes in by -1, within the lens's
        // limits.
        aperture_ = std::clamp<int32_t>(aperture_ + int8_t(uint8_t(value)), cfg_.apertureMin, cfg_.apertureMax);
        break;
      case 0x3030:
      case 0x3031:
      case 0x3032:
      case 0x3033:
      case 0x3034:
        region_[reg - 0x3030] = value;
        break;
      default:
        break;
    }
    // The events leave the lock's scope before posting because Post takes mutex_ itself and would
    // deadlock here.
    events.swap(pending_);
  }
  for (const auto& e : events) Post(e);
  return true;
}

bool SimLens::Read(uint16_t reg, uint16_t* value) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (unplugged_) return false;
  switch (reg) {
    case 0x3100:
      *value = cfg_.neverReady ? 0x11 : 0x91;
      return true;
    case 0x311a:
      *value = cfg_.reliableStatus ? 0x6666 : 0;
      return true;
    case 0x3108:
      *value = cfg_.id;
      return true;
    case 0x3109:
      *value = cfg_.focalMin;
      return true;
    case 0x310a:
      *value = cfg_.focalMax;
      return true;
    case 0x3110:
      *value = cfg_.focalCur;
      return true;
    case 0x3113:
      *value = cfg_.apertureMin;
      return true;
    case 0x3114:
      *value = cfg_.apertureMax;
      return true;
    case 0x3116:
      *value = uint16_t(int16_t(phys_ - zero_));
      return true;
    case 0x3118:
      *value = cfg_.lensValueA;
      return true;
    case 0x3119:
      *value = cfg_.lensValueB;
      return true;
    case 0x310e:
      *value = locked_ ? 0x80 : 0;
      return true;
    // An unknown register fails and leaves *value untouched, whereas Write accepts unknown
    // registers.
    default:
      return false;
  }
}

void SimLens::Tick() {
  // One code byte, an 8-byte sum, a 4-byte weight and a 4-byte sequence make 17 bytes,
  // little-endian unlike the position in a motion event.
  std::vector<uint8_t> rec(17);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (unplugged_) return;
    const uint32_t weight = scene_.weight;
    // The sum is scaled by the weight, so dividing the two gives the focus value back: 4500 x
    // 15000 = 67500000.
    const uint64_t sum = uint64_t(std::llround(FocusValueAt(phys_ - zero_) * weight));
    const uint32_t seq = ++sequence_;
    rec[0] = 4;
    for (int i = 0; i < 8; ++i) rec[1 + i] = uint8_t(sum >> (8 * i));
    for (int i = 0; i < 4; ++i) rec[9 + i] = uint8_t(weight >> (8 * i));
    for (int i = 0; i < 4; ++i) rec[13 + i] = uint8_t(seq >> (8 * i));
  }
  Post(rec);
}

void SimLens::Post(const std::vector<uint8_t>& record) {
  EventSink sink;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The sink is copied under the lock and called outside it, so it may call back into the lens.
    sink = sink_;
  }
  if (sink) sink(record.data(), record.size());
}

}  // namespace bcam::usbsim
