#include "peers/usb_sim/werto/werto_camera.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace bcam::usbsim {

namespace {

const SimWertoProfile kSimWertoProfiles[] = {
    {"WERTO01", 0x0d, 0x0c, 0x0b, true, 52},
    {"JOLVI01", 0x0b, 0x0a, 0x0d, false, 0},
};

// The whole frames of reductions 1, 2 and 4.
constexpr uint32_t kSimWertoWidth[3] = {4912, 2456, 1228};
constexpr uint32_t kSimWertoHeight[3] = {3684, 1842, 922};

// The bridge's window words and the bytes it puts behind each frame.
class SimWertoBridge {
 public:
  explicit SimWertoBridge(uint32_t trailer) : trailer_(trailer) {}

  bool OnCommand(uint16_t word, uint16_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    words_[word] = value;
    if (word == 0xa200 || word == 0xa400) olderForm_ = false;
    if (word == 0x0000 || word == 0x0001) olderForm_ = true;
    return true;
  }
  std::pair<uint32_t, uint32_t> Window() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (olderForm_) {
      const auto w = words_.find(0x0000), h = words_.find(0x0001);
      if (w == words_.end() || h == words_.end()) return {0, 0};
      return {4u * (w->second + 2u), h->second};
    }
    const auto w = words_.find(0xa200), h = words_.find(0xa400);
    if (w == words_.end() || h == words_.end()) return {0, 0};
    return {4u * w->second, h->second};
  }
  std::vector<uint8_t> Trailer(uint32_t frame) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint32_t n = trailer_ != 0 ? trailer_ : olderForm_ ? 52 : 4;
    std::vector<uint8_t> bytes(n);
    for (uint32_t i = 0; i < n; ++i) bytes[i] = uint8_t(0xA5 ^ (frame + i));
    return bytes;
  }

 private:
  mutable std::mutex mutex_;
  uint32_t trailer_;
  std::map<uint16_t, uint16_t> words_;
  bool olderForm_ = false;
};

uint32_t WertoReg(const std::map<uint16_t, uint16_t>& regs, uint16_t reg, uint32_t otherwise = 0) {
  const auto it = regs.find(reg);
  return it == regs.end() ? otherwise : it->second;
}

void PutIfMissing(std::vector<std::pair<uint16_t, uint16_t>>& regs, uint16_t reg, uint16_t value) {
  for (const auto& r : regs)
    if (r.first == reg) return;
  regs.emplace_back(reg, value);
}

// The gain the coarse code 0x305E gives, in the units of b.
double WertoGainOf(uint32_t code) {
  const uint32_t c = code >> 7, d = code & 0x7F;
  const uint32_t range = d == 9 ? 100 : d == 10 ? 200 : d == 14 ? 300 : 400;
  return double(c) * range / 64.0;
}

}  // namespace

const SimWertoProfile* WertoProfileOf(const char* modelClass) {
  if (modelClass == nullptr) return nullptr;
  for (const SimWertoProfile& p : kSimWertoProfiles)
    if (std::strcmp(p.modelClass, modelClass) == 0) return &p;
  return nullptr;
}

std::shared_ptr<SimSensor> AttachWerto(SimFirmware& firmware, const SimWertoProfile& p, SimSensorConfig c) {
  auto bridge = std::make_shared<SimWertoBridge>(p.trailer);
  if (c.chipIdWord == 0) c.chipIdWord = kSimWertoChipId;
  c.streamOn = 0x001e;
  PutIfMissing(c.initial, 0x3064, kSimWertoHalfClock);
  PutIfMissing(c.initial, 0x30b2, 400);
  c.aliases.emplace_back(0x300c, 0x0342);
  c.bridgeWindow = [bridge] { return bridge->Window(); };
  auto sensor = std::make_shared<SimSensor>(c);
  firmware.AttachSensor(sensor, p.sensorWrite, p.sensorRead);
  SimFirmware::RegisterPart part;
  part.request = p.bridgeRequest;
  part.command = [bridge](uint16_t word, uint16_t value, bool&) { return bridge->OnCommand(word, value); };
  firmware.AddRegisterPart(part);
  firmware.SetFrameTrailer([bridge](uint32_t frame) { return bridge->Trailer(frame); });
  if (p.bridgeId) {
    firmware.Registers()[0xffff] = kSimWertoBridgeId;
    firmware.Registers()[0xfeff] = kSimWertoFpga;
  } else {
    firmware.FpgaRegisters()[0xfeff] = kSimWertoFpga;
  }
  return sensor;
}

double WertoClock(const std::map<uint16_t, uint16_t>& regs) {
  const double divider = double(WertoReg(regs, 0x0304)) * WertoReg(regs, 0x0300) * WertoReg(regs, 0x0302);
  if (divider == 0) return 0;
  const bool halfClock = (WertoReg(regs, 0x3064) & kSimWertoHalfClock) != 0;
  return 96.12 * WertoReg(regs, 0x0306) / divider * (halfClock ? 1 : 2);
}

sensormodel::SensorFrame DecodeWertoFrame(const std::map<uint16_t, uint16_t>& regs, uint32_t width, uint32_t height,
                                          const FilmReference& reference) {
  const uint32_t mode = WertoReg(regs, 0x3040, 0x41) & 0x1C0;
  const uint32_t step = mode == 0x1C0 ? 2 : mode == 0xC0 ? 1 : 0;
  const uint32_t r = 1u << step;
  const uint32_t origin = WertoReg(regs, 0x0404) == 0x0010 ? 8 : 0;
  sensormodel::SensorFrame f;
  f.fullWidth = kSimWertoWidth[step];
  f.fullHeight = kSimWertoHeight[step];
  f.width = width;
  f.height = height;
  const uint32_t xs = WertoReg(regs, 0x0344), ys = WertoReg(regs, 0x0346);
  const uint32_t column = xs > origin ? (xs - origin) / r : 0;
  f.x = f.fullWidth > column + width ? f.fullWidth - column - width : 0;
  f.y = ys > origin ? (ys - origin) / r : 0;
  f.depth = 8;
  const double clock = WertoClock(regs);
  const uint32_t lines = WertoReg(regs, 0x3012), line = WertoReg(regs, 0x0342);
  f.exposureUs = clock > 0 && lines != 0 && line != 0 ? double(lines) * line / clock : reference.exposureUs;
  const double b = (11.0 * reference.gainPercent) / 10.0 + 30.0;
  const uint32_t code = WertoReg(regs, 0x305e);
  const double gain = code != 0 ? WertoGainOf(code) * (step != 0 ? 2.0 : 1.0) / b : 1.0;
  for (double& g : f.gain) g = gain;
  return f;
}

void FilmWerto(SimSensor& sensor, std::shared_ptr<const SimFilming> filming, const FilmReference& reference) {
  sensor.SetReadout([filming = std::move(filming), reference](uint32_t frame, const std::map<uint16_t, uint16_t>& regs,
                                                              uint32_t width, uint32_t height, uint8_t* out) {
    filming->Draw(frame, DecodeWertoFrame(regs, width, height, reference), out);
  });
}

}  // namespace bcam::usbsim
