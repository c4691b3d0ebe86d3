/*
 * Sends the bridge's frame gate and line length words, and turns a region into a window counted
 * from the right edge. The line length is stored under the program lock.
 */
#include "models/family_b/garpo_bank/garpo_device.h"

#include "models/family_b/garpo_bank/garpo_bank.h"
#include "models/family_b/region.h"
#include "port/clock.h"

namespace bcam {

GarpoBankDevice::GarpoBankDevice(uint32_t initialLine, uint32_t gatePauseMs, const VaskcamModelV2* model, Implcfg* cfg,
                                 const BrisomatcamChar* path)
    : FamilyBDevice(model, cfg, path), gatePauseMs_(gatePauseMs) {
  lineLength_ = initialLine;
}

HRESULT GarpoBankDevice::SetFrameGate(uint16_t n) {
  (void)Command(kGarpoGate, 0);
  if (gatePauseMs_ != 0) port::SleepMs(gatePauseMs_);
  return Command(kGarpoGate, n);
}

bool GarpoBankDevice::RegionFromRight(const CamRect& requested, uint32_t w, uint32_t h, WindowFromRight& out) {
  CamRect r;
  if (!RegionWindow(requested, int32_t(w), int32_t(h), r, "bApplyRoi")) return false;
  // xr is the gap between the region's right edge and the mode's: left 200 and right 600 in a mode
  // 1000 wide give w 400 and xr 400.
  out = {uint16_t(r.right - r.left), uint16_t(r.bottom - r.top), uint16_t(int32_t(w) - r.right), uint16_t(r.top)};
  return true;
}

HRESULT GarpoBankDevice::SendLineLength(uint16_t line) {
  auto hold = Program();
  lineLength_ = line;
  return Command(kGarpoLineLength, line);
}

}  // namespace bcam
