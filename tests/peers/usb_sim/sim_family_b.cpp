/*
 * Models the registers, frame gate, cooling and frame output of a simulated bridge camera.
 * Commands and bulk entries pass through ApplyLocked into register maps, and window, standby,
 * sample size and trailer are worked out afresh from those maps whenever they are needed.
 * Streaming tells whether a frame may go out and how long it is; Render then uses up one released
 * frame and builds its bytes. The methods ending in Locked expect the caller to hold the mutex,
 * which is not recursive. Pixels are drawn after it is let go, from copies taken under it.
 */
#include "peers/usb_sim/sim_family_b.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>

#include "peers/usb_sim/family_b/image_processor.h"
#include "peers/usb_sim/sim_bytes.h"
#include "peers/usb_sim/sim_firmware.h"
#include "support/bilinear_reference.h"
#include "port/clock.h"

namespace bcam::usbsim {

namespace {

enum : uint16_t {
  kBankWords = 0x1000,  // 0x1000 | bank
  kDepth = 0x0200,
  kStreamStop = 0xb200,
  kSleepWord = 0xffff,
  kSensorStandby = 0x3000,
};
constexpr uint16_t kGateFree = 0xffff;
constexpr uint16_t kWrongId = 0x1234;
constexpr uint16_t kTempLatch = 0x021d;  // bank 2 register 0x1d
enum : uint8_t { kCommandRequest = 0x0b, kPairRequest = 0xda, kTripleRequest = 0x22 };
constexpr uint32_t kLeadWordBytes = 4;
enum : uint16_t { kTargetBridge = 0x02ba };

// The bridge's RGB888 output of an 8-bit mosaic: the bilinear rules, B, G, R per pixel.
void RgbFromMosaic(const uint8_t* mosaic, uint32_t w, uint32_t h, uint8_t pattern, uint8_t* out) {
  const std::vector<uint8_t> m(mosaic, mosaic + size_t(w) * h);
  const test::Rgb<uint8_t> rgb = test::ReferenceBilinear(m, w, h, pattern, 8);
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    out[3 * i] = rgb.px[3 * i + 2];
    out[3 * i + 1] = rgb.px[3 * i + 1];
    out[3 * i + 2] = rgb.px[3 * i];
  }
}

void PutLe(uint8_t* p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The map's value is the sticky flag: a one-shot entry is erased as it fires, so just the next
// access fails, while a sticky one stays.
bool TakeFailure(std::map<uint16_t, bool>& failing, uint16_t key) {
  const auto f = failing.find(key);
  if (f == failing.end()) return false;
  if (!f->second) failing.erase(f);
  return true;
}

// The framing word of a frame (any value the host cannot mistake for the
// last one of another frame).
uint32_t FramingWord(uint32_t frame) { return 0xa5000000u ^ (frame * 0x9e3779b1u); }

// The replacement id goes in last so that it overrides the profile's. Without a profile the
// configuration passes unchanged and otherChipId has no effect.
SimFamilyBConfig WithProfile(SimFamilyBConfig c) {
  if (c.profile == nullptr) return c;
  c.chipIdReg = c.profile->chipIdReg;
  c.chipId = c.profile->chipId;
  c.fpgaReg = c.profile->fpgaReg;
  c.temperatureReg = c.profile->temperatureReg;
  if (c.otherChipId != 0) c.chipId = c.otherChipId;
  return c;
}

// The image processor's sums of the exposure rectangle (profile.h: ispSums)
// over `samples` of w x h at `bps` bytes, at `depth` bits, into `at`; the
// samples reach `sampleMax` (0: 255, or 4095 for two bytes).
void PutIspSums(const SimFamilyBState& s, uint8_t pattern, unsigned depth, const uint8_t* samples, uint32_t w,
                uint32_t h, uint32_t bps, uint8_t* at, uint32_t sampleMax = 0) {
  auto word = [&](uint16_t key, uint32_t otherwise) {
    const auto it = s.bridge.find(key);
    return it == s.bridge.end() ? otherwise : uint32_t(it->second);
  };
  // Horizontal words count units of 4 pixels, vertical ones single rows. Words not yet written
  // select the whole frame, down to a multiple of 4 in width: w = 1922 gives 480 units, so the
  // last 2 columns stay out.
  const uint32_t x0 = std::min(word(0x7200, 0) * 4, w), y0 = std::min(word(0x7400, 0), h);
  const uint32_t x1 = std::min(x0 + word(0x7600, w / 4) * 4, w), y1 = std::min(y0 + word(0x7800, h), h);
  // Colour of a site: 0 red, 1 green, 2 blue (the row's pattern code).
  auto colour = [&](uint32_t x, uint32_t y) -> unsigned {
    // Indexed by row parity, then column parity: pattern 0 has green, red on even rows and blue,
    // green on odd ones.
    static constexpr uint8_t kSites[4][4] = {{1, 0, 2, 1}, {0, 1, 1, 2}, {2, 1, 1, 0}, {1, 2, 0, 1}};
    return pattern >= 4 ? 1u : kSites[pattern][(y & 1) * 2 + (x & 1)];
  };
  if (sampleMax == 0) sampleMax = bps == 2 ? 4095 : 255;
  // Brings the samples to the processor's depth: 8-bit samples at depth 12 are multiplied by 4095
  // / 255, about 16.06.
  const double scale = double((1u << depth) - 1) / double(sampleMax);
  double sums[3] = {};
  uint64_t counts[3] = {};
  for (uint32_t y = y0; y < y1; ++y)
    for (uint32_t x = x0; x < x1; ++x) {
      const size_t i = size_t(y) * w + x;
      const uint32_t v = bps == 2 ? Le16(samples + 2 * i) : samples[i];
      // A pattern code of 4 or more has no colour sites, so each sample counts towards all three
      // sums.
      const unsigned c = pattern >= 4 ? 3u : colour(x, y);
      if (c == 3) {
        for (unsigned k = 0; k < 3; ++k) sums[k] += v, ++counts[k];
        continue;
      }
      sums[c] += v;
      ++counts[c];
    }
  const double pixels = double(x1 - x0) * double(y1 - y0);
  for (unsigned k = 0; k < 3; ++k) {
    // Each sum is the colour's mean times the pixels of the whole rectangle, as if that colour had
    // a sample everywhere. Two red samples of 100 in a 4 x 2 rectangle give 800 before scaling; an
    // empty rectangle gives 0.
    const int64_t total = counts[k] == 0 ? 0 : int64_t(sums[k] / double(counts[k]) * pixels * scale);
    PutLe(at + 8 * k, uint64_t(total), 8);
  }
}

// The raw form of the sensor model for a scene: its samples are the raw samples.
std::shared_ptr<const SimFilming> RawFilming(std::shared_ptr<const SimScene> scene) {
  // No scene gives no filming, which makes Render fall back to the stamp pattern.
  if (!scene) return nullptr;
  sensormodel::SensorSpec spec;
  spec.pattern = scene->Pattern();
  spec.raw = true;
  return std::make_shared<SimFilming>(std::move(scene), spec);
}

}  // namespace

// A profile from the configuration is kept by reference and must outlive this object.
SimFamilyB::SimFamilyB(const SimFamilyBConfig& config)
    : config_(WithProfile(config)),
      profile_(config.profile != nullptr ? *config.profile : NoxalProfile()),
      sceneFilming_(RawFilming(config.scene)) {}

// The exposure is decoded at the moment of release, so a register written afterwards does not show
// in this entry. A profile without a decoder records 0.
void SimFamilyB::ReleaseLocked(uint32_t frames) {
  if (frames == 0) return;
  released_ += frames;
  double us = 0;
  if (profile_.decode != nullptr) us = profile_.decode(StateLocked(), FilmReference{0, 100}).exposureUs;
  releases_.push_back(SimRelease{frames, us});
}

void SimFamilyB::ApplyLocked(uint16_t word, uint16_t data) {
  if ((word & 0xff00) == kBankWords) {
    // The bank is the word's low byte; the data holds register and value. Word 0x1002 with data
    // 0x1d01 sets bank 2 register 0x1d to 1.
    const uint16_t key = uint16_t(((word & 0xff) << 8) | (data >> 8));
    bank_[key] = uint8_t(data);
    // Setting the register arms the latch (1) and clearing it then latches (2). A second clear
    // drops it to 0, so the sequence has to start over.
    if (key == kTempLatch) tempLatch_ = uint8_t(data) != 0 ? 1 : tempLatch_ == 1 ? 2 : 0;
    // The Bank0 sensor's reset (register 0x0003 = 1) leaves standby.
    if (profile_.standby == SimStandby::Bank0 && key == 0x0003 && uint8_t(data) == 1) bank_.erase(0x0000);
    return;
  }
  const SimCoolerWords& cooler = profile_.cooler;
  const bool coolerWord = cooler.power != 0 && (word == cooler.power || word == cooler.off || word == cooler.target);
  // The time up to now must be accounted for under the old power state and target, so this runs
  // before the word is stored.
  if (coolerWord) CoolLocked();
  bridge_[word] = data;
  if (word == profile_.gateWord) {
    // Any count other than 0 and 0xffff adds to the frames already waiting. The word is in the map
    // by now, so the exposure decoded for the release sees it.
    gate_ = data;
    if (data != 0 && data != kGateFree) ReleaseLocked(data);
  }
  ReleaseLocked(trigger_.OnWord(word, data));
  // Frames still waiting move to the dropped count, so they are not sent when the stream starts
  // again.
  if (word == kStreamStop && data != 0) {
    dropped_ += released_;
    released_ = 0;
  }
  if (coolerWord && word == cooler.power) coolerOn_ = data != 0;
  if (coolerWord && word == cooler.off) coolerOn_ = false;
}

void SimFamilyB::CoolLocked() const {
  const int64_t now = port::NowMs();
  if (cooledAtMs_ < 0) temperature_ = config_.temperature * 0.1;
  const double passed = cooledAtMs_ < 0 ? 0.0 : double(now - cooledAtMs_) / 1000.0;
  cooledAtMs_ = now;
  if (config_.coolingPerSecond <= 0) return;
  const auto target = bridge_.find(profile_.cooler.target);
  // The target word is signed: 0xff9c is -100, thus -10.0 degC. A powered cooler without a target
  // heads for the configured temperature.
  const double goal = coolerOn_ && target != bridge_.end() ? int16_t(target->second) * 0.1 : config_.temperature * 0.1;
  const double step = config_.coolingPerSecond * passed;
  temperature_ = temperature_ < goal ? std::min(goal, temperature_ + step) : std::max(goal, temperature_ - step);
}

int16_t SimFamilyB::Temperature() const {
  std::lock_guard<std::mutex> lock(mutex_);
  CoolLocked();
  return int16_t(std::lround(temperature_ * 10));
}

// The write is logged before the failure check, so a failed one appears in the trace yet changes
// no register. OnBulk does it the other way round.
bool SimFamilyB::OnWrite(uint8_t request, uint16_t word, uint16_t data) {
  std::lock_guard<std::mutex> lock(mutex_);
  writes_.push_back(SimBridgeWrite{request, 0, word, data});
  if (TakeFailure(failingWrites_, word)) return false;
  if (request == kCommandRequest)
    ApplyLocked(word, data);
  else
    sensor_[word] = data;
  return true;
}

uint8_t SimFamilyB::OnVersion() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return config_.versionByte;
}

