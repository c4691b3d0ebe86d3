#include "peers/usb_sim/sim_firmware.h"

#include <algorithm>
#include <cstring>

#include "peers/usb_sim/sim_bytes.h"
#include "peers/usb_sim/sim_frame_gate.h"
#include "peers/usb_sim/sim_self_trigger.h"
#include "usb/transport/protocol_constants.h"

namespace bcam::usbsim {

namespace {

uint8_t RotateLeft8(uint8_t v, unsigned n) { return uint8_t(n == 0 ? v : (v << n) | (v >> (8 - n))); }

// Firmware request codes (the device's own list).
enum : uint8_t {
  kLegacyInit = 0x01,
  kVersionByte = 0x10,
  kReadReg = 0x0A,
  kCommand = 0x0B,
  kReadFpga = 0x0C,
  kAccessory = 0x0D,
  kReady = 0x16,
  kLegacyFini = 0x17,
  kDataRead = 0x20,
  kDataWrite = 0x21,
  kHwBulk = 0x22,
  kSensorWrite = 0x26,
  kTempSensor = 0x28,
  kEepromSize = 0x2B,
  kRegBulk = 0xDA,
  kToneTable = 0xD9,
  kEepromWrite = 0xEE,
  kEepromRead = 0xEF,
};

// The frame buffer's flush word (request 0x0d).
constexpr uint16_t kFpgaFlush = 0xB200;

}  // namespace

SimConstants SimConstants::Shared() {
  namespace p = usbproto;
  SimConstants c{};
  c.sessionMask1 = p::kSessionMask1;
  c.sessionMask2 = p::kSessionMask2;
  c.readyByte = p::kCheckSelfReady;
  c.c2630Word0Mask = p::kC2630Word0Mask;
  c.c2630Word1Mask = p::kC2630Word1Mask;
  std::memcpy(c.mixPermutation, p::kMixPermutation, 16);
  std::memcpy(c.mixMask, p::kMixMask, sizeof c.mixMask);
  std::memcpy(c.mixSalt, p::kMixSalt, 2);
  c.mixStep = p::kMixStep;
  std::memcpy(c.c2630KeySeed, p::kC2630KeySeed, 17);
  std::memcpy(c.challengeCodes, p::kChallengeCodes, 32);
  std::memcpy(c.c2630ReservedChallengeCodes, p::kC2630ReservedChallengeCodes, 4);
  std::memcpy(c.answerCodes, p::kAnswerCodes, 32);
  c.reservedAnswerCode = p::kReservedAnswerCode;
  return c;
}

uint8_t SimStampByte(uint32_t frame, uint32_t block, uint32_t offset) {
  if (offset < 4) return uint8_t(frame >> (8 * offset));
  if (offset < 8) return uint8_t(block >> (8 * (offset - 4)));
  return uint8_t(frame * 131u + block * 29u + offset * 7u + (offset >> 8));
}

std::vector<uint8_t> SimExpectedFrame(uint32_t frame, uint32_t frameSize, uint32_t blockSize) {
  std::vector<uint8_t> out(frameSize);
  for (uint32_t i = 0; i < frameSize; ++i) out[i] = SimStampByte(frame, i / blockSize, i % blockSize);
  return out;
}

SimFirmware::SimFirmware(const SimConfig& config, const SimConstants& constants)
    : config_(config), k_(constants), eeprom_(config.eepromSize, 0xFF), dataArea_(config.dataAreaSize, 0xFF) {}

uint16_t SimFirmware::Key() const {
  // The firmware's key schedule: mask, rotate a nibble up, mask, swap bytes.
  uint32_t x = uint32_t(session_ ^ k_.sessionMask1);
  x = ((x << 4) & 0xFFF0u) | ((x >> 12) & 0x000Fu);
  x ^= k_.sessionMask2;
  return uint16_t(((x & 0xFFu) << 8) | ((x >> 8) & 0xFFu));
}

void SimFirmware::MixPlain(const uint8_t* in, uint8_t* out) const {
  std::vector<uint8_t> cur(in, in + 16), next(16);
  for (int pass = 0; pass < 2; ++pass) {
    unsigned sum = 0;
    for (uint8_t b : cur) sum += b;
    const uint8_t d = uint8_t(k_.mixSalt[pass] ^ uint8_t(sum));
    for (int i = 0; i < 16; ++i) {
      const uint8_t v = RotateLeft8(uint8_t(cur[i] ^ k_.mixMask[pass][i] ^ d), unsigned(i % 8));
      next[k_.mixPermutation[i]] = uint8_t(v + uint8_t(i * k_.mixStep));
    }
    cur.swap(next);
  }
  std::copy(cur.begin(), cur.end(), out);
}

void SimFirmware::Mix2630(const uint8_t* in, uint8_t* out) const {
  uint8_t key[17];
  for (int i = 0; i < 17; ++i) key[i] = uint8_t(k_.c2630KeySeed[i] ^ uint8_t(0x11 + 0x35 * i));
  for (int i = 0; i < 16; ++i) out[i] = uint8_t(uint8_t(in[(3 + 5 * i) % 16] ^ key[i]) + key[16] + i);
  for (int i = 1; i < 16; ++i) out[i] ^= out[i - 1];
}

bool SimFirmware::IsChallengeCode(uint8_t code) const {
  if (!std::count(std::begin(k_.challengeCodes), std::end(k_.challengeCodes), code)) return false;
  return !config_.c2630 ||
         !std::count(std::begin(k_.c2630ReservedChallengeCodes), std::end(k_.c2630ReservedChallengeCodes), code);
}

bool SimFirmware::IsAnswerCode(uint8_t code) const {
  return code != k_.reservedAnswerCode && std::count(std::begin(k_.answerCodes), std::end(k_.answerCodes), code);
}

SimXfer SimFirmware::Control(const UsbSetup& s, uint8_t* data) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (gone_) return {UsbIoStatus::NoDevice, 0};
  const bool in = (s.requestType & 0x80) != 0;
  SimRequest rec{in, s.request, s.value, s.index, s.length, {}};
  if (!in && data && s.length) rec.data.assign(data, data + s.length);
  requests_.push_back(rec);
  auto answer = [&](std::initializer_list<uint8_t> bytes) {
    const uint32_t n = std::min<uint32_t>(s.length, uint32_t(bytes.size()));
    std::copy_n(bytes.begin(), n, data);
    return SimXfer{UsbIoStatus::Ok, n};
  };

