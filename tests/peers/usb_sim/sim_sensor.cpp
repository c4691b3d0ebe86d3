/*
 * Simulates an image sensor as a register file: writes change it, reads answer from it, and the
 * output size and picture follow from it. OnWrite takes either the profile's paged path or the
 * plain one with aliases, hold, reset and stream registers. Streaming tells whether frames flow
 * and how large they are, and Render makes their pixels. One mutex guards the registers, the
 * settings and the trace; methods ending in Locked expect it to be held, except that the
 * constructor calls one before the object is shared.
 */
#include "peers/usb_sim/sim_sensor.h"

#include <tuple>

#include "peers/usb_sim/cmos8/profile.h"

namespace bcam::usbsim {

SimSensor::SimSensor(const SimSensorConfig& config) : config_(config) { PowerOnLocked(); }

bool SimSensor::OnWrite(uint16_t reg, uint16_t value, uint32_t frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Logged before the failure test and the aliases, so the trace also shows refused writes, under
  // the register the host named.
  writes_.push_back(SimSensorWrite{reg, value, frame, std::this_thread::get_id()});
  auto f = failing_.find(reg);
  if (f != failing_.end()) {
    // A failure that is not sticky is removed once it has struck, so the next write to that
    // register succeeds.
    if (!f->second) failing_.erase(f);
    return false;
  }
  if (config_.profile != nullptr) return OnProfileWriteLocked(reg, value);
  for (const auto& [name, same] : config_.aliases)
    if (reg == name) reg = same;
  if (reg == config_.holdReg) {
    if (value == config_.holdOn) {
      holding_ = true;
    } else {
      // Any value but holdOn releases the hold. The collected writes then land together, so no
      // frame size is computed from a new width and an old height.
      holding_ = false;
      for (const auto& [r, v] : held_) regs_[r] = v;
      held_.clear();
    }
    regs_[reg] = value;
    return true;
  }
  // Writes still held are dropped, not applied, and the reset value itself is not stored.
  if (reg == config_.resetReg && value == config_.resetOn) {
    streaming_ = false;
    holding_ = false;
    held_.clear();
    PowerOnLocked();
    return true;
  }
  // Streaming starts at once even during a hold, though the register value waits in held_.
  if (reg == config_.streamReg && value == config_.streamOn) streaming_ = true;
  (holding_ ? held_ : regs_)[reg] = value;
  return true;
}

bool SimSensor::OnProfileWriteLocked(uint16_t reg, uint16_t value) {
  constexpr uint16_t kResetReg = 0x0D;
  const SimCmos8Profile& p = *config_.profile;
  // The page register only selects; it is not stored in regs_.
  if (p.pageReg != 0 && reg == p.pageReg) {
    page_ = value;
    return true;
  }
  if (reg == kResetReg) {
    // Bit 0 set returns the chip to its power-on values and stops it; bit 0 clear starts the
    // stream.
    if (value & 1) {
      streaming_ = false;
      PowerOnLocked();
    } else {
      streaming_ = true;
    }
  }
  // The page is the high byte of the key: register 0x0D on page 1 is 0x010D. A reset has set page_
  // to 0 by now, so its value goes to page 0.
  regs_[uint16_t(page_ << 8 | reg)] = value;
  return true;
}

// The profile's values are applied last and win over config_.initial. The trace, the planned
// failures and the count of chip id reads survive a reset.
void SimSensor::PowerOnLocked() {
  regs_.clear();
  page_ = 0;
  for (const auto& [reg, value] : config_.initial) regs_[reg] = value;
  if (config_.profile == nullptr) return;
  for (const SimCmos8Value& v : config_.profile->powerOn)
    if (v.reg != 0) regs_[v.reg] = v.value;
}

bool SimSensor::OnRead(uint16_t reg, uint8_t reply[3]) {
  std::lock_guard<std::mutex> lock(mutex_);
  reply[0] = reply[1] = reply[2] = 0;
  if (reg == config_.chipIdReg) {
    // With missesBeforeId at 2, the first two reads succeed but return zeros and the third gives
    // the id. Reads that fail count as well.
    const bool answers = !config_.neverIdentifies && chipIdReads_ >= config_.missesBeforeId;
    ++chipIdReads_;
    if (config_.failChipIdRead) return false;
    if (answers && config_.profile != nullptr) {
      // A configured chipIdWord overrides the profile's id.
      const uint16_t id = config_.chipIdWord != 0 ? config_.chipIdWord : config_.profile->chipId;
      reply[0] = uint8_t(id >> 8);
      reply[1] = uint8_t(id);
    } else if (answers && config_.chipIdWord != 0) {
      reply[0] = uint8_t(config_.chipIdWord >> 8);
      reply[1] = uint8_t(config_.chipIdWord);
    } else if (answers) {
      reply[0] = config_.chipIdByte;
    }
    return true;
  }
  const auto it = regs_.find(reg);
  const uint16_t v = it == regs_.end() ? 0 : it->second;
  reply[0] = uint8_t(v >> 8);
  reply[1] = uint8_t(v);
  return true;
}

uint32_t SimSensor::RegLocked(uint16_t reg) const {
  const auto it = regs_.find(reg);
  return it == regs_.end() ? 0u : uint32_t(it->second);
}

// The first source that applies decides: the bridge's window, the profile, byte pairs, trimmed
// columns, then padding.
std::pair<uint32_t, uint32_t> SimSensor::OutputSizeLocked() const {
  if (config_.bridgeWindow) return config_.bridgeWindow();
  if (config_.profile != nullptr) return Cmos8OutputSize(*config_.profile, regs_);
  if (config_.byteOutput) {
    const auto halves = [this](uint16_t reg) {
      // The high byte sits at the lower address: 0x05 followed by 0x00 is 1280.
      return (RegLocked(reg) & 0xFF) << 8 | (RegLocked(uint16_t(reg + 1)) & 0xFF);
    };
    return {halves(config_.widthReg), halves(config_.heightReg)};
  }
  const uint32_t w = RegLocked(config_.widthReg), h = RegLocked(config_.heightReg);
  if (config_.trimColumns != 0) return {w > config_.trimColumns ? w - config_.trimColumns : 0, h};
  if (!config_.paddedOutput) return {w, h};
  const uint32_t pad = (RegLocked(0x3040) & 0x80) != 0 ? 4 : 8;
  // Without this test the subtraction would wrap to a huge size; 0 makes Streaming report false
  // instead.
  if (w < pad || h < pad) return {0, 0};
  return {w - pad, h - pad};
}

bool SimSensor::Streaming(uint32_t& frameBytes, uint32_t& blockSize) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const uint32_t bytesPerSample = config_.scene ? config_.scene->BytesPerSample() : 1;
  const std::pair<uint32_t, uint32_t> size = OutputSizeLocked();
  // Both outputs are set even when the result is false.
  frameBytes = size.first * size.second * bytesPerSample;
  blockSize = config_.blockSize;
  return streaming_ && frameBytes != 0;
}