bool SimFamilyB::OnTempSensor(uint16_t& word) const {
  std::lock_guard<std::mutex> lock(mutex_);
  word = config_.tempSensorWord;
  return !config_.tempSensorFails;
}

// The first match answers: chip id, FPGA version, temperature, the sensor's own temperature pair,
// configured registers, then the last bridge word written, or 0. An injected failure comes before
// them all and does not count as an id read.
bool SimFamilyB::OnRead(uint16_t reg, uint16_t& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (TakeFailure(failingReads_, reg)) return false;
  if (reg == config_.chipIdReg) {
    // One poll makes two reads, so idMisses = 3 answers reads 0 to 5 wrongly and the seventh
    // correctly.
    const bool answers = !config_.neverIdentifies && idReads_ >= 2 * config_.idMisses;
    ++idReads_;
    value = answers ? config_.chipId : kWrongId;
    return true;
  }
  if (reg == config_.fpgaReg) {
    value = config_.fpgaVersion;
    return true;
  }
  if (reg == config_.temperatureReg) {
    CoolLocked();
    // The int16_t step keeps negative temperatures in two's complement: -50 is answered as 0xffce.
    value = uint16_t(int16_t(config_.coolingPerSecond > 0 ? std::lround(temperature_ * 10) : config_.temperature));
    return true;
  }
  if (profile_.sensorTempLow != 0 && (reg == profile_.sensorTempLow || reg == profile_.sensorTempLow + 1)) {
    const bool high = reg != profile_.sensorTempLow;
    // Both halves read 0 until the latch has been set and released. Once latched, a raw word of
    // 768 reads as 0 low and 3 high.
    value = tempLatch_ == 2 ? uint16_t(high ? config_.sensorTempRaw >> 8 : config_.sensorTempRaw & 0xff) : 0;
    return true;
  }
  if (const auto r = config_.registers.find(reg); r != config_.registers.end()) {
    value = r->second;
    return true;
  }
  const auto it = bridge_.find(reg);
  value = it == bridge_.end() ? 0 : it->second;
  return true;
}

