// The model unit CKORVE02V2: the 0x3E sensor (1280 x 960, 16-bit register
// addresses, 8-bit values) on the CCmos bridge, two resolutions (the full
// frame and 1280 x 720). The sensor takes no window of a region: a region is
// cut from the full frame by the camera object.
//
//   start     InitPipeLineStep1, the software reset (0x0103 := 1, 10 ms),
//             the 121-pair start-up and 13-pair clock tables, the window
//             of the resolution (a failed write ends it quietly), the speed
//             with force, 0x3228 := 0
//   stop      the software reset
//   speed     the line length of the level into 0x320C/0x320D
//   exposure  the nearest line at 48 ticks per us, raised to 6; above 4095
//             lines the line length doubles (written only when it
//             changes) until the next speed
//   gain      g x 16 / 100 into 0x3E08/0x3E09
//
// Threads: the setters run on the caller's thread; one lock (program_)
// keeps each program whole and guards the two line lengths.
#pragma once

#include <cstdint>
#include <mutex>

#include "models/family_a/cmos_register_port.h"
#include "models/unit_device.h"
#include "usb/sensors/ccmos.h"

namespace bcam {

class CKORVE02V2 : public UnitDevice<CCmos, CmosRegisterPort> {
 public:
  static constexpr bool kOpenLegacyInit = false;  // OpenDevice form B
  static constexpr bool kOpenSetInterface = false;
  // 8-bit samples only.
  static uint32_t FrameBytes(uint32_t width, uint32_t height) { return width * height; }

  CKORVE02V2(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;    // 13
  HRESULT bSetExpoGain(uint16_t gain) override;  // 14
  HRESULT bSetSpeed(uint16_t level) override;    // 16
  uint32_t GetLineLength() override;             // 132

  // ---- Camera-object hooks ----
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookStopStream();

  // The line length last written to the sensor.
  uint32_t ProgrammedLineLength();

 private:
  void SoftReset();

  std::recursive_mutex program_;
  // Guarded by program_.
  uint32_t lineLength_ = 0;
  uint32_t programmed_ = 0;
};

}  // namespace bcam