  if (c2630_) {
    SimXfer x;
    if (c2630_->OnControl(s, data, Key(), x)) return x;
  }
  if (gate_) {
    SimXfer x;
    if (gate_->OnControl(s, data, Key(), x)) return x;
  }
  if (io_ && OnIoBlock(s, data, in, answer)) return ioAnswer_;
  for (const RegisterPart& part : registerParts_) {
    const uint16_t key = Key();
    const uint16_t word = uint16_t(s.index ^ key), value = uint16_t(s.value ^ key);
    bool ok = true;
    if (s.request == part.request && part.command && part.command(word, value, ok)) {
      commands_.push_back(SimCommand{s.request, in, uint8_t(word >> 8), uint8_t(word & 0xFF), value});
      if (!ok) return {UsbIoStatus::Stall, 0};
      return in ? answer({0}) : SimXfer{};
    }
    uint16_t v = 0;
    if (in && s.request == kReadReg && s.length == 2 && s.value == key && part.read && part.read(word, v, ok)) {
      if (!ok) return {UsbIoStatus::Stall, 0};
      return answer({uint8_t(v >> 8), uint8_t(v)});
    }
  }
  if (sensor_ && in && s.request == sensorRead_ && s.length == 3) {
    uint8_t reply[3];
    if (!sensor_->OnRead(s.index, reply)) return {UsbIoStatus::Stall, 0};
    return answer({reply[0], reply[1], reply[2]});
  }
  if (sensor_ && s.request == sensorWrite_) {
    const uint16_t key = Key();
    const uint16_t reg = uint16_t(s.index ^ key), value = uint16_t(s.value ^ key);
    commands_.push_back(SimCommand{s.request, in, uint8_t(reg >> 8), uint8_t(reg & 0xFF), value});
    if (!sensor_->OnWrite(reg, value, frame_)) return {UsbIoStatus::Stall, 0};
    return in ? answer({0}) : SimXfer{};
  }

  for (const Extension& e : extensions_) {
    SimXfer x;
    if (e(s, data, x)) return x;
  }