// The block replaces what its index held, size included; an odd last byte is left out.
void SimFamilyB::OnToneBlock(uint16_t index, const uint8_t* data, uint32_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<uint16_t>& block = tone_[index];
  block.resize(length / 2);
  for (uint32_t i = 0; i + 2 <= length; i += 2) block[i / 2] = Le16(data + i);
}

bool SimFamilyB::OnBulk(uint8_t request, const uint8_t* data, uint32_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The register word opens a pair but follows the target in a triple. This first pass goes
  // through all entries before any is applied or logged, so a failing transfer leaves no partial
  // state; it uses up just the one failure it met.
  const uint32_t step = request == kPairRequest ? 4 : 6, at = request == kPairRequest ? 0 : 2;
  for (uint32_t i = 0; i + step <= length; i += step) {
    const auto failing = failingWrites_.find(Le16(data + i + at));
    if (failing == failingWrites_.end()) continue;
    if (!failing->second) failingWrites_.erase(failing);
    return false;
  }
  if (request == kPairRequest) {
    for (uint32_t i = 0; i + 4 <= length; i += 4) {
      const uint16_t word = Le16(data + i), value = Le16(data + i + 2);
      writes_.push_back(SimBridgeWrite{request, 0, word, value});
      // A 0xffff entry is logged but sets no register.
      if (word != kSleepWord) ApplyLocked(word, value);
    }
    return true;
  }
  for (uint32_t i = 0; i + 6 <= length; i += 6) {
    const uint16_t target = Le16(data + i), reg = Le16(data + i + 2), value = Le16(data + i + 4);
    writes_.push_back(SimBridgeWrite{request, target, reg, value});
    if (target == kSleepWord) continue;
    // Bridge entries take the same path as commands, so gate, trigger and cooler words act from
    // bulk data too.
    if (target == kTargetBridge)
      ApplyLocked(reg, value);
    else
      sensor_[reg] = value;
  }
  return true;
}

