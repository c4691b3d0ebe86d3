/*
 * Plays the bridge and its sensor as one state machine. OnControl applies each request to the
 * legacy mode, format, bridge registers and sensor registers and logs it; Streaming and Render
 * then work out from that state, through FrameLocked, whether a frame flows and how large it is.
 * The sensor profile selects the id registers, value width, hold, stream condition and size
 * formula. Public methods take the mutex themselves, while those ending in Locked expect it to be
 * held.
 */
#include "peers/usb_sim/sim_c2630.h"

#include <cstring>

#include "models/cmos8/cmos8_data.h"
#include "models/korve_window/ckorve06.h"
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

// Registers of the sensors' output size.
enum : uint16_t {
  // OutputWords profiles spread each size over two byte registers, this one and the next;
  // OutputValues profiles keep it whole in this one.
  kXSize = 0x034C,
  kYSize = 0x034E,
  kRowSize = 0x03,
  kColSize = 0x04,
  kColMode = 0x23,
  kSensorReadMode = 0x3040,
};

}  // namespace

const SimC2630Sensor kSim0577Sensor = {
    "0x0577", 0x0577, 0x0576, 0x0016, 0x0017, false, 0x0104, 0x0100, 1, SimC2630Size::OutputWords, 8, {}, nullptr};
const SimC2630Sensor kSimQx01Sensor = {"CQX01V2",
                                       0x1801,
                                       0x0000,
                                       0x0000,
                                       0x0000,
                                       true,
                                       0,
                                       0x0D,
                                       0,
                                       SimC2630Size::WindowPad,
                                       0,
                                       {{1, 7, 15}, {2, 23, 31}, {4, 23, 31}},
                                       kLinearKorve05};

const SimC2630Sensor kSim0457Sensor = {
    "0x0457", 0x0457, 0x0456, 0x0000, 0x0000, true, 0x0104, 0x301A, 0x021C, SimC2630Size::OutputValues, 8, {}, nullptr};

const SimC2630Sensor kSimQx02V2Sensor = {"CQX02V2",
                                         0x2C01,
                                         0x2C00,
                                         0x3000,
                                         0x3000,
                                         true,
                                         0x0104,
                                         0x301A,
                                         0x50DC,
                                         SimC2630Size::OutputValues,
                                         8,
                                         {},
                                         CKorveSensor::DefaultLinearTable()};

const SimC2630Sensor kSim3eSensor = {"0x3E", 0xCB17, 0xCB16, 0x3107, 0x3108, false, 0, 0x0100, 1, SimC2630Size::Cropped,
                                     0,      {},     nullptr};

// A null result can go straight into SimC2630Config::sensor, where the constructor replaces it
// with the 0x0577 profile.
const SimC2630Sensor* C2630SensorOf(const char* modelClass) {
  if (modelClass == nullptr) return nullptr;
  if (std::strcmp(modelClass, "QX01V2") == 0) return &kSimQx01Sensor;
  if (std::strcmp(modelClass, "KORVE05V4") == 0 || std::strcmp(modelClass, "QX01V4") == 0) return &kSim0457Sensor;
  if (std::strcmp(modelClass, "QX02V2") == 0) return &kSimQx02V2Sensor;
  if (std::strcmp(modelClass, "KORVE02V3") == 0) return &kSim3eSensor;
  return nullptr;
}

SimC2630::SimC2630(const SimC2630Config& config) : config_(config) {
  if (config_.sensor == nullptr) {
    config_.sensor = &kSim0577Sensor;
  } else if (config_.chipId == SimC2630Config{}.chipId && config_.wrongId == SimC2630Config{}.wrongId) {
    config_.chipId = config_.sensor->chipId;
    config_.wrongId = config_.sensor->wrongId;
  }
}

