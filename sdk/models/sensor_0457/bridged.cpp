#include "models/sensor_0457/bridged.h"

#include <algorithm>

#include "camera/object/pl_base.h"
#include "models/family_b/region.h"
#include "models/impl_usb.h"
#include "models/sensor_0457/formulas.h"
#include "models/sensor_0457/tables.h"
#include "port/clock.h"

namespace bcam {

const ChipIdCheck C0457Bridged::kStartIdCheck = {"InitSensor", k0457ChipId, 0xFFFF, 100,  true,
                                                 2000,         false,       false,  false};
const ChipIdCheck C0457Bridged::kWindowIdCheck = {"bApplyRoi", k0457ChipId, 0xFFFF, 100,  true,
                                                  2000,        false,       false,  false};

namespace {

using ProgramLock = std::lock_guard<std::recursive_mutex>;

// Windows start and end on multiples of 8 columns and even rows and are at
// least 320 x 32.
constexpr int32_t kStepX = 8, kStepY = 2, kMinWidth = 320, kMinHeight = 32;

uint16_t Low0457(uint32_t v) { return uint16_t(v & 0xFF); }
uint16_t High0457(uint32_t v) { return uint16_t((v >> 8) & 0xFF); }

}  // namespace

C0457Bridged::C0457Bridged(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : UnitDevice(nullptr, model, cfg, path, 14) {}

uint8_t C0457Bridged::CurrentMode() const { return std::min<uint8_t>(Mode(), 2); }

uint16_t C0457Bridged::LineLength() {
  ProgramLock hold(program_);
  return lineLength_;
}

HRESULT C0457Bridged::bSetExpoTime(uint32_t us) {
  ProgramLock hold(program_);
  return WriteExposure0457(Sensor(), lineLength_, us);
}

HRESULT C0457Bridged::bSetExpoGain(uint16_t gain) {
  ProgramLock hold(program_);
  return Sensor().Write(k0457RegGain, GainCodeOf0457(gain));
}

HRESULT C0457Bridged::bSetSpeed(uint16_t level) {
  ProgramLock hold(program_);
  return WriteSpeed0457(Sensor(), lineLength_, baseLineLength_, level);
}

CamRect* C0457Bridged::bAdjustRoi(CamRect* out, const CamRect* requested) {
  const ResolutionEntry& m = ModeEntry(CurrentMode());
  *out = AdjustRegion(requested,
                      RegionRule{kStepX, kStepY, kMinWidth, kMinHeight, int32_t(m.width), int32_t(m.height), true});
  return out;
}

HRESULT C0457Bridged::bSetBinSkipMode() { return MarkRoiPending(*this); }

uint32_t C0457Bridged::GetLineLength() {
  ProgramLock hold(program_);
  return baseLineLength_;
}

void C0457Bridged::SetWindow(const C2630Window& win) {
  ProgramLock hold(program_);
  const uint8_t mode = CurrentMode();
  const Window0457 sensor = WindowOf0457(win.width, win.height, win.left, win.top, mode, !Skipping());
  (void)WalkTable(Sensor(), sensor.pairs);  // a failure ends the list only
  baseLineLength_ = sensor.baseLineLength;
  const uint16_t u = sensor.bridgeOffset;
  const RegPair bridge[] = {
      {0x2710, 0x73},
      {0x2720, Low0457(u)},
      {0x2721, High0457(u)},
      {0x2722, Low0457(u)},
      {0x2723, High0457(u)},
      {0x2724, Low0457(win.width)},
      {0x2725, High0457(win.width)},
      {0x2726, Low0457(win.height)},
      {0x2727, High0457(win.height)},
  };
  (void)WalkTable(bridge_, bridge);
  if (layer != nullptr) (void)layer->tSetSpeed(layer->SpeedLevelNow(), true);
}

HRESULT C0457Bridged::AwaitSensor(const ChipIdCheck& check) {
  return PollChipId(check, [this](uint16_t& id) {
    // A failed read counts as a read of 0.
    uint8_t reply[3] = {};
    (void)Sensor().Read(k0457RegChipId, reply);
    id = uint16_t(reply[0] << 8 | reply[1]);
    return BRISOMATCAM_S_OK;
  });
}

HRESULT C0457Bridged::LoadSensor() {
  HRESULT hr = Sensor().Write(k0457RegSoftReset, 1);
  if (hr < 0) return hr;
  port::SleepMs(100);
  hr = WalkTable(Sensor(), k0457PllTable);
  if (hr < 0) return hr;
  return WalkTable(Sensor(), k0457StartupTable);
}

HRESULT C0457Bridged::InitSensor() {
  ProgramLock hold(program_);
  const ResolutionEntry& m = ModeEntry(CurrentMode());
  HRESULT hr = Set2630Format(uint16_t(m.width), uint16_t(m.height));
  if (hr < 0) return hr;
  hr = bLegacyInit(2);
  if (hr < 0) return hr;
  hr = WalkTable(bridge_, k0457BridgeTable);
  if (hr < 0) return hr;
  hr = AwaitSensor(kStartIdCheck);
  if (hr < 0) return hr;
  hr = LoadSensor();
  if (hr < 0) return hr;
  SetWindow(C2630Window{uint16_t(m.width), uint16_t(m.height), 0, 0});
  return Sensor().Write(k0457RegStream, k0457Streaming);
}

HRESULT C0457Bridged::ApplySensorRoi(const CamRect& rect) {
  ProgramLock hold(program_);
  const ResolutionEntry& m = ModeEntry(CurrentMode());
  CamRect r;
  if (!RegionWindow(rect, int32_t(m.width), int32_t(m.height), r, "bApplyRoi")) return BRISOMATCAM_E_INVALIDARG;
  // The column offset is counted from the right edge of the mode's frame.
  const C2630Window window{uint16_t(r.right - r.left), uint16_t(r.bottom - r.top), uint16_t(int32_t(m.width) - r.right),
                           uint16_t(r.top)};
  const C2630RestartSteps steps{
      [this] { return WalkTable(bridge_, k0457BridgeTable); },
      [this] { return AwaitSensor(kWindowIdCheck) >= 0; },
      [this] { (void)LoadSensor(); },
      [this](const C2630Window& w) { SetWindow(w); },
      [this] { return Sensor().Write(k0457RegStream, k0457Streaming); },
      C2630StreamOn::BeforeGain,
  };
  const HRESULT hr = RunC2630Restart(*this, layer, steps, window);
  return hr == kChipIdFailed ? hr : BRISOMATCAM_S_OK;
}

HRESULT C0457Bridged::HookStartStream(unsigned resolution, HRESULT) {
  ProgramLock hold(program_);
  if (layer != nullptr) layer->InitPipeLineStep1(uint8_t(resolution));
  return InitSensor();
}

HRESULT C0457Bridged::HookSwitchStillRes(unsigned resolution, int enter, int) {
  ProgramLock hold(program_);
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  RunC2630StillSwitch(*this, layer, [this] { (void)InitSensor(); });
  // The start-up programs the mode's whole window: back at the video
  // resolution the next frame re-sends the region in force.
  if (!enter) roiPending = 1;
  return BRISOMATCAM_S_OK;
}

BCAM_UNIT_FACTORY(KORVE05V4)
BCAM_UNIT_FACTORY(QX01V4)

}  // namespace bcam
