#include "peers/usb_sim/sim_c2630.h"

#include "peers/usb_sim/sim_firmware.h"

namespace bcam::usbsim {

namespace {

// The bridge's request codes.
enum : uint8_t {
  kLegacy = 0x01,
  kRead = 0x0A,
  kWrite = 0x0B,
  kFormat = 0x11,
  kFinish = 0x17,
  kBulkStop = 0x37,
  kBridgeReg = 0x51,
};

// Sensor registers the bridge model looks at.
enum : uint16_t {
  kIdHigh = 0x0016,
  kIdLow = 0x0017,
  kStream = 0x0100,
  kHold = 0x0104,
  kXSize = 0x034C,
  kYSize = 0x034E,
};

}  // namespace

bool SimC2630::OnControl(const UsbSetup& s, uint8_t* data, uint16_t key, SimXfer& answer) {
  const bool in = (s.requestType & 0x80) != 0;
  std::lock_guard<std::mutex> lock(mutex_);
  answer = SimXfer{};
  switch (s.request) {
    case kLegacy:
      if (in || s.length != 0) return false;
      events_.push_back({SimC2630Kind::Legacy, s.value});
      if (failingLegacy_ == int(s.value)) {
        failingLegacy_ = -1;
        answer.status = UsbIoStatus::Stall;
        return true;
      }
      legacy_ = uint8_t(s.value);
      return true;
    case kFinish:
      legacy_ = 0;
      events_.push_back({SimC2630Kind::Finish});
      return true;
    case kBulkStop: {
      if (!in || s.length != 1) return false;
      const uint8_t stopped = legacy_ == 3 ? 0 : 1;
      data[0] = stopped;
      answer.length = 1;
      events_.push_back({SimC2630Kind::BulkStop, stopped});
      return true;
    }
    case kFormat:
      if (in || s.length != 0) return false;
      formatWidth_ = s.value;
      formatHeight_ = s.index;
      events_.push_back({SimC2630Kind::Format, s.value, s.index});
      return true;
    case kBridgeReg:
      if (in || s.length != 0) return false;
      bridge_[s.index] = s.value;
      events_.push_back({SimC2630Kind::Bridge, s.index, s.value});
      return true;
    case kWrite: {
      const uint16_t reg = uint16_t(s.index ^ key), value = uint16_t(s.value ^ key);
      events_.push_back({SimC2630Kind::Sensor, reg, value});
      const auto f = failing_.find(reg);
      if (f != failing_.end()) {
        if (!f->second) failing_.erase(f);
        answer.status = UsbIoStatus::Stall;
        return true;
      }
      if (reg == kHold) {
        holding_ = value != 0;
        if (!holding_) {
          for (const auto& [r, v] : held_) sensor_[r] = v;
          held_.clear();
        }
      } else {
        (holding_ ? held_ : sensor_)[reg] = uint8_t(value);
      }
      if (in && s.length >= 1) {  // the older command set answers a status byte
        data[0] = 0;
        answer.length = 1;
      }
      return true;
    }
    case kRead: {
      if (!in || s.length != 3) return false;
      uint8_t v = RegLocked(s.index);
      if (s.index == kIdHigh) {
        const bool answers = !config_.neverIdentifies && idPolls_ >= config_.idMisses;
        pollId_ = answers ? config_.chipId : config_.wrongId;
        ++idPolls_;
        v = uint8_t(pollId_ >> 8);
      } else if (s.index == kIdLow) {
        v = uint8_t(pollId_);
      }
      data[0] = v;
      data[1] = data[2] = 0;
      answer.length = 3;
      events_.push_back({SimC2630Kind::Read, s.index, v});
      return true;
    }
    default:
      return false;
  }
}

uint8_t SimC2630::RegLocked(uint16_t reg) const {
  const auto it = sensor_.find(reg);
  return it == sensor_.end() ? 0 : it->second;
}

bool SimC2630::FrameLocked(uint32_t& width, uint32_t& height) const {
  const auto word = [this](uint16_t reg) {
    const auto it = bridge_.find(reg), hi = bridge_.find(uint16_t(reg + 1));
    return uint32_t(it == bridge_.end() ? 0 : it->second & 0xFF) | uint32_t(hi == bridge_.end() ? 0 : hi->second & 0xFF)
                                                                       << 8;
  };
  width = word(0x2724);
  height = word(0x2726);
  const uint32_t sensorW = uint32_t(RegLocked(kXSize)) << 8 | RegLocked(kXSize + 1);
  const uint32_t sensorH = uint32_t(RegLocked(kYSize)) << 8 | RegLocked(kYSize + 1);
  return legacy_ == 3 && RegLocked(kStream) == 1 && width != 0 && height != 0 && width == formatWidth_ &&
         height == formatHeight_ && sensorW == width + 8 && sensorH == height + 8;
}

bool SimC2630::Streaming(uint32_t& frameBytes, uint32_t& blockSize) const {
  std::lock_guard<std::mutex> lock(mutex_);
  uint32_t w = 0, h = 0;
  const bool on = FrameLocked(w, h);
  frameBytes = w * h;
  blockSize = config_.blockSize;
  return on;
}

bool SimC2630::Render(uint32_t frame, std::vector<uint8_t>& pixels) const {
  std::shared_ptr<const SimScene> scene;
  uint32_t w = 0, h = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    scene = config_.scene;
    FrameLocked(w, h);
  }
  if (!scene || scene->BytesPerSample() != 1) return false;
  pixels.resize(scene->FrameBytes(w, h));
  scene->Draw(frame, w, h, pixels.data());
  return true;
}

void SimC2630::FailSensorWrite(uint16_t reg, bool sticky) {
  std::lock_guard<std::mutex> lock(mutex_);
  failing_[reg] = sticky;
}

void SimC2630::FailLegacyMode(uint8_t mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  failingLegacy_ = mode;
}

void SimC2630::SetBlockSize(uint32_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_.blockSize = bytes;
}

void SimC2630::SetChipId(uint16_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_.chipId = config_.wrongId = id;
}

std::vector<SimC2630Event> SimC2630::Events(size_t from) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return from < events_.size() ? std::vector<SimC2630Event>(events_.begin() + long(from), events_.end())
                               : std::vector<SimC2630Event>{};
}

size_t SimC2630::EventCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_.size();
}

uint8_t SimC2630::SensorReg(uint16_t reg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return RegLocked(reg);
}

uint16_t SimC2630::SensorWord(uint16_t reg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return uint16_t(RegLocked(reg) << 8 | RegLocked(uint16_t(reg + 1)));
}

uint16_t SimC2630::BridgeReg(uint16_t reg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = bridge_.find(reg);
  return it == bridge_.end() ? 0 : it->second;
}

uint16_t SimC2630::BridgeWord(uint16_t reg) const {
  return uint16_t((BridgeReg(reg) & 0xFF) | (BridgeReg(uint16_t(reg + 1)) & 0xFF) << 8);
}

uint8_t SimC2630::LegacyMode() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return legacy_;
}

std::pair<uint16_t, uint16_t> SimC2630::Format() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {formatWidth_, formatHeight_};
}

uint32_t SimC2630::IdPolls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return idPolls_;
}

void SimC2630::ClearTrace() {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.clear();
}

}  // namespace bcam::usbsim