// A request refused with false changes no state and adds no event, though answer has already been
// reset.
bool SimC2630::OnControl(const UsbSetup& s, uint8_t* data, uint16_t key, SimXfer& answer) {
  const bool in = (s.requestType & 0x80) != 0;
  std::lock_guard<std::mutex> lock(mutex_);
  answer = SimXfer{};
  switch (s.request) {
    case kLegacy:
      if (in || s.length != 0) return false;
      // Logged before the failure check, so a stalled request still shows in the trace while the
      // mode stays as it was. The failure is disarmed after one use.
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
      // Reports 0 while mode 3 is in force and 1 otherwise, so the host sees the stop only after a
      // finish or another legacy mode.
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
      // Register and value are scrambled with the same key; XOR with it again restores them.
      const uint16_t reg = uint16_t(s.index ^ key), value = uint16_t(s.value ^ key);
      events_.push_back({SimC2630Kind::Sensor, reg, value});
      // An armed failure is checked before the hold logic: the write is traced but changes neither
      // the registers nor the hold state. A failure that is not sticky is removed once it has
      // fired.
      const auto f = failing_.find(reg);
      if (f != failing_.end()) {
        if (!f->second) failing_.erase(f);
        answer.status = UsbIoStatus::Stall;
        return true;
      }
      const SimC2630Sensor& p = *config_.sensor;
      // A nonzero value opens the hold and 0 commits the collected writes together. Until then
      // reads and the frame checks see the old values, so a size change in several writes is never
      // seen half done. The hold register itself is not stored.
      if (p.holdReg != 0 && reg == p.holdReg) {
        holding_ = value != 0;
        if (!holding_) {
          for (const auto& [r, v] : held_) sensor_[r] = v;
          held_.clear();
        }
      } else {
        (holding_ ? held_ : sensor_)[reg] = p.wideValues ? value : uint16_t(value & 0xFF);
      }
      if (in && s.length >= 1) {  // the older command set answers a status byte
        data[0] = 0;
        answer.length = 1;
      }
      return true;
    }
    case kRead: {
      if (!in || s.length != 3) return false;
      const SimC2630Sensor& p = *config_.sensor;
      const uint16_t r = RegLocked(s.index);
      // Wide values reply high byte first, so 0x021C gives 02 1C; 8-bit ones reply the value, then
      // 0.
      uint8_t v = uint8_t(p.wideValues ? r >> 8 : r), second = p.wideValues ? uint8_t(r) : 0;
      // Reading the high id register counts as one poll and fixes the id for it, so a following
      // read of the low register returns the matching byte. With idMisses = 2, polls 1 and 2
      // answer wrongId and poll 3 chipId. These replies override whatever was written to the id
      // registers.
      if (s.index == p.idHigh) {
        const bool answers = !config_.neverIdentifies && idPolls_ >= config_.idMisses;
        pollId_ = answers ? config_.chipId : config_.wrongId;
        ++idPolls_;
        v = uint8_t(pollId_ >> 8);
        if (p.idLow == p.idHigh) second = uint8_t(pollId_);
      } else if (s.index == p.idLow) {
        v = uint8_t(pollId_);
      }
      data[0] = v;
      data[1] = second;
      data[2] = 0;
      answer.length = 3;
      events_.push_back({SimC2630Kind::Read, s.index, v});
      return true;
    }
    default:
      return false;
  }
}

// Sees committed writes only; those waiting in held_ do not show.
uint16_t SimC2630::RegLocked(uint16_t reg) const {
  const auto it = sensor_.find(reg);
  return it == sensor_.end() ? 0 : it->second;
}

bool SimC2630::SensorSizeLocked(uint32_t& width, uint32_t& height) const {
  const SimC2630Sensor& p = *config_.sensor;
  if (p.size == SimC2630Size::OutputWords) {
    width = uint32_t(RegLocked(kXSize)) << 8 | RegLocked(kXSize + 1);
    height = uint32_t(RegLocked(kYSize)) << 8 | RegLocked(kYSize + 1);
    // Too small a size, as before the registers are written, means no frame; without this check
    // the unsigned subtraction would wrap. Bytes 0x05 and 0x08 make 1288, less a pad of 8 gives
    // 1280.
    if (width < p.outputPad || height < p.outputPad) return false;
    width -= p.outputPad;
    height -= p.outputPad;
    return true;
  }
  if (p.size == SimC2630Size::Cropped) {
    width = RegLocked(0x3208) << 8 | RegLocked(0x3209);
    height = RegLocked(0x320A) << 8 | RegLocked(0x320B);
    return true;
  }
  if (p.size == SimC2630Size::OutputValues) {
    // The pad follows the read mode: a register value of 1284 means 1280 with bit 0x80 set, while
    // the full mode needs 1288 for the same width.
    const uint32_t pad = (RegLocked(kSensorReadMode) & 0x80) != 0 ? 4 : p.outputPad;
    width = RegLocked(kXSize);
    height = RegLocked(kYSize);
    if (width < pad || height < pad) return false;
    width -= pad;
    height -= pad;
    return true;
  }
  // The low four bits hold the reduction less one. A value of 1 gives r = 2, whose pads are 23
  // rows and 31 columns, so a column register of 2591 yields (2591 - 31) / 2 = 1280. A reduction
  // without a pad entry gives no size.
  const uint32_t r = (RegLocked(kColMode) & 0x0F) + 1u;
  for (const SimC2630Pad& pad : p.pads) {
    if (pad.reduction != r) continue;
    const uint32_t rows = RegLocked(kRowSize), cols = RegLocked(kColSize);
    if (rows < pad.rows || cols < pad.cols) return false;
    width = (cols - pad.cols) / r;
    height = (rows - pad.rows) / r;
    return true;
  }
  return false;
}