  if (familyB_) {
    const uint16_t key = Key();
    const uint16_t word = uint16_t(s.index ^ key), value = uint16_t(s.value ^ key);
    if (s.request == kCommand || s.request == kSensorWrite) {
      if (s.request == kCommand)
        commands_.push_back(SimCommand{s.request, in, uint8_t(word >> 8), uint8_t(word), value});
      if (!familyB_->OnWrite(s.request, word, value)) return {UsbIoStatus::Stall, 0};
      return in ? answer({0}) : SimXfer{};
    }
    if (s.request == kReadReg && in && s.length == 2) {
      uint16_t v = 0;
      if (s.value != key || !familyB_->OnRead(word, v)) return {UsbIoStatus::Stall, 0};
      return answer({uint8_t(v >> 8), uint8_t(v)});
    }
    if (s.request == kTempSensor && in) {
      uint16_t v = 0;
      if (!familyB_->OnTempSensor(v)) return {UsbIoStatus::Stall, 0};
      return answer({uint8_t(v >> 8), uint8_t(v)});
    }
    if (s.request == kVersionByte && in) return answer({familyB_->OnVersion()});
    if ((s.request == kRegBulk || s.request == kHwBulk) && !in) {
      if (!familyB_->OnBulk(s.request, data, s.length)) return {UsbIoStatus::Stall, 0};
      return {UsbIoStatus::Ok, s.length};
    }
    if (s.request == kToneTable && !in) {
      familyB_->OnToneBlock(s.index, data, s.length);
      return {UsbIoStatus::Ok, s.length};
    }
  }

  // An OUT request 0x0a without data is a bridge clock choice (the index),
  // never a register read: it is kept in the trace and answered.
  if (!in && s.request == kReadReg && s.length == 0) return SimXfer{};
  switch (s.request) {
    case kCommand:
    case kAccessory: {
      const uint16_t key = Key();
      const uint16_t index = uint16_t(s.index ^ key);
      const uint16_t value = uint16_t(s.value ^ key);
      commands_.push_back(SimCommand{s.request, in, uint8_t(index >> 8), uint8_t(index & 0xFF), value});
      // The frame buffer's flush (word 0xB200 := 1) drops the frame on its way.
      if (s.request == kAccessory && !in && index == kFpgaFlush && value == 1 && block_ != 0) NextFrame();
      return in ? answer({0}) : SimXfer{};
    }
    case kReadReg: {
      const uint16_t key = Key();
      if (s.value != key) return {UsbIoStatus::Stall, 0};
      const uint16_t v = registers_[uint16_t(s.index ^ key)];
      return answer({uint8_t(v >> 8), uint8_t(v)});
    }
    case kReadFpga: {
      const uint16_t v = fpga_[s.index];
      return answer({uint8_t(v >> 8), uint8_t(v), fpgaStatus, 0});
    }
    case kReady: {
      session_ = s.value;
      const bool ready = !config_.neverReady && readinessAsks_++ >= config_.notReadyAnswers;
      if (!config_.c2630) return answer({uint8_t(ready ? k_.readyByte : 0), 0});
      if (!ready) return answer({0, 0});
      const uint16_t c = s.index;
      const uint16_t x = uint16_t(c ^ k_.c2630Word0Mask);
      const uint16_t w0 = uint16_t(uint16_t((x << 5) | (x >> 11)) ^ session_);
      const uint16_t w1 = uint16_t(uint16_t(c + session_) ^ k_.c2630Word1Mask);
      return answer({uint8_t(w0), uint8_t(w0 >> 8), uint8_t(w1), uint8_t(w1 >> 8)});
    }
    case kEepromSize:
      return answer({uint8_t(eeprom_.size() >> 8), uint8_t(eeprom_.size())});
    case kEepromRead:
    case kEepromWrite:
    case kDataRead:
    case kDataWrite: {
      const bool eeprom = s.request == kEepromRead || s.request == kEepromWrite;
      std::vector<uint8_t>& mem = eeprom ? eeprom_ : dataArea_;
      const uint32_t at = eeprom ? s.value : (uint32_t(s.index) << 16 | s.value);
      if (at >= mem.size()) return {UsbIoStatus::Stall, 0};
      const uint32_t n = std::min<uint32_t>(s.length, uint32_t(mem.size() - at));
      if (in)
        std::copy_n(mem.begin() + at, n, data);
      else
        std::copy_n(data, n, mem.begin() + at);
      return {UsbIoStatus::Ok, n};
    }
    case kLegacyInit:
    case kLegacyFini:
      return in ? answer({0, 0}) : SimXfer{};
    default:
      break;
  }
  if (!in && IsChallengeCode(s.request) && s.length == 16) {
    std::memcpy(challenge_, data, 16);
    return {UsbIoStatus::Ok, 16};
  }
  if (in && IsAnswerCode(s.request) && s.length == 16) {
    if (config_.c2630)
      Mix2630(challenge_, data);
    else
      MixPlain(challenge_, data);
    return {UsbIoStatus::Ok, 16};
  }
  if (in) {
    std::fill_n(data, s.length, uint8_t(0));
    return {UsbIoStatus::Ok, s.length};
  }
  return {UsbIoStatus::Ok, s.length};
}

