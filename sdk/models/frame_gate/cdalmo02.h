// CDALMO02: the 2048 x 1536 sensor of 8-bit registers at 0x3000-0x35ff
// behind the frame-gate bridge (commands of request 0x0d), in three modes:
// 0 the whole sensor, 1 its 1920 x 1080 read-out (the window cut in the
// bridge only), 2 a centred 1600 x 1200 window.
//
//   exposure  lines = t x k / P + 0.5 (k = 64, 48 in mode 1); F0 = 1125 in
//             mode 1, else H + 145; margin 10; the frame length, then the
//             shutter 0x301e..0x3020 inside the hold 0x3001
//   gain      0x3014/0x3015 = 200 x log10(g / 100) (0.1 dB) in the hold
//   speed     P by level and mode (3480 for a mode not listed)
//   window    top/bottom even, left/right multiples of 8; 368 x 304 at
//             least in modes 0 and 2
//   still     the mode re-programmed, the level-0 period and the exposure
//             entering, the video speed leaving
//
#pragma once

#include <cstdint>

#include "models/frame_gate/frame_gate_unit.h"

namespace bcam {

class CDALMO02 : public FrameGateUnit {
 public:
  static constexpr bool kOpenLegacyInit = false;  // OpenDevice form B
  static constexpr bool kOpenSetInterface = false;

  CDALMO02(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25

  // ---- Camera-object hooks ----
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int isp);

  HRESULT SetWindow(uint16_t w, uint16_t h, uint16_t left, uint16_t top) override;

 private:
  uint8_t CurrentMode() const { return Mode(); }
  bool ModeListed(uint8_t mode) const;
  HRESULT LoadModeTable();
  HRESULT ApplyMode();
  HRESULT ProgramSensor();  // the mode table, the start-up table, 0x22 and the start table

  CamRect FullWindow() override;
};

}  // namespace bcam