bool SimC2630::FrameLocked(uint32_t& width, uint32_t& height) const {
  // Bridge words are low byte first, opposite to the sensor's: 0x00 at 0x2724 and 0x05 at 0x2725
  // make 1280.
  const auto word = [this](uint16_t reg) {
    const auto it = bridge_.find(reg), hi = bridge_.find(uint16_t(reg + 1));
    return uint32_t(it == bridge_.end() ? 0 : it->second & 0xFF) | uint32_t(hi == bridge_.end() ? 0 : hi->second & 0xFF)
                                                                       << 8;
  };
  // Set even when the result is false; Streaming and Render use the size either way.
  width = word(0x2724);
  height = word(0x2726);
  const SimC2630Sensor& p = *config_.sensor;
  uint32_t sensorW = 0, sensorH = 0;
  // The count check matters where streamOn is 0: a register never written also reads 0 and would
  // otherwise pass as streaming.
  const bool streams = sensor_.count(p.streamReg) != 0 && RegLocked(p.streamReg) == p.streamOn;
  if (!(legacy_ == 3 && streams && SensorSizeLocked(sensorW, sensorH) && width != 0 && height != 0 &&
        width == formatWidth_ && height == formatHeight_))
    return false;
  // Without cropping, sensor output and window must match exactly. A cropped window only has to
  // fit: offset 320 plus width 1280 is 1600, within a 1920 output.
  if (p.size != SimC2630Size::Cropped) return sensorW == width && sensorH == height;
  return word(0x2720) + width <= sensorW && word(0x2722) + height <= sensorH;
}

bool SimC2630::Streaming(uint32_t& frameBytes, uint32_t& blockSize) const {
  std::lock_guard<std::mutex> lock(mutex_);
  uint32_t w = 0, h = 0;
  const bool on = FrameLocked(w, h);
  frameBytes = w * h;
  blockSize = config_.blockSize;
  return on;
}

// Copies what it needs under the lock and draws after releasing it, because a readout may call
// back into locking methods such as BridgeWord, and std::mutex is not recursive.
bool SimC2630::Render(uint32_t frame, std::vector<uint8_t>& pixels) const {
  std::shared_ptr<const SimScene> scene;
  uint32_t w = 0, h = 0;
  Readout readout;
  std::map<uint16_t, uint16_t> regs;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    scene = config_.scene;
    FrameLocked(w, h);
    readout = readout_;
    if (readout) regs = sensor_;
  }
  // A scene is required even when a readout draws, since the buffer size comes from it.
  if (!scene || scene->BytesPerSample() != 1) return false;
  pixels.resize(scene->FrameBytes(w, h));
  if (readout)
    readout(frame, regs, w, h, pixels.data());
  else
    scene->Draw(frame, w, h, pixels.data());
  return true;
}

void SimC2630::FailSensorWrite(uint16_t reg, bool sticky) {
  std::lock_guard<std::mutex> lock(mutex_);
  failing_[reg] = sticky;
}

// Only one mode can be armed, a later call replacing the earlier one, whereas sensor write
// failures are kept per register.
void SimC2630::FailLegacyMode(uint8_t mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  failingLegacy_ = mode;
}

// Applies from the next Render; one already drawing keeps its own copy.
void SimC2630::SetReadout(Readout readout) {
  std::lock_guard<std::mutex> lock(mutex_);
  readout_ = std::move(readout);
}

void SimC2630::SetBlockSize(uint32_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_.blockSize = bytes;
}

void SimC2630::SetChipId(uint16_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Setting both ids makes the answer independent of idMisses and neverIdentifies. A low byte read
  // before the next high byte read still belongs to the old poll.
  config_.chipId = config_.wrongId = id;
}

// Returns a copy, empty when from is at or past the end. An earlier EventCount passed as from
// selects just the events since then.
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
  return uint8_t(RegLocked(reg));
}

uint16_t SimC2630::SensorValue(uint16_t reg) const {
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

// Takes the lock once per byte through BridgeReg, so it must not be called with mutex_ held.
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

// Drops the events alone; registers, modes and the id poll count stay. Positions taken earlier
// from EventCount no longer apply.
void SimC2630::ClearTrace() {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.clear();
}

}  // namespace bcam::usbsim
