/*
 * Holds the steps that units of this kind share: reading the period and height under the lock,
 * checking a region before the derived class's SetWindow programs it, re-applying the speed, and
 * stopping.
 */
#include "models/frame_gate/frame_gate_unit.h"

#include "models/family_b/region.h"
#include "port/clock.h"

namespace bcam {

FrameGateUnit::FrameGateUnit(uint8_t bridgeRequest, uint16_t height, uint32_t period, const VaskcamModelV2* model,
                             Implcfg* cfg, const BrisomatcamChar* path)
    : UnitDevice(nullptr, 2, model, cfg, path, 4, false),
      gate_(*this, bridgeRequest),
      height_(height),
      period_(period) {}

uint32_t FrameGateUnit::GetLineLength() {
  ProgramLock hold(program_);
  return period_;
}

uint16_t FrameGateUnit::WindowHeight() {
  ProgramLock hold(program_);
  return height_;
}

HRESULT FrameGateUnit::ApplySensorRoi(const CamRect& rect) {
  ProgramLock hold(program_);
  const CamRect full = FullWindow();
  CamRect r;
  if (!RegionWindow(rect, full.right, full.bottom, r, "bApplyRoi")) return BRISOMATCAM_E_INVALIDARG;
  // SetWindow takes width and height first, then the origin: left 100, right 740 gives a width of
  // 640.
  return SetWindow(uint16_t(r.right - r.left), uint16_t(r.bottom - r.top), uint16_t(r.left), uint16_t(r.top));
}

HRESULT FrameGateUnit::Respeed() {
  // Without a layer there is nothing to re-apply, and that counts as success.
  return layer != nullptr ? layer->tSetSpeed(layer->SpeedLevelNow(), true) : BRISOMATCAM_S_OK;
}

HRESULT FrameGateUnit::HookStopStream() {
  ProgramLock hold(program_);
  (void)gate_.SetFrameGate(0);
  WriteIgnored(Sensor(), 0x3003, 1);
  port::SleepMs(10);
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
