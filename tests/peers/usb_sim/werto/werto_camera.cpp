/*
 * Simulates two camera models by joining a sensor to a bridge behind the firmware, and turns their
 * register values into a description of the frame to draw. AttachWerto does the wiring: the sensor
 * asks the bridge for its window, while the firmware sends it command words, tone blocks and
 * requests for the bytes behind each frame. FilmWerto then installs a read-out that decodes the
 * sensor's registers, has the scene drawn and, on a model with a tone table, runs the image
 * processor over the result. The bridge has its own mutex, and its state reaches the processor as
 * a copy.
 */
#include "peers/usb_sim/werto/werto_camera.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "peers/usb_sim/family_b/image_processor.h"
#include "peers/usb_sim/sim_family_b.h"

namespace bcam::usbsim {

namespace {

const SimWertoProfile kSimWertoProfiles[] = {
    {"WERTO01", 0x0d, 0x0c, 0x0b, true, 52, 12},
    {"JOLVI01", 0x0b, 0x0a, 0x0d, false, 0, 0},
};

// The whole frames of reductions 1, 2 and 4.
constexpr uint32_t kSimWertoWidth[3] = {4912, 2456, 1228};
// Indexed by the step 0, 1 or 2, not by the reduction itself. The last height is 922, though 3684
// / 4 is 921.
constexpr uint32_t kSimWertoHeight[3] = {3684, 1842, 922};

constexpr uint8_t kSimWertoToneRequest = 0xd9;

}  // namespace

// The bridge's window words and the bytes it puts behind each frame.
class SimWertoBridge {
 public:
  explicit SimWertoBridge(uint32_t trailer) : trailer_(trailer) {}

  // The last window word written decides which form is in force; other words are stored and leave
  // the form alone.
  bool OnCommand(uint16_t word, uint16_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    words_[word] = value;
    if (word == 0xa200 || word == 0xa400) olderForm_ = false;
    if (word == 0x0000 || word == 0x0001) olderForm_ = true;
    return true;
  }
  // Gives 0 x 0 until both words of the form in force have been written. In the older form a width
  // word of 1226 means 4 x (1226 + 2) = 4912 columns.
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
    // A nonzero count from the profile wins over the window form.
    const uint32_t n = trailer_ != 0 ? trailer_ : olderForm_ ? 52 : 4;
    std::vector<uint8_t> bytes(n);
    // The pattern moves on by one byte per frame: frame 0 starts with 0xA5, frame 1 with 0xA4,
    // which is also frame 0's second byte.
    for (uint32_t i = 0; i < n; ++i) bytes[i] = uint8_t(0xA5 ^ (frame + i));
    return bytes;
  }
  void OnToneBlock(uint16_t index, const uint8_t* data, uint32_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<uint16_t>& block = tone_[index];
    block.resize(length / 2);
    // Low byte first, so 34 12 becomes 0x1234. An odd last byte is ignored.
    for (uint32_t i = 0; i + 2 <= length; i += 2) block[i / 2] = uint16_t(data[i] | data[i + 1] << 8);
  }
  // What the image processor works with: the words and the tone table.
  SimFamilyBState ProcessorState(uint32_t width, uint32_t height) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return SimFamilyBState{{}, words_, {}, width, height, 1, tone_};
  }

 private:
  mutable std::mutex mutex_;
  uint32_t trailer_;
  std::map<uint16_t, uint16_t> words_;
  std::map<uint16_t, std::vector<uint16_t>> tone_;
  bool olderForm_ = false;
};

namespace {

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
  // The bits from 7 up are a multiplier in 64ths, the low seven pick the range. 0x2009 splits into
  // 64 and 9 and gives 64 x 100 / 64 = 100; 0x200A gives 200.
  const uint32_t c = code >> 7, d = code & 0x7F;
  const uint32_t range = d == 9 ? 100 : d == 10 ? 200 : d == 14 ? 300 : 400;
  return double(c) * range / 64.0;
}

// Whether the processor's settings leave the samples as they are (unity
// white balance, the unit matrix, the identity tone table): the raw output
// the library asks for with those.
bool WertoIspNeutral(const SimFamilyBState& s) {
  constexpr uint16_t kWb[3] = {0xd400, 0xd600, 0xd800};
  // A word never written counts as neutral, and so does a zero here.
  for (const uint16_t w : kWb)
    if (const auto it = s.bridge.find(w); it != s.bridge.end() && it->second != 0 && it->second != 256) return false;
  // Nine matrix words, 0x200 apart; i = 0, 4 and 8 are the diagonal, at 0x6000, 0x6800 and 0x7000.
  for (uint16_t i = 0; i < 9; ++i) {
    const auto it = s.bridge.find(uint16_t(0x6000 + 0x200 * i));
    if (it != s.bridge.end() && it->second != (i % 4 == 0 ? 1023 : 0)) return false;
  }
  // The blocks are read as one table that must count 0, 1, 2 and so on across block borders. No
  // blocks at all pass as the identity.
  uint32_t next = 0;
  for (const auto& [index, block] : s.tone)
    for (const uint16_t v : block)
      if (v != next++) return false;
  return true;
}

}  // namespace

const SimWertoProfile* WertoProfileOf(const char* modelClass) {
  if (modelClass == nullptr) return nullptr;
  for (const SimWertoProfile& p : kSimWertoProfiles)
    if (std::strcmp(p.modelClass, modelClass) == 0) return &p;
  return nullptr;
}