void SimFirmware::NextFrame() {
  ++frame_;
  block_ = 0;
  drawn_ = false;
}

void SimFirmware::CopyBlock(uint8_t* buffer, uint32_t n) const {
  if (n == 0) return;
  const size_t start = size_t(block_) * blockSize_;
  const size_t image = trailer_.empty() ? start + n : std::min<size_t>(imageSize_, start + n);
  const uint32_t pixels = image > start ? uint32_t(image - start) : 0;
  if (drawn_)
    std::memcpy(buffer, pixels_.data() + start, pixels);
  else
    for (uint32_t i = 0; i < pixels; ++i) buffer[i] = SimStampByte(frame_, block_, i);
  for (uint32_t i = pixels; i < n; ++i) buffer[i] = trailer_[start + i - imageSize_];
}

SimBulk SimFirmware::BulkIn(uint8_t endpoint, uint8_t* buffer, uint32_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (gone_) return {SimBulk::Gone, 0};
  if (eventPipe_ && endpoint == eventEndpoint_) {
    const uint32_t n = eventPipe_(buffer, length);
    return n != 0 ? SimBulk{SimBulk::Data, n} : SimBulk{SimBulk::Hold, 0};
  }
  if (stalled_) return {SimBulk::Stall, 0};
  if ((sensor_ || familyB_ || c2630_ || gate_) && block_ == 0) {
    streaming_ = sensor_  ? sensor_->Streaming(frameSize_, blockSize_)
                 : c2630_ ? c2630_->Streaming(frameSize_, blockSize_)
                 : gate_  ? gate_->Streaming(frameSize_, blockSize_)
                          : familyB_->Streaming(frameSize_, blockSize_);
    imageSize_ = frameSize_;
    trailer_ = trailerSource_ && streaming_ ? trailerSource_(frame_) : std::vector<uint8_t>{};
    frameSize_ += uint32_t(trailer_.size());
    if (pixels_.size() != imageSize_) drawn_ = false;
  }
  if (!streaming_ || hold_ || blockSize_ == 0) return {SimBulk::Hold, 0};
  if (block_ == 0 && triggerMode_) {
    if (triggers_ == 0) return {SimBulk::Hold, 0};
  }
  // The sensor draws a frame once, when its first block goes out (the
  // registers cannot change meanwhile: their writes take this mutex too).
  if (sensor_ && block_ == 0 && !drawn_) drawn_ = sensor_->Render(frame_, pixels_) && pixels_.size() == imageSize_;
  if (familyB_ && block_ == 0 && !drawn_) drawn_ = familyB_->Render(frame_, pixels_) && pixels_.size() == imageSize_;
  if (c2630_ && block_ == 0 && !drawn_) drawn_ = c2630_->Render(frame_, pixels_) && pixels_.size() == imageSize_;
  if (gate_ && block_ == 0 && !drawn_) drawn_ = gate_->Render(frame_, pixels_) && pixels_.size() == imageSize_;
  if (selfTrigger_ && sensor_ && block_ == 0 && !SelfTriggerLetsOut()) return {SimBulk::Hold, 0};
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->frame != frame_ || it->block != block_) continue;
    const SimFaultKind kind = it->kind;
    faults_.erase(it);
    switch (kind) {
      case SimFaultKind::Gone:
        gone_ = true;
        return {SimBulk::Gone, 0};
      case SimFaultKind::Stall:
        stalled_ = true;
        return {SimBulk::Stall, 0};
      case SimFaultKind::NoPacket:
        hold_ = true;
        return {SimBulk::Hold, 0};
      case SimFaultKind::RefuseBlock:
        NextFrame();
        return {SimBulk::Data, 0};
      case SimFaultKind::ShortBlock: {
        const uint32_t full = std::min(blockSize_, frameSize_ - block_ * blockSize_);
        const uint32_t n = std::min(length, full ? full - 1 : 0);
        CopyBlock(buffer, n);
        NextFrame();
        return {SimBulk::Data, n};
      }
    }
  }
  if (block_ == 0 && triggerMode_) --triggers_;
  const uint64_t start = uint64_t(block_) * blockSize_;
  const uint32_t n = start >= frameSize_ ? 0 : uint32_t(std::min<uint64_t>(blockSize_, frameSize_ - start));
  const uint32_t copied = std::min(n, length);
  CopyBlock(buffer, copied);
  ++block_;
  // The frame ends after a short block, or after the zero-length block that
  // follows an exact multiple of the block size (behind a C2630 bridge also
  // a short block that is no multiple of 16 KiB).
  const bool zeroFollows = c2630_ && n != 0 && n % 16384 != 0;
  if (n < blockSize_ && !zeroFollows) NextFrame();
  return {SimBulk::Data, copied};
}

