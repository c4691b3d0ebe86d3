#include "models/family_b/noxal/cnoxal01.h"

#include <algorithm>

#include "foundation/log/log.h"
#include "models/family_b/noxal/cnoxal01_tables.h"
#include "models/family_b/family_b_timing.h"
#include "models/family_b/region.h"
#include "models/family_b/window_fields.h"
#include "models/impl_usb.h"
#include "models/register_table.h"
#include "port/clock.h"

namespace bcam {

const NoxalUnitData kNoxal01Data = {{360, 240, 180}, true};
const NoxalUnitData kNoxal02Data = {{1040, 720, 520}, false};

namespace {

// Bridge command words.
enum : uint16_t {
  kCmdDepth = 0x0200,
  kCmdGate = 0x0a00,
  kCmdFrameHigh = 0x4000,
  kCmdFrameLow = 0x5000,
  kCmdBlocks = 0x5c00,
  kCmdBlockTotal = 0x5e00,
  kCmdTemperature = 0x6000,
  kCmdLineLength = 0x8000,
  kCmdTecPower = 0xa000,
  kCmdWindowWidth = 0xa200,
  kCmdWindowHeight = 0xa400,
  kCmdWindowA6 = 0xa600,
  kCmdWindowA8 = 0xa800,
  kCmdStreamStop = 0xb200,
  kCmdRealtime = 0xb600,
  kCmdTecTarget = 0x2600,
  kCmdCoolerB = 0xb000,
  kCmdCoolerD = 0xd000,
  kCmdExpoHigh = 0xec05,
  kCmdExpoLow = 0xec06,
  kCmdStartDone = 0xee00,
  kCmdTecOff = 0xf000,
};

constexpr uint16_t kGateFree = 0xffff;
constexpr uint16_t kModeOneFirmware = 0x0102;  // FPGA version with capability bit 0x1

// Exposure: 20 ticks per us counted from 5 us, margin 12 lines, frame length
// of the window height + 76, saturated at 0xfffffff3.
constexpr uint32_t kExpoOffsetUs = 5;
constexpr uint32_t kNoxalTicksPerUs = 20;
constexpr uint32_t kMargin = 12;
constexpr uint32_t kNoxalFrameAdd = 76;
constexpr uint32_t kFrameLimit = 0xfffffff3u;

// Line lengths of a slow row per speed level, and of any other level.
constexpr uint16_t kSlowLine[3] = {1800, 1200, 900};
constexpr uint16_t kOtherLine = 2000;

// Region steps and minimum.
constexpr RegionRule kNoxalRegion = {8, 4, 64, 64, CNoxalSensor::kFullWidth, CNoxalSensor::kFullHeight};

// The bridge's window words after the sensor's rows.
constexpr WindowField kNoxalBridgeWindow[] = {
    BridgeField(kCmdWindowWidth, WindowQuantity::Width, 0, 2), BridgeField(kCmdWindowHeight, WindowQuantity::Height),
    BridgeField(kCmdWindowA6, WindowQuantity::Fixed, 2), BridgeField(kCmdWindowA8, WindowQuantity::Fixed, 0x23)};

constexpr FamilyBIdentity kIdentity = {
    0xffff, {"OpenUSB", CNoxalSensor::kChipId, 0xffff, 100, true, 2000, true, true, true, 30}, 0xfeff};

}  // namespace

CNoxalSensor::CNoxalSensor(const NoxalUnitData& data, const VaskcamModelV2* model, Implcfg* cfg,
                           const BrisomatcamChar* path)
    : FamilyBDevice(model, cfg, path), data_(data) {}

// ---- Open, start, stop ----

HRESULT CNoxalSensor::HookOpenDevice() { return Identify(kIdentity); }

HRESULT CNoxalSensor::HookStopStream() {
  (void)Command(kCmdGate, 0);
  bSetFanSpeed(0);
  return BRISOMATCAM_S_OK;
}

HRESULT CNoxalSensor::InitSensor() {
  HRESULT hr = WalkTable(Sensor(), kNoxalTableA);
  if (hr < 0) return hr;
  hr = WalkTable(Sensor(), kNoxalTableB);
  if (hr < 0) return hr;
  WriteIgnored(Sensor(), kCmdDepth, Deep() ? 1 : 0);
  hr = WalkTable(Sensor(), kNoxalTableC);
  if (hr < 0) return hr;
  const RegPair cg = Bank(kNoxalLevelBank, kNoxalConversionGainReg, layer != nullptr ? layer->GetCG() : 0);
  WriteIgnored(Sensor(), cg.reg, cg.value);
  (void)WalkTable(Sensor(), kNoxalTableD);  // a failure ends the table only
  const ResolutionEntry& mode = ModeEntry(model != nullptr && Mode() < model->preview ? Mode() : 0);
  (void)SetWindow(uint16_t(mode.width), uint16_t(mode.height), 0, 0);
  if (layer != nullptr) (void)layer->tSetSpeed(SpeedLevel(), true);
  hr = WalkTable(Sensor(), kNoxalTableE);
  if (hr < 0) return hr;
  (void)bSetExpoTime(1000);
  const bool trigger = triggerMode != 0;
  if (data_.gateOpenThenClosedInTrigger) {
    hr = SetFrameGate(kGateFree);
    if (hr < 0) return hr;
    port::SleepMs(200);
    if (trigger) {
      hr = SetFrameGate(0);
      if (hr < 0) return hr;
    }
  } else if (!trigger) {
    hr = SetFrameGate(kGateFree);
    if (hr < 0) return hr;
  }
  port::SleepMs(10);
  return Command(kCmdStartDone, 1);
}

// ---- Window ----

HRESULT CNoxalSensor::SetWindow(uint16_t w, uint16_t h, uint16_t x, uint16_t y) {
  windowWidth = w;
  windowHeight = h;
  windowX = x;
  windowY = y;
  const WindowProgram form = WindowOfMode();
  RegPair window[16];
  const size_t n = NoxalWindowPairs(form.sensorRows, form.bridgeWords, {w, h, x, y}, window, std::size(window));
  (void)SendNoxalProgram(*this, NoxalBridge::Pairs, {window, n});  // a failure ends the list only
  frameHeight = h;
  if (layer != nullptr) (void)layer->tSetSpeed(SpeedLevel(), true);
  (void)Command(kCmdStreamStop, 1);
  (void)SetTransferBlocks(w, h);
  return Command(kCmdStreamStop, 0);
}

HRESULT CNoxalSensor::SetTransferBlocks(uint16_t w, uint16_t h) {
  const TransferBlocks t = CalcTransferBlocks(w, h, Deep());
  const HRESULT hr = Command(kCmdBlocks, t.blockWord);
  if (hr < 0) return hr;
  return Command(kCmdBlockTotal, t.totalWord);
}

CNoxalSensor::WindowProgram CNoxalSensor::WindowOfMode() const { return {kNoxalSensorWindow, kNoxalBridgeWindow}; }

RegionRule CNoxalSensor::RegionOfMode() const { return kNoxalRegion; }

CamRect* CNoxalSensor::bAdjustRoi(CamRect* out, const CamRect* requested) {
  *out = AdjustRegion(requested, RegionOfMode());
  return out;
}

HRESULT CNoxalSensor::ApplySensorRoi(const CamRect& requested) {
  const RegionRule rule = RegionOfMode();
  CamRect r;
  if (!RegionWindow(requested, rule.fullWidth, rule.fullHeight, r, "bApplyRoi")) return BRISOMATCAM_E_INVALIDARG;
  return SetWindow(uint16_t(r.right - r.left), uint16_t(r.bottom - r.top), uint16_t(r.left), uint16_t(r.top));
}

// ---- Timing, exposure, gain ----

uint16_t CNoxalSensor::LineLengthFor(uint16_t level) const {
  if (FastRow()) return level <= 2 ? data_.fastLine[level] : kOtherLine;
  const uint16_t line = level <= 2 ? kSlowLine[level] : kOtherLine;
  return Deep() ? uint16_t(2 * line) : line;
}

HRESULT CNoxalSensor::bSetSpeed(uint16_t level) {
  const uint16_t line = LineLengthFor(level);
  lineLength = line;
  WriteIgnored(Sensor(), kCmdLineLength, line);
  return bSetExpoTime(CurrentExposure());
}

uint32_t CNoxalSensor::GetLineLength() { return lineLength; }

FrameShutter CNoxalSensor::FrameFor(uint32_t lines) const {
  return FrameAndShutter(lines, frameHeight + kNoxalFrameAdd, kMargin, kFrameLimit);
}

HRESULT CNoxalSensor::bSetExpoTime(uint32_t us) {
  programmedUs_ = us;
  const uint64_t ticks = ExposureTicks(us, kExpoOffsetUs, kNoxalTicksPerUs);
  const FrameShutter fs = FrameFor(NearestLineCount(ticks, lineLength));
  const uint32_t word = ExposureWord(ticks);
  const uint32_t f = fs.frameLength;
  RegPair program[9];
  NoxalShutterPairs(fs.shutter, program);
  program[5] = {kCmdFrameHigh, uint16_t(f >> 16)};
  program[6] = {kCmdFrameLow, uint16_t(f)};
  program[7] = {kCmdExpoHigh, uint16_t(word >> 16)};
  program[8] = {kCmdExpoLow, uint16_t(word)};
  return SendNoxalProgram(*this, NoxalBridge::PairList, program);
}

HRESULT CNoxalSensor::bSetExpoGain(uint16_t gain) {
  RegPair program[4];
  NoxalGainPairs(GainTenthDb(gain), program);
  return SendNoxalProgram(*this, NoxalBridge::PairList, program);
}

HRESULT CNoxalSensor::bSetHighDepth(uint32_t deep) {
  const RegPair stop[] = {{kCmdGate, 0}, {kCmdStreamStop, 1}, {kSleepReg, 1}};
  (void)WalkTable(Sensor(), stop);
  (void)StreamReset();
  port::SleepMs(1);
  WriteIgnored(Sensor(), kCmdDepth, uint8_t(deep));
  (void)SetWindow(windowWidth, windowHeight, windowX, windowY);
  WriteIgnored(Sensor(), kCmdStreamStop, 0);
  port::SleepMs(1);
  if (triggerMode == 0) WriteIgnored(Sensor(), kCmdGate, kGateFree);
  return BRISOMATCAM_S_OK;
}

// ---- Trigger ----

HRESULT CNoxalSensor::SetFrameGate(uint16_t n) {
  const HRESULT hr = Command(kCmdGate, 0);
  if (hr < 0) return hr;
  return Command(kCmdGate, n);
}

HRESULT CNoxalSensor::bSetTrigger(uint8_t) {
  (void)SetFrameGate(triggerMode != 0 ? 0 : kGateFree);
  port::SleepMs(20);
  (void)StreamReset();
  port::SleepMs(30);
  return BRISOMATCAM_S_OK;
}

HRESULT CNoxalSensor::bSoftTrigger(uint16_t count) { return SetFrameGate(count); }

HRESULT CNoxalSensor::bSetRealtime(uint8_t mode) { return Command(kCmdRealtime, mode); }

// ---- Cooling, conversion gain, temperature ----

HRESULT CNoxalSensor::bSetTecEnable(uint8_t on) {
  (void)SetSensorMode(0, kSensorModeCommand);
  if (on == 0) {
    port::SleepMs(20);
    const HRESULT hr = Command(kCmdTecOff, 0);
    if (hr < 0) BCAM_LOG_ERROR("bSetTecEnable", "off, hr = 0x%08x", unsigned(hr));
    return BRISOMATCAM_S_OK;
  }
  const RegPair cooler[] = {
      {kSleepReg, 20}, {kCmdCoolerB, 0},     {kSleepReg, 20}, {kCmdCoolerD, 0},
      {kSleepReg, 20}, {kCmdTecPower, 0x30}, {kSleepReg, 20},
  };
  const HRESULT hr = WalkTable(Sensor(), cooler);
  if (hr < 0) BCAM_LOG_ERROR("bSetTecEnable", "on, hr = 0x%08x", unsigned(hr));
  (void)SetSensorMode(1, kSensorModeCommand);
  return BRISOMATCAM_S_OK;
}

HRESULT CNoxalSensor::bSetTecTarget(int16_t target) {
  port::SleepMs(20);
  return Command(kCmdTecTarget, uint16_t(target));
}

HRESULT CNoxalSensor::bSetConversionGain(uint8_t on) { return SetNoxalConversionGain(Sensor(), layer, on); }

HRESULT CNoxalSensor::bGetSensorTemperature(int16_t* temperature) {
  return TemperatureAnswer(ReadBridgeTemperature(kCmdTemperature), temperature);
}

uint64_t CNoxalSensor::GetCaps() {
  return CapsWith(chipVersion >= kModeOneFirmware ? uint64_t{CAM_CAP_RELOAD} : uint64_t{0});
}

BCAM_UNIT_FACTORY(NOXAL01)
BCAM_UNIT_FACTORY(NOXAL02)

}  // namespace bcam
