// CDALMO01: the 1920 x 1080 sensor of 8-bit registers at 0x3000-0x34ff
// behind the frame-gate bridge (commands of request 0x0d). One mode, no
// still switch; the window is programmed in the sensor and the bridge.
//
//   exposure  lines = t x 66.5 / P + 0.5; below H + 38 lines F = H + 45 and
//             S = H + 44 - lines, else F = lines + 8 and S = 7; the shutter
//             0x3020..0x3022 inside the hold 0x3001, the frame length
//             after it
//   gain      0x3014 = 66.66666666666667 x log10(g / 100) (0.3 dB steps)
//   speed     P = 6800, 5100, 3400 by level (any other level 6800)
//   window    steps of 4, at least 368 x 304; 0x303c..0x3043 and the
//             bridge's 0x8200 = w, 0x8400 = h, 0x8600 = 0, 0x8800 = 13
//
#pragma once

#include <cstdint>

#include "models/frame_gate/frame_gate_unit.h"

namespace bcam {

class CDALMO01 : public FrameGateUnit {
 public:
  static constexpr bool kOpenLegacyInit = true;  // OpenDevice form C
  static constexpr bool kOpenSetInterface = false;

  CDALMO01(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25

  // ---- Camera-object hooks ----
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookSwitchStillRes(unsigned, int, int) { return BRISOMATCAM_S_OK; }

  HRESULT SetWindow(uint16_t w, uint16_t h, uint16_t left, uint16_t top) override;

 private:
  HRESULT InitSensor();

  CamRect FullWindow() override;
};

}  // namespace bcam