// Registers never written count as 0, which gives an empty window, and Streaming refuses that.
std::pair<uint32_t, uint32_t> SimFamilyB::WindowLocked() const {
  auto reg = [&](uint8_t r) -> uint32_t {
    const auto it = bank_.find(uint16_t(0x0300 | r));
    return it == bank_.end() ? 0 : it->second;
  };
  auto word = [&](uint16_t w) -> uint32_t {
    const auto it = bridge_.find(w);
    return it == bridge_.end() ? 0 : it->second;
  };
  switch (profile_.size) {
    case SimFrameSize::Bank3: {
      // The registers include a border of 16 columns and 8 rows: 0x0790 x 0x0440 (1936 x 1088)
      // gives 1920 x 1080. At or below the border the size is 0 instead of wrapping round.
      const uint32_t wp = reg(0x24) | reg(0x25) << 8, hp = reg(0x26) | reg(0x27) << 8;
      return {wp > 16 ? wp - 16 : 0, hp > 8 ? hp - 8 : 0};
    }
    case SimFrameSize::BridgeA2:
      return {word(0xa200), word(0xa400)};
    case SimFrameSize::BridgeA2Quarter:
      return {word(0xa200) * 4, word(0xa400)};
    case SimFrameSize::BridgeA2Eighth:
      return {word(0xa200) * 8, word(0xa400)};
    case SimFrameSize::BridgeV4:
      return {word(0x0800) * 4, word(0x0900)};
  }
  return {0, 0};
}

