// CQX04: the 4632 x 3488 sensor of 16-bit registers (written through the
// bridge's sensor commands, CUsb::WriteSensorReg16) behind the frame-gate
// bridge, whose commands share the sensor's request 0x0b. Three modes: 0
// the whole sensor, 1 (2 x 2) 2320 x 1740, 2 (3 x 3) 1536 x 1160, each set
// by its six geometry commands.
//
//   open      the bridge's id 0x1600 polled (request 0x0c, index 0xFFFF),
//             100 ms before each read, 2000 ms at the most
//   exposure  n = (54 t + P / 2) / P; V = 3620, 2275, 1226 by mode; margin
//             10; the shutter S & 0x1FFF in sensor 0x64 (0x63 = 0), the
//             frame length in the bridge
//   gain      0x61 = 0x6000 | trunc(log10(g x 0.0115) x 213.33 + 256),
//             limited to 128..511
//   speed     P by level and mode
//   still     the gate closed, the mode reloaded; entering: the mode's
//             level-0 period and the exposure scaled by f = 1, 2, 9 (modes
//             0, 1, 2) from the video mode; leaving: the video speed
//
// No window reaches the device: the row has no region flag, the layer crops.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>

#include "models/family_a/cmos_register_port.h"
#include "models/frame_gate/frame_gate_bridge.h"
#include "models/register_table.h"
#include "models/unit_device.h"
#include "usb/sensors/ccmos.h"

namespace bcam {

class CQX04 : public UnitDevice<CCmos, CmosRegisterPort> {
 public:
  static constexpr bool kOpenLegacyInit = false;  // OpenDevice form B
  static constexpr bool kOpenSetInterface = false;
  static constexpr uint16_t kFpgaId = 0x1600;
  static uint32_t FrameBytes(uint32_t width, uint32_t height) { return width * height; }

  CQX04(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;          // 13
  HRESULT bSetExpoGain(uint16_t gain) override;        // 14
  HRESULT bSetSpeed(uint16_t level) override;          // 16
  uint32_t GetLineLength() override;                   // 132
  HRESULT GetChipVersion(uint16_t* version) override;  // 172; aka GetFpgaVersion

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookStopStream();
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int isp);

  // ---- Programs ----
  HRESULT LoadModeTables();
  HRESULT SendModeCommands();
  // The exposure's writes for `us` at the line period in force.
  HRESULT ProgramExposure(uint32_t us);

 private:
  using ProgramLock = std::lock_guard<std::recursive_mutex>;
  // A table of 16-bit sensor registers (0xFFFF a sleep); the first failure.
  HRESULT WalkSensor16(std::span<const RegPair> table);
  // The mode's row of the tables (mode 0's past the three).
  uint8_t TableMode() const { return Mode() < 3 ? Mode() : 0; }

  FrameGateBridge gate_;
  std::recursive_mutex program_;
  uint32_t period_ = 7440;  // guarded by program_
};

}  // namespace bcam
