/*
 * Plays a camera's bridge and image sensor on USB control requests: OnControl unscrambles writes
 * into two register maps, whose contents then decide whether frames flow and what they show. A
 * table profile supplies the register layout, and FrameLocked judges whether both sides describe
 * the same window. Render fills the pixels from the scene, or through the callback FilmGate
 * installs, which decodes the registers back into window, exposure and gain. Registers, trace and
 * pending failures share one mutex, and methods ending in Locked expect the caller to hold it. The
 * config needs a profile before requests arrive, and a scene before Render can succeed.
 */
#include "peers/usb_sim/sim_frame_gate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "peers/usb_sim/sim_firmware.h"

namespace bcam::usbsim {

namespace {

constexpr uint8_t kGateSensorWrite = 0x0b, kGateSensorRead = 0x0a, kGatePlainRequest = 0x22, kGateFpgaRead = 0x0c;
constexpr uint16_t kGateCommand = 0x0A00, kGateFrameHigh = 0x4000, kGateFrameLow = 0x5000, kGatePeriod = 0x8000;

// CQX04's: 4632 x 3488, 2320 x 1740 and 1536 x 1160 by the mode word
// 0x2000, each its own whole frame; the exposure the frame length less the
// shutter line (sensor 0x64, 13 bits) in lines of the line period at 54
// ticks per us; the gain code 0x61 & 0x3FF = log10(0.0115 g) x 213.33 + 256.
sensormodel::SensorFrame DecodeQx04Frame(const std::map<uint16_t, uint16_t>& sensor,
                                         const std::map<uint16_t, uint16_t>& bridge, uint32_t width, uint32_t height,
                                         const FilmReference& reference) {
  // Returns -1 for a register never written, which no 16-bit value can equal, so absence stays
  // distinct from a written 0.
  auto find = [](const std::map<uint16_t, uint16_t>& m, uint16_t k) -> int64_t {
    const auto it = m.find(k);
    return it == m.end() ? -1 : int64_t(it->second);
  };
  static constexpr uint32_t kFull[3][2] = {{4632, 3488}, {2320, 1740}, {1536, 1160}};
  const int64_t mode = find(bridge, 0x2000);
  // A missing or unknown mode word falls back to the first, full-size entry and keeps the index
  // inside the table.
  const size_t m = mode < 0 || mode > 2 ? 0 : size_t(mode);
  sensormodel::SensorFrame f;
  f.fullWidth = kFull[m][0];
  f.fullHeight = kFull[m][1];
  f.width = width;
  f.height = height;
  f.depth = 8;
  const int64_t high = find(bridge, kGateFrameHigh), low = find(bridge, kGateFrameLow);
  const int64_t period = find(bridge, kGatePeriod), shutter = find(sensor, 0x64);
  const int64_t frame = high < 0 || low < 0 ? -1 : high << 16 | low;
  // Without both frame length halves, a non-zero period and a shutter line inside the frame there
  // is nothing to compute, so the reference exposure stands in. Otherwise, frame 3600, shutter 600
  // and period 540 give 3000 x 540 / 54 = 30000 us.
  if (frame < 0 || period <= 0 || shutter < 0 || frame < (shutter & 0x1FFF))
    f.exposureUs = reference.exposureUs;
  else
    f.exposureUs = double(frame - (shutter & 0x1FFF)) * double(period) / 54.0;
  const int64_t code = find(sensor, 0x61);
  if (code >= 0) {
    constexpr double kPerDecade = 213.33333333333334;
    const double g = reference.gainPercent > 0 ? reference.gainPercent : 100.0;
    // The code that the reference gain itself would produce, truncated and clamped the same way,
    // so that writing it decodes to exactly 1.0. At 100 percent: log10(1.15) x 213.33 + 256 =
    // 268.9, hence 268.
    const double r = std::clamp(std::trunc(std::log10(g * 0.0115) * kPerDecade + 256.0), 128.0, 511.0);
    const double gain = std::pow(10.0, (double(code & 0x3FF) - r) / kPerDecade);
    for (double& c : f.gain) c = gain;
  }
  return f;
}

// CDALMO01's sensor: 1920 x 1080, window 0x303c.. (row 8 + 3 bits), 0x303e
// (rows), 0x3040 (column 8 + 3 bits), 0x3042 (columns), the shutter line at
// 0x3020..0x3022 counted from the frame's last line, gain in 0.3 dB steps.
// CDALMO02's: 2048 x 1536, window 0x3038.. (row), 0x303a (rows), 0x303c
// (column), 0x303e (columns), the bridge's width word in groups of 4, the
// shutter at 0x301e..0x3020, gain in 0.1 dB at 0x3014/0x3015, and the
// 1920 x 1080 read-out of 0x3007 = 0x10 that the bridge cuts.
constexpr SimGateProfile kGateDalmo02 = {
    .modelClass = "DALMO02",
    .bridgeRequest = 0x0d,
    .checkReg = 0x3016,
    .checkId = {0x09, 0x00},
    .holdReg = 0x3001,
    .widthWord = 0x8200,
    .heightWord = 0x8400,
    .widthScale = 4,
    .row = {0x3038, 2},
    .col = {0x303c, 2},
    .rows = {0x303a, 2},
    .cols = {0x303e, 2},
    .rowAdd = 8,
    .colAdd = 8,
    .fullWidth = 2048,
    .fullHeight = 1536,
    .shutter = {0x301e, 3},
    .shutterBack = 0,
    .clockMHz = 64,
    .gain = {0x3014, 2},
    .dbPerStep = 0.1,
    .linear = nullptr,
    .modeReg = 0x3007,
    .readoutValue = 0x10,
    .readoutWidth = 1920,
    .readoutHeight = 1080,
    .colWord = 0x8600,
    .rowWord = 0x8800,
    .cutX = 8,
    .cutY = 21,
    .readoutClockMHz = 48,
};

// CDALMO02V2: CDALMO02's sensor with the bridge's window in 0xa200..,
// the lines at 27 ticks per us in every mode, the read-out cut at row
// word - 14 (from FPGA 259: - 21, with the sensor's window 10 rows
// taller than the bridge's) and the 1024 x 768 mode of bridge word
// 0x2000 = 2.
constexpr SimGateProfile GateDalmo02V2() {
  // Starts from a copy, so fields not assigned below, such as the sensor's window, shutter and
  // gain registers, follow any change made to kGateDalmo02.
  SimGateProfile p = kGateDalmo02;
  p.modelClass = "DALMO02V2";
  p.widthWord = 0xa200;
  p.heightWord = 0xa400;
  p.clockMHz = 27;
  p.colWord = 0xa600;
  p.rowWord = 0xa800;
  p.cutX = 0;
  p.cutY = 14;
  p.readoutClockMHz = 27;
  p.versionRead = true;
  p.newFpga = 259;
  p.cutYNew = 21;
  p.extraRowsNew = 10;
  p.binWord = 0x2000;
  p.binValue = 2;
  p.binnedWidth = 1024;
  p.binnedHeight = 768;
  return p;
}

// Static storage: pointers handed out by GateProfileOf stay valid for the whole run. Designated
// initializers must keep the declaration order of SimGateProfile, and fields left out take their
// defaults, which switch the optional modes off.
constexpr SimGateProfile kGateProfiles[] = {
    {.modelClass = "DALMO01",
     .bridgeRequest = 0x0d,
     .checkReg = 0x301e,
     .checkId = {0xb2, 0x00},
     .holdReg = 0x3001,
     .widthWord = 0x8200,
     .heightWord = 0x8400,
     .widthScale = 1,
     .row = {0x303c, 2},
     .col = {0x3040, 2},
     .rows = {0x303e, 2},
     .cols = {0x3042, 2},
     .rowAdd = 8,
     .colAdd = 12,
     .fullWidth = 1920,
     .fullHeight = 1080,
     .shutter = {0x3020, 3},
     .shutterBack = 1,
     .clockMHz = 66.5,
     .gain = {0x3014, 1},
     .dbPerStep = 0.3,
     .linear = nullptr},
    kGateDalmo02,
    GateDalmo02V2(),
    {.modelClass = "QX04",
     .bridgeRequest = 0x0b,
     .checkReg = 0,
     .checkId = {0, 0},
     .holdReg = 0,
     .widthWord = 0xA200,
     .heightWord = 0xA400,
     .widthScale = 8,
     .row = {},
     .col = {},
     .rows = {},
     .cols = {},
     .rowAdd = 0,
     .colAdd = 0,
     .fullWidth = 4632,
     .fullHeight = 3488,
     .shutter = {},
     .shutterBack = 0,
     .clockMHz = 54,
     .gain = {},
     .dbPerStep = 0,
     .linear = nullptr,
     .fpgaId = 0x1600,
     .modeScale = {8, 4, 4},
     .decode = DecodeQx04Frame},
};

// What the FPGA version and the binned mode make of the geometry.
struct GateCut {
  // bin is the number of sensor rows or columns per frame row or column, 1 or 2, so it can be
  // multiplied or divided by without a special case.
  uint32_t cutY, extraRows, bin;
};

GateCut GateCutOf(const SimGateProfile& p, const std::map<uint16_t, uint16_t>& bridge, uint16_t fpgaVersion) {
  // Newer FPGAs include the threshold version itself: with newFpga 259, version 0x0100 (256) keeps
  // cutY 14 and no extra rows, while 0x0103 (259) gets 21 and 10.
  const bool fresh = p.newFpga != 0 && fpgaVersion >= p.newFpga;
  // A zero binWord means the profile has no binned mode; end() then stands for "not found" without
  // looking up word 0.
  const auto it = p.binWord != 0 ? bridge.find(p.binWord) : bridge.end();
  const bool binned = it != bridge.end() && it->second == p.binValue;
  return {fresh ? p.cutYNew : p.cutY, fresh ? p.extraRowsNew : 0u, binned ? 2u : 1u};
}

}  // namespace

// The match is on the whole name, so a class name that is a prefix of another does not select it.
// Null and unknown names both give null.
const SimGateProfile* GateProfileOf(const char* modelClass) {
  if (modelClass == nullptr) return nullptr;
  for (const SimGateProfile& p : kGateProfiles)
    if (std::strcmp(p.modelClass, modelClass) == 0) return &p;
  return nullptr;
}

bool GateReadout(const SimGateProfile& p, const std::map<uint16_t, uint16_t>& sensor) {
  if (p.modeReg == 0) return false;
  const auto it = sensor.find(p.modeReg);
  return it != sensor.end() && it->second == p.readoutValue;
}

// Builds the value little-endian from the low 8 bits of consecutive registers: 0x38 at reg and
// 0x07 at reg + 1 give 0x0738 = 1848. Registers never written count as 0, and a field of zero
// bytes is 0.
uint32_t GateField(const std::map<uint16_t, uint16_t>& regs, const SimGateField& f) {
  uint32_t v = 0;
  for (uint8_t i = 0; i < f.bytes; ++i) {
    const auto it = regs.find(uint16_t(f.reg + i));
    if (it != regs.end()) v |= uint32_t(it->second & 0xFF) << (8 * i);
  }
  return v;
}

SimFrameGate::SimFrameGate(const SimFrameGateConfig& config) : config_(config) {}

// Returns true when the gate has dealt with the request, including a write it stalls, and false
// when the request is none of its own. The branch order matters, because one profile uses the same
// request number for bridge commands as others use for sensor writes.
bool SimFrameGate::OnControl(const UsbSetup& s, uint8_t* data, uint16_t key, SimXfer& answer) {
  const bool in = (s.requestType & 0x80) != 0;
  std::lock_guard<std::mutex> lock(mutex_);
  answer = SimXfer{};
  auto status = [&] {  // the older command set answers a status byte
    if (in && s.length >= 1) {
      data[0] = 0;
      answer.length = 1;
    }
  };
  // A sensor register's write, traced; a write set to fail stalls.
  auto sensorWrite = [&](uint16_t reg, uint16_t value) {
    // Traced before the failure check, so a stalled write still shows in the events although its
    // value is never stored.
    events_.push_back({SimGateKind::Sensor, reg, value});
    if (!FailsLocked(reg)) return true;
    answer.status = UsbIoStatus::Stall;
    return false;
  };
  // A bridge word's write, traced; answered with the status byte.
  auto bridgeWrite = [&](uint16_t word, uint16_t value) {
    events_.push_back({SimGateKind::Bridge, word, value});
    bridge_[word] = value;
    status();
  };
  const SimGateProfile& p = *config_.profile;
  // Reads are matched on the plain index; only writes are unscrambled with the key. Version 0x0103
  // answers 01 03 08 00, and the trace keeps the first byte, 1.
  if ((p.fpgaId != 0 || p.versionRead) && s.request == kGateFpgaRead && in && s.length == 4) {
    const uint16_t word = s.index == 0xFFFF   ? (config_.fpgaAnswer != 0 ? config_.fpgaAnswer : p.fpgaId)
                          : s.index == 0xFEFF ? config_.fpgaVersion
                                              : 0;
    const uint8_t reply[4] = {uint8_t(word >> 8), uint8_t(word), uint8_t(config_.fpgaInvalid ? 0 : 8), 0};
    std::memcpy(data, reply, 4);
    answer.length = 4;
    events_.push_back({SimGateKind::Read, s.index, reply[0]});
    return true;
  }
  // Must come before the general sensor write branch: this profile's bridge request equals
  // kGateSensorWrite, and there its address words would be taken for sensor registers.
  if (p.fpgaId != 0 && s.request == p.bridgeRequest) {
    // XOR with the session key undoes the scrambling, since applying the same key twice restores
    // the value.
    const uint16_t word = uint16_t(s.index ^ key), value = uint16_t(s.value ^ key);
    if ((word >> 8) == 0x10) {  // the sensor register's low address byte
      // Remembered until the next low byte arrives, so it has to be sent before the high byte.
      // Words 0x1064 and then 0x1100 write register 0x0064; the pair leaves a single Sensor event,
      // from the second word.
      sensorLow_ = uint8_t(word);
      status();
    } else if ((word >> 8) == 0x11) {  // its high byte: the write
      const uint16_t reg = uint16_t((word & 0xff) << 8 | sensorLow_);
      if (!sensorWrite(reg, value)) return true;
      // Stored with its full 16 bits and at once; the hold does not apply on this path.
      sensor_[reg] = value;
      status();
    } else {
      bridgeWrite(word, value);
    }
    return true;
  }
  if (s.request == p.bridgeRequest && s.request != kGateSensorWrite) {
    bridgeWrite(uint16_t(s.index ^ key), uint16_t(s.value ^ key));
    return true;
  }
  if (s.request == kGateSensorWrite) {
    const uint16_t reg = uint16_t(s.index ^ key), value = uint16_t(s.value ^ key);
    // A failing write returns before the hold logic, so a stalled hold or release leaves the hold
    // state as it was.
    if (!sensorWrite(reg, value)) return true;
    // A non-zero value opens the hold and 0 releases it, moving the collected writes into the live
    // registers together. While held, a register written twice keeps its last value. The hold
    // register itself is not stored, so reading it back gives 0.
    if (p.holdReg != 0 && reg == p.holdReg) {
      holding_ = value != 0;
      if (!holding_) {
        for (const auto& [r, v] : held_) sensor_[r] = v;
        held_.clear();
      }
    } else {
      (holding_ ? held_ : sensor_)[reg] = uint16_t(value & 0xFF);
    }
    status();
    return true;
  }
  if (s.request == kGateSensorRead && in && s.length == 3) {
    uint8_t reply[3] = {0, 0, 0};
    if (s.index == p.checkReg && !config_.wrongSensor) {
      reply[0] = p.checkId[0];
      reply[1] = p.checkId[1];
    } else if (s.index != p.checkReg) {
      // Looks at live registers alone: a write still inside the hold reads back as the old value.
      const auto it = sensor_.find(s.index);
      reply[0] = it != sensor_.end() ? uint8_t(it->second) : 0;
    }
    std::memcpy(data, reply, 3);
    answer.length = 3;
    events_.push_back({SimGateKind::Read, s.index, reply[0]});
    return true;
  }
  if (s.request == kGatePlainRequest && !in && s.length == 0) {
    events_.push_back({SimGateKind::Plain, s.request, s.value});
    return true;
  }
  return false;
}

// Asking uses up a one-off failure, so call this once per write. The mapped bool is the sticky
// flag; sticky entries stay armed.
bool SimFrameGate::FailsLocked(uint16_t reg) {
  const auto f = failing_.find(reg);
  if (f == failing_.end()) return false;
  if (!f->second) failing_.erase(f);
  return true;
}

// Sets width and height even when it returns false, which Window and Render rely on. They are 0
// where the window words were never sent.
bool SimFrameGate::FrameLocked(uint32_t& width, uint32_t& height) const {
  const SimGateProfile& p = *config_.profile;
  auto word = [&](uint16_t w) {
    const auto it = bridge_.find(w);
    return it != bridge_.end() ? uint32_t(it->second) : 0u;
  };
  const uint32_t mode = word(0x2000);
  // With a bridge that makes the geometry, the step follows the mode: width word 579 in mode 0
  // gives 579 x 8 = 4632, and 580 in mode 1 gives 580 x 4 = 2320. Mode words above 2 use the first
  // scale.
  width = word(p.widthWord) * (p.fpgaId != 0 ? p.modeScale[mode < 3 ? mode : 0] : p.widthScale);
  height = word(p.heightWord);
  if (word(kGateCommand) == 0 || width == 0 || height == 0) return false;
  if (p.fpgaId != 0) return true;  // the bridge makes the geometry
  // For a binned 1024 x 768 window on an FPGA with 10 extra rows, the sensor must be set to 2048
  // columns and 768 x 2 + 10 = 1546 rows.
  const GateCut cut = GateCutOf(p, bridge_, config_.fpgaVersion);
  if (GateReadout(p, sensor_)) {
    // The bridge cuts the window out of the whole read-out frame.
    const uint32_t x = word(p.colWord) * 4, y = word(p.rowWord);
    // The lower bounds are tested first, because the unsigned subtractions after them would wrap.
    // With cutX 8, column word 2 is origin 0; word 3 is origin 4, where a full 1920-wide window no
    // longer fits.
    return x >= p.cutX && y >= cut.cutY && x - p.cutX + width <= p.readoutWidth &&
           y - cut.cutY + height <= p.readoutHeight;
  }
  // The bridge takes what the sensor sends: the two windows must agree.
  return GateField(sensor_, p.cols) == width * cut.bin &&
         GateField(sensor_, p.rows) == height * cut.bin + cut.extraRows;
}

bool SimFrameGate::Streaming(uint32_t& frameBytes, uint32_t& blockSize) const {
  std::lock_guard<std::mutex> lock(mutex_);
  uint32_t w = 0, h = 0;
  const bool on = FrameLocked(w, h);
  frameBytes = w * h;
  blockSize = config_.blockSize;
  return on;
}

// Copies what it needs under the lock and draws after releasing it, so a slow drawing does not
// hold up control requests and a readout may call the gate's methods without deadlock.
bool SimFrameGate::Render(uint32_t frame, std::vector<uint8_t>& pixels) const {
  std::shared_ptr<const SimScene> scene;
  uint32_t w = 0, h = 0;
  Readout readout;
  std::map<uint16_t, uint16_t> sensor, bridge;
  uint16_t version = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    scene = config_.scene;
    version = config_.fpgaVersion;
    // The result is ignored on purpose of size alone: the window is drawn whether or not the gate
    // is open, so callers decide with Streaming.
    FrameLocked(w, h);
    readout = readout_;
    if (readout) {
      sensor = sensor_;
      bridge = bridge_;
    }
  }
  // The scene is required even with a readout installed, since it sizes the buffer; the readout
  // must stay within that size.
  if (!scene || scene->BytesPerSample() != 1) return false;
  pixels.resize(scene->FrameBytes(w, h));
  if (readout)
    readout(frame, sensor, bridge, w, h, version, pixels.data());
  else
    scene->Draw(frame, w, h, pixels.data());
  return true;
}