void SimFirmware::ResetPipe() {
  std::lock_guard<std::mutex> lock(mutex_);
  stalled_ = false;
  hold_ = false;
  if (block_ != 0) NextFrame();
}

bool SimFirmware::Gone() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return gone_;
}

UsbDeviceInfo SimFirmware::Info() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return UsbDeviceInfo{config_.vendorId, config_.productId, config_.bcdDevice};
}

void SimFirmware::StartStream(uint32_t frameSize, uint32_t blockSize, uint32_t firstFrame) {
  std::lock_guard<std::mutex> lock(mutex_);
  streaming_ = true;
  frameSize_ = frameSize;
  blockSize_ = blockSize;
  frame_ = firstFrame;
  block_ = 0;
  drawn_ = false;
}

void SimFirmware::StopStream() {
  std::lock_guard<std::mutex> lock(mutex_);
  streaming_ = false;
}

void SimFirmware::SetTriggerMode(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  triggerMode_ = on;
}

void SimFirmware::Trigger(uint32_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  triggers_ += frames;
}

void SimFirmware::AddFault(const SimBulkFault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.push_back(fault);
}

void SimFirmware::AttachSensor(std::shared_ptr<SimSensor> sensor, uint8_t writeRequest, uint8_t readRequest) {
  std::lock_guard<std::mutex> lock(mutex_);
  sensor_ = std::move(sensor);
  sensorWrite_ = writeRequest;
  sensorRead_ = readRequest;
}

void SimFirmware::AttachFamilyB(std::shared_ptr<SimFamilyB> bridge) {
  std::lock_guard<std::mutex> lock(mutex_);
  familyB_ = std::move(bridge);
}

void SimFirmware::AttachC2630(std::shared_ptr<SimC2630> bridge) {
  std::lock_guard<std::mutex> lock(mutex_);
  c2630_ = std::move(bridge);
}

void SimFirmware::AttachFrameGate(std::shared_ptr<SimFrameGate> gate) {
  std::lock_guard<std::mutex> lock(mutex_);
  gate_ = std::move(gate);
}

bool SimFirmware::HasSensor() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sensor_ != nullptr || familyB_ != nullptr || c2630_ != nullptr || gate_ != nullptr;
}

void SimFirmware::SetGone(bool gone) {
  std::lock_guard<std::mutex> lock(mutex_);
  gone_ = gone;
}

std::vector<SimRequest> SimFirmware::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<SimCommand> SimFirmware::Commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

void SimFirmware::ClearTrace() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
  commands_.clear();
}

uint16_t SimFirmware::Session() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return session_;
}

uint32_t SimFirmware::CurrentFrame() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frame_;
}

