/*
 * Runs the start, still switch and window change of a bridge unit, leaving the register contents
 * to the virtual programs of the derived class. InitSensor is the common start-up of the first two
 * and stops at its first failure. ApplySensorRoi instead hands the same programs to
 * RunC2630Restart as callbacks. Each of these paths holds program_ from beginning to end.
 */
#include "models/family_a/c2630_unit.h"

#include <algorithm>

#include "camera/object/pl_base.h"
#include "models/family_b/region.h"
#include "models/impl_usb.h"

namespace bcam {

// The data is kept by reference, so it has to outlive the unit; pass a constant with static
// storage.
C2630Unit::C2630Unit(const C2630UnitData& data, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path,
                     uint32_t bufferCount)
    : UnitDevice(nullptr, model, cfg, path, bufferCount), data_(data) {}

// Held at 2 because the units index tables of three modes with it.
uint8_t C2630Unit::CurrentMode() const { return std::min<uint8_t>(Mode(), 2); }

CamRect* C2630Unit::bAdjustRoi(CamRect* out, const CamRect* requested) {
  const ResolutionEntry& m = ModeEntry(CurrentMode());
  *out = AdjustRegion(requested, RegionRule{data_.stepX, data_.stepY, data_.minWidth, data_.minHeight, int32_t(m.width),
                                            int32_t(m.height), true});
  return out;
}

HRESULT C2630Unit::bSetBinSkipMode() { return MarkRoiPending(*this); }

HRESULT C2630Unit::AwaitSensor(const ChipIdCheck& check) {
  return PollChipId(check, [this](uint16_t& id) {
    // A failed read counts as a read of 0.
    uint8_t reply[3] = {};
    (void)Sensor().Read(data_.idRegister, reply);
    // A reply of 0x18, 0x01 gives 0x1801; a check that masks with 0xFF00 then looks at the first
    // byte only.
    id = uint16_t(reply[0] << 8 | reply[1]);
    return BRISOMATCAM_S_OK;
  });
}

HRESULT C2630Unit::InitSensor() {
  ProgramLock hold(program_);
  const ResolutionEntry& m = ModeEntry(CurrentMode());
  HRESULT hr = Set2630Format(uint16_t(m.width), uint16_t(m.height));
  if (hr < 0) return hr;
  hr = bLegacyInit(2);
  if (hr < 0) return hr;
  hr = LoadBridge();
  if (hr < 0) return hr;
  hr = AwaitSensor(*data_.startCheck);
  if (hr < 0) return hr;
  hr = LoadSensor();
  if (hr < 0) return hr;
  SetWindow(C2630Window{uint16_t(m.width), uint16_t(m.height), 0, 0});
  // A unit with AfterGain gets its stream-on write from the caller, once the gain is set.
  return data_.streamOnAt == C2630StreamOn::BeforeGain ? StreamOn() : BRISOMATCAM_S_OK;
}

HRESULT C2630Unit::ApplySensorRoi(const CamRect& rect) {
  ProgramLock hold(program_);
  const ResolutionEntry& m = ModeEntry(CurrentMode());
  CamRect r;
  // From here on r is the window to program. In a mode 1280 wide, columns 260 to 900 give a width
  // of 640 and a column offset of 1280 - 900 = 380.
  if (!RegionWindow(rect, int32_t(m.width), int32_t(m.height), r, "bApplyRoi")) return BRISOMATCAM_E_INVALIDARG;
  // The column offset is counted from the right edge of the mode's frame.
  const C2630Window window{uint16_t(r.right - r.left), uint16_t(r.bottom - r.top), uint16_t(int32_t(m.width) - r.right),
                           uint16_t(r.top)};
  const C2630RestartSteps steps{
      [this] { return LoadBridge(); }, [this] { return AwaitSensor(*data_.windowCheck) >= 0; },
      [this] { (void)LoadSensor(); },  [this](const C2630Window& w) { SetWindow(w); },
      [this] { return StreamOn(); },   data_.streamOnAt,
  };
  const HRESULT hr = RunC2630Restart(*this, layer, steps, window);
  // Only the poll's time-out is reported; the result of the closing bLegacyInit is dropped.
  return hr == kChipIdFailed ? hr : BRISOMATCAM_S_OK;
}

HRESULT C2630Unit::HookStartStream(unsigned resolution, HRESULT) {
  ProgramLock hold(program_);
  if (layer != nullptr) layer->InitPipeLineStep1(uint8_t(resolution));
  return InitSensor();
}

HRESULT C2630Unit::HookSwitchStillRes(unsigned resolution, int enter, int) {
  ProgramLock hold(program_);
  // Set first, since the start-up below has to run for the new resolution.
  if (resolutionIndex != nullptr) *resolutionIndex = uint8_t(resolution);
  // With BeforeGain, InitSensor has already sent the stream-on write, so no step after the gain is
  // passed.
  if (data_.streamOnAt == C2630StreamOn::AfterGain)
    RunC2630StillSwitch(
        *this, layer, [this] { (void)InitSensor(); }, [this] { (void)StreamOn(); });
  else
    RunC2630StillSwitch(*this, layer, [this] { (void)InitSensor(); });
  // The start-up programs the mode's whole window: back at the video
  // resolution the next frame re-sends the region in force.
  if (!enter) roiPending = 1;
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