// One entry per register: arming it again replaces the earlier setting, so a sticky failure can be
// turned into a one-off.
void SimFrameGate::FailSensorWrite(uint16_t reg, bool sticky) {
  std::lock_guard<std::mutex> lock(mutex_);
  failing_[reg] = sticky;
}

void SimFrameGate::SetBlockSize(uint32_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_.blockSize = bytes;
}

// A Render already under way holds its own reference to the previous scene and finishes with it.
void SimFrameGate::SetScene(std::shared_ptr<const SimScene> scene) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_.scene = std::move(scene);
}

// An empty function brings back the scene's own picture.
void SimFrameGate::SetReadout(Readout readout) {
  std::lock_guard<std::mutex> lock(mutex_);
  readout_ = std::move(readout);
}

// Pass an earlier EventCount as `from` to get just the events since then. ClearTrace restarts the
// numbering, so counts taken before it no longer fit.
std::vector<SimGateEvent> SimFrameGate::Events(size_t from) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (from >= events_.size()) return {};
  return std::vector<SimGateEvent>(events_.begin() + std::ptrdiff_t(from), events_.end());
}

size_t SimFrameGate::EventCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_.size();
}

uint16_t SimFrameGate::Bridge(uint16_t word) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = bridge_.find(word);
  return it != bridge_.end() ? it->second : 0;
}