// An unwritten standby register means awake for Bank0 alone; the other kinds stay asleep until the
// library writes their running value.
bool SimFamilyB::AwakeLocked() const {
  if (profile_.standby == SimStandby::Sensor0100) {
    const auto it = sensor_.find(0x0100);
    return it != sensor_.end() && it->second == 1;
  }
  if (profile_.standby == SimStandby::Sensor3000) {
    const auto it = sensor_.find(kSensorStandby);
    return it != sensor_.end() && it->second == 0;
  }
  if (profile_.standby == SimStandby::Bank0) {
    const auto standby = bank_.find(0x0000);
    return standby == bank_.end() || standby->second == 0;
  }
  const auto standby = bank_.find(0x0200);
  if (profile_.standby == SimStandby::Bank2Running) return standby != bank_.end() && standby->second == 4;
  return standby != bank_.end() && standby->second == 0;
}

// With a self-triggering sensor the gate word plays no part: bank 6 register 0 equal to 1 holds
// it. In both cases an enabled I/O trigger ends free running.
bool SimFamilyB::FreeRunLocked() const {
  if (profile_.sensorTrigger) {
    const auto held = bank_.find(0x0600);
    return (held == bank_.end() || held->second != 1) && !trigger_.Enabled();
  }
  // A camera without a frame gate streams whenever its sensor does.
  return (profile_.gateWord == 0 || gate_ == kGateFree) && !trigger_.Enabled();
}

uint32_t SimFamilyB::LeadLocked() const {
  return profile_.framing == SimFraming::LeadWord && config_.versionByte >= 1 ? kLeadWordBytes : 0;
}

bool SimFamilyB::LongTrailerLocked() const {
  return config_.fpgaVersion >= profile_.trailer.first && config_.fpgaVersion <= profile_.trailer.last;
}

// The closing word of LeadWord framing is counted even at version byte 0, where there is no
// leading word; Render then leaves it zero.
uint32_t SimFamilyB::TailLocked() const {
  switch (profile_.framing) {
    case SimFraming::LeadWord:
      return kLeadWordBytes;
    case SimFraming::Trailer60:
      return kSimShortTrailerBytes;
    case SimFraming::Ranged:
      return LongTrailerLocked() ? profile_.trailer.longBytes : profile_.trailer.shortBytes;
    case SimFraming::Trailer68:
      break;
  }
  return kSimTrailerBytes;
}

