/*
 * Turns window, speed, exposure, gain and depth requests into sensor register programs, taking the
 * numbers that differ between units from the record. Two stored values link the setters: SetWindow
 * keeps the window height and has the layer set the speed again, bSetSpeed keeps the line length,
 * and bSetExpoTime computes from both. An exposure therefore fits only the window and speed that
 * were set before it. The programs take the program lock themselves and also nest, as when
 * ApplySensorRoi calls SetWindow, so that lock has to allow re-entry on one thread.
 */
#include "models/family_b/cmos26/garpo26_device.h"

#include <cmath>

#include "foundation/log/log.h"
#include "foundation/store/implcfg.h"
#include "models/family_b/cmos26/sensor_4k.h"
#include "port/clock.h"

namespace bcam {

namespace {

// The order counts: standby is cleared, a sleep entry waits, and only then is the master stop
// cleared. The stop table goes the other way, master stop before standby.
constexpr RegPair kGarpo26StandbyExit[] = {
    {Garpo26Device::kStandby, 0}, {kSleepReg, 20}, {Garpo26Device::kMasterStop, 0}};
constexpr RegPair kGarpo26Stop[] = {{Garpo26Device::kMasterStop, 1}, {Garpo26Device::kStandby, 1}, {kSleepReg, 20}};
constexpr RegPair kGarpo26Restart[] = {
    {kSleepReg, 25}, {Garpo26Device::kStandby, 0}, {kSleepReg, 20}, {Garpo26Device::kMasterStop, 0}};

constexpr uint16_t kGarpo26LineMax = 0xffff;

// Fixed gives 0, so such a field writes its `add` alone, whatever its scale.
uint32_t Garpo26Quantity(WindowQuantity q, uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
  switch (q) {
    case WindowQuantity::X:
      return x;
    case WindowQuantity::Y:
      return y;
    case WindowQuantity::Width:
      return w;
    case WindowQuantity::Height:
      return h;
    case WindowQuantity::Fixed:
      break;
  }
  return 0;
}

}  // namespace

const std::span<const RegPair> Garpo26Device::kStandbyExit(kGarpo26StandbyExit);
const std::span<const RegPair> Garpo26Device::kStop(kGarpo26Stop);
const std::span<const RegPair> Garpo26Device::kRestart(kGarpo26Restart);

// The record is kept by reference and must outlive the device. The window height starts at mode
// 0's full height so that MinFrame() has a usable value before the first SetWindow.
Garpo26Device::Garpo26Device(const Garpo26Record& record, const VaskcamModelV2* model, Implcfg* cfg,
                             const BrisomatcamChar* path)
    : FamilyBDevice(model, cfg, path), rec_(record), windowHeight_(record.region[0].fullHeight) {
  // Must not be zero: bSetExpoTime divides by it, and LineLengthFor returns it when a speed column
  // is empty.
  lineLength_ = 1000;
}

// ---- Open, start, stop ----

HRESULT Garpo26Device::HookOpenDevice() {
  const FamilyBIdentity identity = {
      0xffff,
      {"OpenUSB", rec_.chipId, 0xffff, 100, true, 1999, false, true, true, 0, false, rec_.otherChipId},
      0xfeff,
      VersionByte::AfterPoll,
  };
  // Identify also fills chipVersion, by which Clock() and, without splitByMode, LineLengthFor()
  // choose. Opening thus has to come before the first speed or exposure.
  return Identify(identity);
}

HRESULT Garpo26Device::HookStopStream() {
  auto hold = Program();
  (void)SensorPairs(kStop);
  return BRISOMATCAM_S_OK;
}

bool Garpo26Device::BothFlips() const {
  const Implcfg* store = layer != nullptr ? layer->store : nullptr;
  return store != nullptr && store->hflip && store->vflip;
}

const ResolutionEntry& Garpo26Device::SizeOf(uint8_t mode) const {
  return ModeEntry(mode < Row()->model.preview ? mode : 0);
}

// ---- Window and regions ----

HRESULT Garpo26Device::SetWindow(uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
  auto hold = Program();
  // Stored ahead of the mode check, so the minimum frame follows the new height even in modes that
  // write no window fields.
  windowHeight_ = h;
  const uint8_t m = Mode();
  if (m <= 1) {
    const Garpo26Window& form = rec_.window[m];
    for (const Garpo26Field& f : form.sensor) {
      // With scale 2, add 0 and a height of 1080, v is 2160 or 0x870: 0x70 goes to reg and 0x08 to
      // reg + 1. Bits above 12 are cut off, so v must stay below 8192.
      const uint32_t v = f.scale * Garpo26Quantity(f.quantity, w, h, x, y) + f.add;
      const RegPair pair[] = {{f.reg, uint16_t(v & 0xff)}, {uint16_t(f.reg + 1), uint16_t((v >> 8) & 0x1f)}};
      if (SensorPairs(pair) < 0) break;  // a failure ends the sensor's fields
    }
    RegPair words[4];
    const size_t n = WindowFieldPairs(form.bridge, WindowRect{w, h, x, y}, words, std::size(words));
    (void)WalkTable(Sensor(), std::span<const RegPair>(words, n), WalkPolicy::IgnoreFailures);
  }
  // The answer is that of the speed alone; failed window writes do not show in it.
  return layer != nullptr ? layer->tSetSpeed(SpeedLevel(), true) : BRISOMATCAM_S_OK;
}

CamRect* Garpo26Device::bAdjustRoi(CamRect* out, const CamRect* requested) {
  const uint8_t m = Mode() == 0 ? 0 : 1;
  // A copy, because the mode's size is filled in below and the shared record must stay as it is.
  RegionRule rule = rec_.region[m];
  const ResolutionEntry& e = SizeOf(Mode());
  rule.fullWidth = int32_t(e.width);
  rule.fullHeight = int32_t(e.height);
  *out = AdjustRegion(requested, rule);
  return out;
}

HRESULT Garpo26Device::ApplySensorRoi(const CamRect& requested) {
  auto hold = Program();
  const uint8_t m = Mode();
  const ResolutionEntry& e = SizeOf(m);
  CamRect r;
  // A refused region returns here, before any register or the stored window height changes.
  if (!RegionWindow(requested, int32_t(e.width), int32_t(e.height), r, "bApplyRoi")) return BRISOMATCAM_E_INVALIDARG;
  uint32_t x = 0, y = 0;
  RoiOrigin(r, m, x, y);
  return SetWindow(uint32_t(r.right - r.left), uint32_t(r.bottom - r.top), x, y);
}

// ---- Speed, exposure, gain, depth ----

double Garpo26Device::Clock() const { return chipVersion < rec_.clockFpga ? rec_.clockOld : rec_.clock; }

uint32_t Garpo26Device::MinFrame() const {
  if (rec_.frameModeOne != 0 && Mode() != 0) return rec_.frameModeOne;
  return rec_.heightFactor * windowHeight_ + rec_.frameAdd;
}

uint32_t Garpo26Device::LineLengthFor(uint16_t level) const {
  const bool split = rec_.splitByMode ? Mode() != 0 : chipVersion >= rec_.speedFpga;
  const bool usb2 = !FastRow();
  const std::span<const Garpo26Line> column = rec_.speed[split][usb2].levels;
  if (column.empty()) return lineLength_;
  const Garpo26Line& l = column[level < column.size() ? level : column.size() - 1];
  const uint32_t length = Deep() ? l.deep : l.eight;
  if (length > kGarpo26LineMax) {
    BCAM_LOG_ERROR("bSetSpeed", "line length %u beyond 16 bits, 0x%04x", length, unsigned(kGarpo26LineMax));
    return kGarpo26LineMax;
  }
  return length;
}

// This also replaces a line length that a long exposure had doubled in the sensor. The shutter was
// halved to suit that doubled length, so the exposure has to be set again afterwards.
HRESULT Garpo26Device::bSetSpeed(uint16_t level) {
  auto hold = Program();
  lineLength_ = LineLengthFor(level);
  const RegPair program[] = {{kHold, 1},
                             {rec_.lineReg, uint16_t(lineLength_ & 0xff)},
                             {uint16_t(rec_.lineReg + 1), uint16_t((lineLength_ >> 8) & 0xff)},
                             {kHold, 0}};
  return SensorPairs(program);
}

HRESULT Garpo26Device::bSetExpoTime(uint32_t us) {
  auto hold = Program();
  // Adding 0.5 before the cast rounds to the nearest line: with a clock of 72 and a line length of
  // 1000, 10000 us give 720.5 and so 720 lines.
  const double exact = double(us) * Clock() / double(int32_t(lineLength_)) + 0.5;
  uint64_t lines = exact >= 0 && exact < 4294967296.0 ? uint64_t(exact) : 0;
  uint32_t written = lineLength_;
  if (lines < rec_.leastLines) {
    lines = rec_.leastLines;
  } else {
    // Halving the count while doubling the length keeps their product, and so the exposure, apart
    // from a dropped odd line. With a threshold of 100000, 300000 lines of length 1000 become
    // 75000 lines of 4000. The 64-bit product keeps the limit check from wrapping.
    while (lines >= rec_.halving && uint64_t(written) * 2 <= kGarpo26LineMax) {
      lines >>= 1;
      written *= 2;
    }
    if (lines >= rec_.halving) {
      BCAM_LOG_ERROR("bSetExpoTime", "%u us beyond the registers, %llu lines", us, (unsigned long long)lines);
      lines = rec_.halving - 1;
    }
  }
  const FrameShutter fs = FrameAndShutter(uint32_t(lines), MinFrame(), rec_.margin);
  const uint32_t s = fs.shutter, f = fs.frameLength;
  // Shutter, frame length and line length share one hold because the count is right only together
  // with the line length it was computed for.
  const RegPair program[] = {
      {kHold, 1},
      {0x3050, uint16_t(s & 0xff)},
      {0x3051, uint16_t((s >> 8) & 0xff)},
      {0x3052, uint16_t((s >> 16) & 0x0f)},
      {rec_.frameReg, uint16_t(f & 0xff)},
      {uint16_t(rec_.frameReg + 1), uint16_t((f >> 8) & 0xff)},
      {uint16_t(rec_.frameReg + 2), uint16_t((f >> 16) & 0x0f)},
      {rec_.lineReg, uint16_t(written & 0xff)},
      {uint16_t(rec_.lineReg + 1), uint16_t((written >> 8) & 0xff)},
      {kHold, 0},
  };
  return SensorPairs(program);
}

HRESULT Garpo26Device::bSetExpoGain(uint16_t gain) {
  auto hold = Program();
  // The factor is part of the code, so a change of conversion gain takes effect on the total only
  // when the gain is set again.
  const int32_t code = Sensor4kGainCode(gain, GainFactor());
  const RegPair program[] = {{kHold, 1},
                             {rec_.gainReg, uint16_t(code & 0xff)},
                             {uint16_t(rec_.gainReg + 1), uint16_t((code >> 8) & 7)},
                             {kHold, 0}};
  return SensorPairs(program);
}

HRESULT Garpo26Device::bSetHighDepth(uint32_t deep) {
  auto hold = Program();
  WriteIgnored(Sensor(), kDepthWord, uint8_t(deep));
  // LineLengthFor chooses by depth, so the speed is set again after the depth word.
  if (layer != nullptr) (void)layer->tSetSpeed(SpeedLevel(), true);
  return BRISOMATCAM_S_OK;
}

HRESULT Garpo26Device::bGetSensorTemperature(int16_t* temperature) {
  auto hold = Program();
  return TemperatureAnswer(ReadTempSensor(), temperature);
}

}  // namespace bcam
