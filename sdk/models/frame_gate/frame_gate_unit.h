// FrameGateUnit: the part that the units of an 8-bit-register sensor
// behind the frame-gate bridge share: the bridge, the line period P and
// window height H that the exposure reads, the region check before the
// window program, and the stop (gate closed, sensor 0x3003 = 1, 10 ms).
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

class FrameGateUnit : public UnitDevice<CCmos, CmosRegisterPort> {
 public:
  static uint32_t FrameBytes(uint32_t width, uint32_t height) { return width * height; }

  FrameGateUnit(uint8_t bridgeRequest, uint16_t height, uint32_t period, const VaskcamModelV2* model, Implcfg* cfg,
                const BrisomatcamChar* path);

  uint32_t GetLineLength() override;                     // 132: P
  HRESULT ApplySensorRoi(const CamRect& rect) override;  // 183
  HRESULT HookStopStream();

  // The window program: stores H, then the unit's sensor and bridge
  // windows and the speed with the exposure re-applied (its result).
  virtual HRESULT SetWindow(uint16_t w, uint16_t h, uint16_t left, uint16_t top) = 0;
  uint16_t WindowHeight();

 protected:
  using ProgramLock = std::lock_guard<std::recursive_mutex>;
  // The whole window of the current mode.
  virtual CamRect FullWindow() = 0;
  // tSetSpeed with the current level and force: the speed, then the exposure.
  HRESULT Respeed();

  FrameGateBridge gate_;
  std::recursive_mutex program_;
  // Guarded by program_.
  uint16_t height_;
  uint32_t period_;
};

}  // namespace bcam