// Copies the maps, so the result stays valid and unchanging once the lock is released.
SimFamilyBState SimFamilyB::StateLocked() const {
  const auto [w, h] = WindowLocked();
  return SimFamilyBState{bank_, bridge_, sensor_, w, h, BytesPerSampleLocked(), tone_, config_.fpgaVersion};
}

// RGB output takes precedence over the depth word: 3 bytes per pixel even if 0x0200 is 1.
uint32_t SimFamilyB::BytesPerSampleLocked() const {
  if (profile_.rgbWord != 0) {
    const auto rgb = bridge_.find(profile_.rgbWord);
    if (rgb != bridge_.end() && rgb->second == 1) return 3;
  }
  const auto it = bridge_.find(kDepth);
  return it != bridge_.end() && it->second == 1 ? 2 : 1;
}

// Both outputs are filled in even when the answer is false. A 1920 x 1080 window at 2 bytes with
// the 68-byte trailer gives 4147268.
bool SimFamilyB::Streaming(uint32_t& frameBytes, uint32_t& blockSize) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto [w, h] = WindowLocked();
  frameBytes = LeadLocked() + w * h * BytesPerSampleLocked() + TailLocked();
  blockSize = config_.blockSize;
  const auto stop = bridge_.find(kStreamStop);
  const bool stopped = stop != bridge_.end() && stop->second != 0;
  if (profile_.quadCount && !QuadCountFitsLocked(w, h)) return false;
  return AwakeLocked() && !stopped && (FreeRunLocked() || released_ != 0) && w != 0 && h != 0;
}

bool SimFamilyB::QuadCountFitsLocked(uint32_t w, uint32_t h) const {
  auto word = [&](uint16_t k) -> uint64_t {
    const auto it = bridge_.find(k);
    return it == bridge_.end() ? 0 : it->second;
  };
  // The count is split: its low part sits in the high byte of 0x5a00, the rest in units of 64. For
  // 1920 x 1080 at one byte the count must be 129604 = 64 x 2025 + 4, so 0x5a00 holds 0x0400 and
  // 0x5c00 holds 2025.
  const uint64_t q = (word(0x5a00) >> 8) + 64 * (word(0x5c00) | word(0x5e00) << 16);
  return q == uint64_t(w) * h * BytesPerSampleLocked() / 16 + 4;
}

bool SimFamilyB::Render(uint32_t frame, std::vector<uint8_t>& out) {
  std::shared_ptr<const SimFilming> scene;
  uint32_t w, h, bps, lead, tail;
  uint64_t ticks;
  Readout readout;
  SimFamilyBState state;
  bool broken, fields;
  uint8_t pattern = 1;
  {
    // Whatever the drawing needs is copied in this block. A read-out may then call back into the
    // bridge without a deadlock, and a register write during the drawing cannot mix two settings
    // in one frame.
    std::lock_guard<std::mutex> lock(mutex_);
    // Free-running frames leave the released count alone.
    if (!FreeRunLocked() && released_ != 0) --released_;
    ++framesSent_;
    std::tie(w, h) = WindowLocked();
    bps = BytesPerSampleLocked();
    lead = LeadLocked();
    tail = TailLocked();
    scene = sceneFilming_;
    ticks = TicksOf(frame);
    readout = readout_;
    if (readout || scene) state = StateLocked();
    broken = brokenFraming_.count(frame) != 0;
    if (config_.scene) pattern = config_.scene->Pattern();
    if (profile_.ispSums) state = StateLocked();
    fields = profile_.framing == SimFraming::Trailer68 || profile_.framing == SimFraming::Trailer60 ||
             (profile_.framing == SimFraming::Ranged && LongTrailerLocked());
  }
  const size_t samples = size_t(w) * h * bps;
  // Zero-filled, so trailer bytes that nothing below writes go out as 0.
  out.assign(lead + samples + tail, 0);
  uint8_t* pixels = out.data() + lead;
  // A read-out takes precedence over the scene. Its buffer continues into the trailer, where it
  // may place sums itself, hence the read-out check before PutIspSums below.
  if (readout) {
    readout(frame, state, pixels);
  } else if (scene && bps == 3) {
    std::vector<uint8_t> mosaic(size_t(w) * h);
    scene->Draw(frame, profile_.decode(state, FilmReference{0, 100}), mosaic.data());
    RgbFromMosaic(mosaic.data(), w, h, pattern, pixels);
  } else if (scene) {
    scene->Draw(frame, profile_.decode(state, FilmReference{0, 100}), pixels);
  } else {
    for (size_t i = 0; i < samples; ++i) pixels[i] = SimStampByte(frame, uint32_t(i / 4096), uint32_t(i % 4096));
  }
  uint8_t* end = out.data() + out.size();
  if (profile_.ispSums && tail >= 24 && !readout)
    PutIspSums(state, pattern, profile_.toneDepth, pixels, w, h, bps, pixels + samples);
  // Written after the sums, so the sequence number and ticks win should the fields overlap.
  if (fields) {
    PutLe(end - (profile_.framing == SimFraming::Ranged ? profile_.trailer.seqFromEnd : 20), frame, 4);
    PutLe(end - 12, ticks, 8);
  } else if (lead != 0) {
    PutLe(out.data(), FramingWord(frame), 4);
    // A broken frame differs from its leading word in bit 16 alone.
    PutLe(end - 4, FramingWord(frame) ^ (broken ? 0x00010000u : 0u), 4);
  }
  return true;
}