SimWerto AttachWerto(SimFirmware& firmware, const SimWertoProfile& p, SimSensorConfig c) {
  auto bridge = std::make_shared<SimWertoBridge>(p.trailer);
  if (c.chipIdWord == 0) c.chipIdWord = kSimWertoChipId;
  // Replaces whatever the caller's config says, unlike the id and the initial registers, which are
  // filled in only where missing.
  c.streamOn = 0x001e;
  PutIfMissing(c.initial, 0x3064, kSimWertoHalfClock);
  PutIfMissing(c.initial, 0x30b2, 400);
  c.aliases.emplace_back(0x300c, 0x0342);
  // Runs with the sensor's lock held and then takes the bridge's. The bridge must therefore never
  // call into the sensor while holding its own lock.
  c.bridgeWindow = [bridge] { return bridge->Window(); };
  auto sensor = std::make_shared<SimSensor>(c);
  firmware.AttachSensor(sensor, p.sensorWrite, p.sensorRead);
  SimFirmware::RegisterPart part;
  part.request = p.bridgeRequest;
  part.command = [bridge](uint16_t word, uint16_t value, bool&) { return bridge->OnCommand(word, value); };
  firmware.AddRegisterPart(part);
  firmware.SetFrameTrailer([bridge](uint32_t frame) { return bridge->Trailer(frame); });
  if (p.toneDepth != 0)
    firmware.AddExtension([bridge](const UsbSetup& s, uint8_t* data, SimXfer& answer) {
      // Claims only the host-to-device direction; other requests are left to the rest of the
      // firmware.
      if (s.request != kSimWertoToneRequest || (s.requestType & 0x80) != 0) return false;
      bridge->OnToneBlock(s.index, data, s.length);
      answer = {UsbIoStatus::Ok, s.length};
      return true;
    });
  if (p.bridgeId) {
    firmware.Registers()[0xffff] = kSimWertoBridgeId;
    firmware.Registers()[0xfeff] = kSimWertoFpga;
  } else {
    firmware.FpgaRegisters()[0xfeff] = kSimWertoFpga;
  }
  return {sensor, bridge, p.toneDepth};
}

double WertoClock(const std::map<uint16_t, uint16_t>& regs) {
  const double divider = double(WertoReg(regs, 0x0304)) * WertoReg(regs, 0x0300) * WertoReg(regs, 0x0302);
  // A divider register that is missing reads as 0, so the clock becomes 0, which DecodeWertoFrame
  // takes as unknown.
  if (divider == 0) return 0;
  const bool halfClock = (WertoReg(regs, 0x3064) & kSimWertoHalfClock) != 0;
  return 96.12 * WertoReg(regs, 0x0306) / divider * (halfClock ? 1 : 2);
}

sensormodel::SensorFrame DecodeWertoFrame(const std::map<uint16_t, uint16_t>& regs, uint32_t width, uint32_t height,
                                          const FilmReference& reference) {
  // The default 0x41 masks to 0x40 and gives step 0, the full-size read-out.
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
  // Turns the column counted from the right edge into one from the left. At step 1 with origin 8,
  // 0x0344 = 1008 gives column 500, so a 1000-wide window starts at 2456 - 500 - 1000 = 956. A
  // window that would reach past the left edge starts at 0, as the unsigned subtraction would
  // wrap.
  f.x = f.fullWidth > column + width ? f.fullWidth - column - width : 0;
  f.y = ys > origin ? (ys - origin) / r : 0;
  f.depth = 8;
  const double clock = WertoClock(regs);
  const uint32_t lines = WertoReg(regs, 0x3012), line = WertoReg(regs, 0x0342);
  // Lines times ticks per line, divided by ticks per microsecond. The reference exposure stands in
  // while any of the three is 0.
  f.exposureUs = clock > 0 && lines != 0 && line != 0 ? double(lines) * line / clock : reference.exposureUs;
  // For a reference gain of 100 percent b is 140, so code 0x2009 gives 100 / 140, about 0.71, at
  // full size and twice that when reduced.
  const double b = (11.0 * reference.gainPercent) / 10.0 + 30.0;
  const uint32_t code = WertoReg(regs, 0x305e);
  const double gain = code != 0 ? WertoGainOf(code) * (step != 0 ? 2.0 : 1.0) / b : 1.0;
  for (double& g : f.gain) g = gain;
  return f;
}

void FilmWerto(const SimWerto& camera, std::shared_ptr<const SimFilming> filming, const FilmReference& reference) {
  const unsigned toneDepth = camera.toneDepth;
  camera.sensor->SetReadout(
      [filming = std::move(filming), reference, bridge = camera.bridge, toneDepth](
          uint32_t frame, const std::map<uint16_t, uint16_t>& regs, uint32_t width, uint32_t height, uint8_t* out) {
        const sensormodel::SensorFrame f = DecodeWertoFrame(regs, width, height, reference);
        filming->Draw(frame, f, out);
        if (toneDepth == 0) return;
        const SimFamilyBState state = bridge->ProcessorState(width, height);
        // The scene must be drawn first, because the processor works on the samples already in the
        // output buffer.
        if (!WertoIspNeutral(state)) ProcessInCamera(state, toneDepth, filming->Model(), f, out);
      });
}

}  // namespace bcam::usbsim