// Copies what it needs under the lock and draws after releasing it, so a long drawing does not
// block register traffic and a read-out may call the sensor. The shared pointer keeps the scene
// alive if SetScene swaps it meanwhile. A scene is required even with a read-out, since it sizes
// the buffer.
bool SimSensor::Render(uint32_t frame, std::vector<uint8_t>& pixels) const {
  std::shared_ptr<const SimScene> scene;
  uint32_t w, h;
  Readout readout;
  std::map<uint16_t, uint16_t> regs;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    scene = config_.scene;
    std::tie(w, h) = OutputSizeLocked();
    readout = readout_;
    if (readout) regs = regs_;
  }
  if (!scene) return false;
  pixels.resize(scene->FrameBytes(w, h));
  if (readout)
    readout(frame, regs, w, h, pixels.data());
  else
    scene->Draw(frame, w, h, pixels.data());
  return true;
}

void SimSensor::SetReadout(Readout readout) {
  std::lock_guard<std::mutex> lock(mutex_);
  readout_ = std::move(readout);
}

void SimSensor::SetScene(std::shared_ptr<const SimScene> scene) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_.scene = std::move(scene);
}

std::pair<uint32_t, uint32_t> SimSensor::OutputSize() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return OutputSizeLocked();
}

void SimSensor::FailWrite(uint16_t reg, bool sticky) {
  std::lock_guard<std::mutex> lock(mutex_);
  failing_[reg] = sticky;
}

void SimSensor::SetBlockSize(uint32_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_.blockSize = bytes;
}

std::vector<SimSensorWrite> SimSensor::Writes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writes_;
}

// Taking WriteCount before an action and passing it here yields just the writes since then.
// ClearTrace makes such a count stale; one past the end gives an empty list.
std::vector<std::pair<uint16_t, uint16_t>> SimSensor::Pairs(size_t from) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::pair<uint16_t, uint16_t>> out;
  for (size_t i = from; i < writes_.size(); ++i) out.emplace_back(writes_[i].reg, writes_[i].value);
  return out;
}

size_t SimSensor::WriteCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writes_.size();
}

uint16_t SimSensor::Reg(uint16_t reg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return uint16_t(RegLocked(reg));
}

std::map<uint16_t, uint16_t> SimSensor::Registers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return regs_;
}

uint32_t SimSensor::ChipIdReads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return chipIdReads_;
}

void SimSensor::ClearTrace() {
  std::lock_guard<std::mutex> lock(mutex_);
  writes_.clear();
}

}  // namespace bcam::usbsim
