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
// Threads: the caller's thread runs the setters, the grab thread the start.
// One recursive lock (program_) keeps each program whole and guards H and
// P; it is taken before any lock of the layer that the programs call.
#pragma once

#include <cstdint>
#include <mutex>

#include "models/family_a/cmos_register_port.h"
#include "models/frame_gate/frame_gate_bridge.h"
#include "models/unit_device.h"
#include "usb/sensors/ccmos.h"

namespace bcam {

class CDALMO01 : public UnitDevice<CCmos, CmosRegisterPort> {
 public:
  static constexpr bool kOpenLegacyInit = true;  // OpenDevice form C
  static constexpr bool kOpenSetInterface = false;
  static uint32_t FrameBytes(uint32_t width, uint32_t height) { return width * height; }

  CDALMO01(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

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
  HRESULT HookSwitchStillRes(unsigned, int, int) { return BRISOMATCAM_S_OK; }

  // The window program: stores H, then the sensor and bridge windows and
  // the speed with the exposure re-applied (its result).
  HRESULT SetWindow(uint16_t w, uint16_t h, uint16_t left, uint16_t top);
  uint16_t WindowHeight();

 private:
  HRESULT InitSensor();

  FrameGateBridge gate_{*this, 0x0d};
  std::recursive_mutex program_;
  // Guarded by program_.
  uint16_t height_ = 1080;
  uint32_t period_ = 3400;
};

}  // namespace bcam