void SimFamilyB::BreakFraming(uint32_t frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  brokenFraming_[frame] = true;
}

void SimFamilyB::FailWrite(uint16_t word, bool sticky) {
  std::lock_guard<std::mutex> lock(mutex_);
  failingWrites_[word] = sticky;
}

void SimFamilyB::FailRead(uint16_t reg, bool sticky) {
  std::lock_guard<std::mutex> lock(mutex_);
  failingReads_[reg] = sticky;
}

void SimFamilyB::SetBlockSize(uint32_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_.blockSize = bytes;
}

// A frame already being drawn finishes with the read-out it copied.
void SimFamilyB::SetReadout(Readout readout) {
  std::lock_guard<std::mutex> lock(mutex_);
  readout_ = std::move(readout);
}

void SimFamilyB::SetScene(std::shared_ptr<const SimScene> scene) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Filming and scene change under one lock, so Render takes pattern and pixels from the same
  // scene. The filming gets its copy of the pointer before the move empties it.
  sceneFilming_ = RawFilming(scene);
  config_.scene = std::move(scene);
}

std::vector<SimBridgeWrite> SimFamilyB::Writes(size_t from) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A start at or past the end gives an empty list; the iterator arithmetic below needs `from`
  // inside the log.
  if (from >= writes_.size()) return {};
  return {writes_.begin() + std::ptrdiff_t(from), writes_.end()};
}

size_t SimFamilyB::WriteCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writes_.size();
}

std::vector<std::pair<uint16_t, uint16_t>> SimFamilyB::Commands(size_t from) const {
  std::vector<std::pair<uint16_t, uint16_t>> out;
  // Writes takes the lock itself; holding it here as well would deadlock.
  for (const SimBridgeWrite& w : Writes(from))
    if (w.request == kCommandRequest) out.emplace_back(w.word, w.data);
  return out;
}

uint8_t SimFamilyB::BankReg(uint8_t bank, uint8_t reg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = bank_.find(uint16_t((bank << 8) | reg));
  return it == bank_.end() ? 0 : it->second;
}

uint16_t SimFamilyB::Bridge(uint16_t word) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = bridge_.find(word);
  return it == bridge_.end() ? 0 : it->second;
}

uint16_t SimFamilyB::SensorReg(uint16_t reg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = sensor_.find(reg);
  return it == sensor_.end() ? 0 : it->second;
}

std::vector<SimRelease> SimFamilyB::Releases() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return releases_;
}

uint32_t SimFamilyB::Dropped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}

