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
// Threads and lock as CDALMO01 (cdalmo01.h).
#pragma once

#include <cstdint>
#include <mutex>

#include "models/family_a/cmos_register_port.h"
#include "models/frame_gate/frame_gate_bridge.h"
#include "models/unit_device.h"
#include "usb/sensors/ccmos.h"

namespace bcam {

class CDALMO02 : public UnitDevice<CCmos, CmosRegisterPort> {
 public:
  static constexpr bool kOpenLegacyInit = false;  // OpenDevice form B
  static constexpr bool kOpenSetInterface = false;
  static uint32_t FrameBytes(uint32_t width, uint32_t height) { return width * height; }

  CDALMO02(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  uint32_t GetLineLength() override;                                     // 132
  HRESULT ApplySensorRoi(const CamRect& rect) override;                  // 183

  // ---- Camera-object hooks ----
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookStopStream();
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int isp);

  HRESULT SetWindow(uint16_t w, uint16_t h, uint16_t left, uint16_t top);
  uint16_t WindowHeight();

 private:
  uint8_t CurrentMode() const { return Mode(); }
  bool ModeListed(uint8_t mode) const;
  HRESULT LoadModeTable();
  HRESULT ApplyMode();
  HRESULT ProgramSensor();  // the mode table, the start-up table, 0x22 and the start table

  FrameGateBridge gate_{*this, 0x0d};
  std::recursive_mutex program_;
  // Guarded by program_.
  uint16_t height_ = 1536;
  uint32_t period_ = 3480;
};

}  // namespace bcam
