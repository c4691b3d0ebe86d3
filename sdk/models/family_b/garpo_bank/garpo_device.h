// GarpoBankDevice: the device base of the GARPO units with bridge frame
// timing, on FamilyBDevice: the line length the speed slot sets (returned
// by slot 132), the start hook (the pipeline's first step with the
// resolution, then the unit's start-up) and the frame gate (0, a pause,
// then n; the bridge word 0x0a00).
//
// The line length is guarded by the program lock, as the units' windows.
#pragma once

#include <cstdint>

#include "models/family_b/family_b_device.h"

namespace bcam {

// A sensor window whose columns count from the right edge of the mode.
struct WindowFromRight {
  uint16_t w, h, xr, y;
};

class GarpoBankDevice : public FamilyBDevice {
 public:
  GarpoBankDevice(uint32_t initialLine, uint32_t gatePauseMs, const VaskcamModelV2* model, Implcfg* cfg,
                  const BrisomatcamChar* path);

  // Gate 0, the unit's pause, gate n: the second write's result.
  HRESULT SetFrameGate(uint16_t n);
  // The window of region `requested` in a mode window of w x h (all four
  // edges 0: the whole window); false (logged) when it has no area or
  // leaves the mode, before any write.
  static bool RegionFromRight(const CamRect& requested, uint32_t w, uint32_t h, WindowFromRight& out);

 protected:
  // Stores `line` and sends it as the bridge's line length word.
  HRESULT SendLineLength(uint16_t line);

 private:
  uint32_t gatePauseMs_;
};

}  // namespace bcam