SimFamilyBState SimFamilyB::State() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return StateLocked();
}

uint32_t SimFamilyB::IdReads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return idReads_;
}

uint32_t SimFamilyB::FramesSent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return framesSent_;
}

std::pair<uint32_t, uint32_t> SimFamilyB::WindowSize() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return WindowLocked();
}

// Empties the write log alone; registers, releases and counters stay. Positions taken earlier from
// WriteCount no longer apply.
void SimFamilyB::ClearTrace() {
  std::lock_guard<std::mutex> lock(mutex_);
  writes_.clear();
}

// The profile's values are captured by copy, so the read-out does not refer back to the bridge.
// The decoder is called for each frame, so the profile must have one.
void FilmFamilyB(SimFamilyB& bridge, std::shared_ptr<const SimFilming> filming, const FilmReference& reference) {
  const SimFamilyBDecode decode = bridge.Profile().decode;
  const unsigned toneDepth = bridge.Profile().toneDepth;
  const bool sums = bridge.Profile().ispSums;
  bridge.SetReadout([filming = std::move(filming), decode, reference, toneDepth, sums](
                        uint32_t frame, const SimFamilyBState& state, uint8_t* out) {
    const sensormodel::SensorFrame f = decode(state, reference);
    if (state.bytesPerSample == 3) {
      // The bridge demosaics the sensor's 8-bit samples itself.
      std::vector<uint8_t> mosaic(sensormodel::SensorModel::FrameBytes(f));
      filming->Draw(frame, f, mosaic.data());
      RgbFromMosaic(mosaic.data(), f.width, f.height, filming->Model().Spec().pattern, out);
      return;
    }
    const uint8_t pattern = filming->Model().Spec().pattern;
    // The sums take 24 bytes from here, so a profile with ispSums needs a tail at least that long.
    uint8_t* trailer = out + size_t(f.width) * f.height * state.bytesPerSample;
    if (toneDepth > f.depth && !filming->Model().Spec().raw) {
      // The processor works on the sensor's own samples, at its table's
      // depth, and the output keeps their top bits.
      sensormodel::SensorFrame deep = f;
      deep.depth = toneDepth;
      std::vector<uint8_t> samples(sensormodel::SensorModel::FrameBytes(deep));
      filming->Draw(frame, deep, samples.data());
      // Full scale is passed explicitly and equals the table's depth, so the sums are not
      // rescaled.
      if (sums)
        PutIspSums(state, pattern, toneDepth, samples.data(), f.width, f.height, 2, trailer, (1u << toneDepth) - 1);
      ProcessInCamera(state, toneDepth, filming->Model(), deep, samples.data());
      // Rounded to the output's depth, as the sensor model quantises.
      const unsigned shift = toneDepth - f.depth;
      // From 12 to 8 bits the shift is 4 and half is 8: 100 becomes 108 >> 4 = 6, while 4095 would
      // round up to 256 and is held at 255.
      const uint32_t top = (1u << f.depth) - 1, half = 1u << (shift - 1);
      for (size_t i = 0, n = size_t(f.width) * f.height; i < n; ++i) {
        const uint32_t v = std::min(top, (uint32_t(samples[2 * i] | samples[2 * i + 1] << 8) + half) >> shift);
        if (f.depth > 8) {
          out[2 * i] = uint8_t(v);
          out[2 * i + 1] = uint8_t(v >> 8);
        } else {
          out[i] = uint8_t(v);
        }
      }
      return;
    }
    filming->Draw(frame, f, out);
    // The processor measures the sensor's samples before it treats them;
    // the sums go right behind the samples, into the trailer.
    if (sums) PutIspSums(state, pattern, toneDepth, out, f.width, f.height, state.bytesPerSample, trailer);
    // Tone depth 0 means no image processor, and the samples go out as drawn.
    if (toneDepth != 0) ProcessInCamera(state, toneDepth, filming->Model(), f, out);
  });
}

}  // namespace bcam::usbsim