// Shows the live value; writes waiting in a hold appear after the release.
uint16_t SimFrameGate::SensorReg(uint16_t reg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = sensor_.find(reg);
  return it != sensor_.end() ? it->second : 0;
}

// Looks at the gate command alone, so it can be true while Streaming is false because the windows
// disagree.
bool SimFrameGate::GateOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = bridge_.find(kGateCommand);
  return it != bridge_.end() && it->second != 0;
}

std::pair<uint32_t, uint32_t> SimFrameGate::Window() const {
  std::lock_guard<std::mutex> lock(mutex_);
  uint32_t w = 0, h = 0;
  FrameLocked(w, h);
  return {w, h};
}

// Registers, the hold and armed failures are left untouched.
void SimFrameGate::ClearTrace() {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.clear();
}

sensormodel::SensorFrame DecodeGateFrame(const SimGateProfile& p, const std::map<uint16_t, uint16_t>& sensor,
                                         const std::map<uint16_t, uint16_t>& bridge, uint32_t width, uint32_t height,
                                         uint16_t fpgaVersion, const FilmReference& reference) {
  if (p.decode != nullptr) return p.decode(sensor, bridge, width, height, reference);
  auto word = [&](uint16_t w) {
    const auto it = bridge.find(w);
    return it != bridge.end() ? uint32_t(it->second) : 0u;
  };
  sensormodel::SensorFrame f;
  const bool readout = GateReadout(p, sensor);
  const GateCut cut = GateCutOf(p, bridge, fpgaVersion);
  // The read-out mode takes precedence: its frame size and origin ignore binning.
  const bool binned = !readout && cut.bin > 1;
  f.fullWidth = readout ? p.readoutWidth : binned ? p.binnedWidth : p.fullWidth;
  f.fullHeight = readout ? p.readoutHeight : binned ? p.binnedHeight : p.fullHeight;
  f.width = width;
  f.height = height;
  if (readout) {
    const uint32_t col = word(p.colWord) * 4, row = word(p.rowWord);
    // Clamped at 0, as an origin word below the cut would wrap in unsigned arithmetic.
    f.x = col > p.cutX ? col - p.cutX : 0;
    f.y = row > cut.cutY ? row - cut.cutY : 0;
  } else {
    const uint32_t row = GateField(sensor, p.row), col = GateField(sensor, p.col);
    // From sensor to frame coordinates: in the binned mode, column 1032 less 8, halved, is x =
    // 512.
    f.x = col > p.colAdd ? (col - p.colAdd) / cut.bin : 0;
    f.y = row > p.rowAdd ? (row - p.rowAdd) / cut.bin : 0;
  }
  f.depth = 8;
  // The exposure: the lines from the shutter line to the frame's end.
  const uint32_t frame = word(kGateFrameHigh) << 16 | word(kGateFrameLow);
  const uint32_t shutter = GateField(sensor, p.shutter) & 0x1FFFF;
  const uint32_t period = word(kGatePeriod);
  // A shutter line at or past the frame's end gives 0 lines. With frame 1125, shutter 125 and
  // shutterBack 1, 999 lines remain; at period 1330 and 66.5 ticks per us that is 999 x 20 = 19980
  // us.
  const double lines = frame > shutter + p.shutterBack ? double(frame - shutter - p.shutterBack) : 0.0;
  const double clock = readout ? p.readoutClockMHz : p.clockMHz;
  f.exposureUs = period != 0 ? lines * period / clock : reference.exposureUs;
  const double db = double(GateField(sensor, p.gain)) * p.dbPerStep;
  const double ref = reference.gainPercent > 0 ? reference.gainPercent / 100.0 : 1.0;
  // Decibels of amplitude, hence the 20: gain register 20 at 0.3 dB is 6 dB, about 2.0, and
  // against a 200 percent reference about 1.0.
  for (double& c : f.gain) c = std::pow(10.0, db / 20.0) / ref;
  return f;
}

// The callback keeps a share in `filming` and a copy of `reference`, but just a reference to
// `profile`, which must outlive it; entries from GateProfileOf do. Pass the gate's own profile,
// because the width and height handed to the decoder were worked out with that one.
void FilmGate(SimFrameGate& gate, std::shared_ptr<const SimFilming> filming, const SimGateProfile& profile,
              const FilmReference& reference) {
  gate.SetReadout(
      [filming = std::move(filming), &profile, reference](uint32_t frame, const std::map<uint16_t, uint16_t>& sensor,
                                                          const std::map<uint16_t, uint16_t>& bridge, uint32_t width,
                                                          uint32_t height, uint16_t fpgaVersion, uint8_t* out) {
        filming->Draw(frame, DecodeGateFrame(profile, sensor, bridge, width, height, fpgaVersion, reference), out);
      });
}

}  // namespace bcam::usbsim