std::vector<uint16_t> SimFirmware::BulkWords(uint8_t request) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<uint16_t> words;
  for (const SimRequest& r : requests_)
    if (!r.in && r.request == request)
      for (size_t i = 0; i + 1 < r.data.size(); i += 2) words.push_back(Le16(&r.data[i]));
  return words;
}

template <class Answer>
bool SimFirmware::OnIoBlock(const UsbSetup& s, uint8_t* data, bool in, Answer& answer) {
  const uint16_t key = Key();
  const uint16_t word = uint16_t(s.index ^ key), value = uint16_t(s.value ^ key);
  if (s.request == kCommand && io_->OnCommand(word, value, registers_)) {
    commands_.push_back(SimCommand{s.request, in, uint8_t(word >> 8), uint8_t(word & 0xFF), value});
    // A family-B bridge's I/O words reach its trigger too.
    if (familyB_) (void)familyB_->OnWrite(s.request, word, value);
    ioAnswer_ = in ? answer({0}) : SimXfer{};
    return true;
  }
  uint16_t v = 0;
  if (in && s.request == kReadReg && s.length == 2 && s.value == key && io_->OnRead(word, v)) {
    ioAnswer_ = answer({uint8_t(v >> 8), uint8_t(v)});
    return true;
  }
  const int n = in ? io_->OnVersion(s.request, data, s.length) : -1;
  if (n < 0) return false;
  ioAnswer_ = SimXfer{UsbIoStatus::Ok, uint32_t(n)};
  return true;
}

void SimFirmware::AttachIoBlock(std::shared_ptr<SimIoBlock> io) {
  std::lock_guard<std::mutex> lock(mutex_);
  io_ = std::move(io);
}

void SimFirmware::SetFrameTrailer(FrameTrailer trailer) {
  std::lock_guard<std::mutex> lock(mutex_);
  trailerSource_ = std::move(trailer);
}

void SimFirmware::AttachSelfTrigger(std::shared_ptr<SimSelfTrigger> selfTrigger) {
  std::lock_guard<std::mutex> lock(mutex_);
  selfTrigger_ = std::move(selfTrigger);
  SimSelfTrigger* t = selfTrigger_.get();
  extensions_.push_back(
      [t](const UsbSetup& s, uint8_t* data, SimXfer& answer) { return t->OnControl(s, data, answer); });
}

bool SimFirmware::SelfTriggerLetsOut() {
  // A run of bright frames is at most 1000 long: within this many sensed
  // frames a burst starts if the scene lets it.
  constexpr uint32_t kSenseBound = 2048;
  const std::pair<uint32_t, uint32_t> size = sensor_->OutputSize();
  const uint32_t width = size.first, height = size.second;
  const bool on = registers_[SimSelfTrigger::kOnRegister] != 0;
  for (uint32_t n = 0; n < kSenseBound; ++n) {
    if (!drawn_) drawn_ = sensor_->Render(frame_, pixels_) && pixels_.size() == imageSize_;
    const size_t sites = size_t(width) * height;
    const uint32_t bytes = drawn_ && sites != 0 && pixels_.size() >= 2 * sites ? 2 : 1;
    auto sample = [&](uint32_t x, uint32_t y) -> uint32_t {
      const size_t at = (size_t(y) * width + x) * bytes;
      if (drawn_) return bytes == 2 ? uint32_t(pixels_[at] | pixels_[at + 1] << 8) : pixels_[at];
      return at < imageSize_ ? SimStampByte(frame_, uint32_t(at / blockSize_), uint32_t(at % blockSize_)) : 0;
    };
    if (selfTrigger_->Admit(on, frame_, width, height, sample)) return true;
    NextFrame();
  }
  return false;
}

void SimFirmware::AddExtension(Extension extension) {
  std::lock_guard<std::mutex> lock(mutex_);
  extensions_.push_back(std::move(extension));
}

void SimFirmware::AddRegisterPart(RegisterPart part) {
  std::lock_guard<std::mutex> lock(mutex_);
  registerParts_.push_back(std::move(part));
}

void SimFirmware::SetEventPipe(uint8_t endpoint, PipeSource source) {
  std::lock_guard<std::mutex> lock(mutex_);
  eventEndpoint_ = endpoint;
  eventPipe_ = std::move(source);
}

}  // namespace bcam::usbsim
