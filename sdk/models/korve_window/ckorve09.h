// The model unit CKORVE09: a 4096 x 3288 sensor with 16-bit register
// addresses behind the CCmos bridge, three modes (full, 2x2 and 4x4 by
// binning or skipping), in two hardware variants that the camera reports at
// open (vendor IN request 0x2e; a non-zero byte is variant 1). The variant
// chooses the exposure clock (36 or 48 ticks per us), the PLL, the line
// lengths, the window's x start (286 or 288) and the read-mode bits.
//
//   open      the variant byte, kept as the device flag (slot 171)
//   start     the chip id (high byte 0x2E, 50 ms apart, 3 s), the reset,
//             the variant's table, the PLL, the window of the mode, the
//             reset control; then the speed with force and streaming on
//   stop      the software reset
//   speed     the line length of variant, level and mode
//   exposure  trunc(t x c / L) into 0x3012, held at 0xFFFF
//   gain      the four colour gains inside the parameter hold
//   frames    width x height bytes; variant 1 reads a still's frame twice
//             (the first after the switch is not yet the still's) and
//             delivers the second
//
// The sensor takes no window of a region: a region is cut from the frame by
// the camera object.
//
// Threads: the setters run on the caller's thread and the bin/skip change
// too; one lock (program_) keeps each program whole and guards the line
// length.
#pragma once

#include <cstdint>
#include <mutex>

#include "models/family_a/cmos_register_port.h"
#include "models/unit_device.h"
#include "usb/sensors/ccmos.h"

namespace bcam {

class CKORVE09 : public UnitDevice<CCmos, CmosRegisterPort> {
 public:
  static constexpr uint32_t kInitialLineLength = 4500;
  static const uint8_t* DefaultLinearTable();
  // 8-bit samples only.
  static uint32_t FrameBytes(uint32_t width, uint32_t height) { return width * height; }

  // The gain code of v = x x 105 / 100: four ranges of 127 steps, the last
  // one's top (0x407E) for everything above.
  static uint16_t GainCode(uint32_t x);
  // The line length of a variant, speed level and mode; doubled on variant 1
  // when binning in modes 1 and 2.
  static uint32_t LineLengthOf(bool variant1, uint8_t mode, uint16_t level, bool binning);

  CKORVE09(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;    // 13
  HRESULT bSetExpoGain(uint16_t gain) override;  // 14
  HRESULT bSetSpeed(uint16_t level) override;    // 16
  HRESULT bSetBinSkipMode() override;            // 31
  uint32_t GetLineLength() override;             // 132

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookStopStream();
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int isp);
  int32_t HookReadFrame(PlBase& layer, FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop);

  // ---- Programs ----
  HRESULT InitSensor();
  // The window of the current mode; the sensor is left in standby.
  void SetWindow();

 private:
  bool Variant1() { return GetDeviceFlag() != 0; }
  uint8_t CurrentMode() const;
  void SoftReset();
  HRESULT WritePll();

  std::recursive_mutex program_;
  uint32_t lineLength_ = kInitialLineLength;  // guarded by program_
};

}  // namespace bcam
