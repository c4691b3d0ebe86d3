// Garpo26Device: the design CGARPO02 and CGARPO06 share, a colour sensor of
// 16-bit register addresses and 8-bit values written by scrambled sensor
// writes (request 0x26) behind the hardware-ISP bridge. The sensor keeps
// its own timing: the frame length, the shutter (0x3050..0x3052) and the
// line length are sensor registers, written inside the register hold
// 0x3001; the bridge only learns the window it transfers (0xa200..0xa800).
//
// What differs between the two units is a Garpo26Record: the chip ids, the
// exposure clock, the least line count and the halving threshold of long
// exposures, the minimum frame length and margin, the register addresses,
// the speed tables, the region rules and the window fields of each mode.
//
// Exposure: lines = t x c / L + 0.5 (truncated; 2^32 or more counts as 0),
// at least the least count; from the halving threshold on the count is
// halved and the written line length L' doubled until it fits (L itself
// stays). L' has 16 bits: the halving stops before L' would pass 0xFFFF and
// the count then saturates below the threshold.
//
// The window (slot 183) runs on the grab thread when the region is marked
// pending, the setters on a caller's thread: the program lock keeps their
// programs apart.
#pragma once

#include <cstdint>
#include <span>

#include "models/family_b/family_b_device.h"
#include "models/family_b/region.h"
#include "models/family_b/sony_command_port.h"
#include "models/family_b/window_fields.h"
#include "models/register_table.h"

namespace bcam {

// One 13-bit sensor window field: value = scale x quantity + add, its low
// byte to `reg`, bits 8..12 to reg + 1.
struct Garpo26Field {
  uint16_t reg;
  WindowQuantity quantity;
  uint8_t scale;
  uint16_t add;
};

// The line lengths of one speed table column by level (the last entry
// serves every higher level) for 8-bit and for deep output. The sensor's
// line length has 16 bits: a longer one is programmed as 0xFFFF.
struct Garpo26Line {
  uint32_t eight, deep;
};
struct Garpo26SpeedColumn {
  std::span<const Garpo26Line> levels;
};

// The window program of one mode: the sensor's fields, then the bridge's.
struct Garpo26Window {
  std::span<const Garpo26Field> sensor;
  std::span<const WindowField> bridge;
};

struct Garpo26Record {
  uint16_t chipId, otherChipId;  // 0: no second id
  // The exposure clock c: `clockOld` below FPGA version `clockFpga`, else `clock`.
  double clock, clockOld;
  uint16_t clockFpga;
  uint32_t leastLines, halving;
  // F0 = heightFactor x H + frameAdd in mode 0 (and every mode when
  // frameModeOne is 0), frameModeOne in the other modes.
  uint32_t heightFactor, frameAdd, frameModeOne;
  uint32_t margin;
  uint16_t frameReg, lineReg, gainReg;  // first of 3, 2 and 2 registers
  // Speed columns: [split][usb2] where split is the FPGA at or above
  // speedFpga (splitByMode false) or a mode other than 0 (true).
  Garpo26SpeedColumn speed[2][2];
  bool splitByMode;
  uint16_t speedFpga;
  // Region rules of mode 0 and of the other modes (fullWidth x fullHeight
  // replaced by the mode's size).
  RegionRule region[2];
  // Window programs of mode 0 and mode 1; later modes write nothing.
  Garpo26Window window[2];
  uint16_t bayer, demosaic;  // bIspInit's codes
};

class Garpo26Device : public FamilyBDevice {
 public:
  static constexpr uint16_t kHold = 0x3001, kStandby = 0x3000, kMasterStop = 0x3002;
  static constexpr uint16_t kDepthWord = 0x0200, kModeWord = 0x2000, kStartedWord = 0xee00;

  Garpo26Device(const Garpo26Record& record, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  HRESULT bSetHighDepth(uint32_t deep) override;                         // 20; aka bSetBitDepth
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bGetSensorTemperature(int16_t* temperature) override;          // 38
  HRESULT ApplySensorRoi(const CamRect& rect) override;                  // 183; aka bApplyRoi

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStopStream();

  // ---- Programs ----
  HRESULT SetWindow(uint32_t width, uint32_t height, uint32_t x, uint32_t y);
  uint32_t LineLengthFor(uint16_t level) const;
  // The exposure clock of this bridge.
  double Clock() const;
  uint32_t MinFrame() const;

  // The shared sensor tables: standby exit, stop, restart.
  static const std::span<const RegPair> kStandbyExit, kStop, kRestart;

 protected:
  // bApplyRoi's window origin (x, y) of the adjusted rectangle `r` in mode `mode`.
  virtual void RoiOrigin(const CamRect& r, uint8_t mode, uint32_t& x, uint32_t& y) = 0;
  // The gain code's factor (conversion gain).
  virtual double GainFactor() const { return 1.0; }
  HRESULT SensorPairs(std::span<const RegPair> pairs) { return WalkTable(sensor26_, pairs); }
  // The mode's full size (mode 0's past the row).
  const ResolutionEntry& SizeOf(uint8_t mode) const;
  // Both configured default flips set.
  bool BothFlips() const;

  SonySensorPort sensor26_{*this};

 private:
  const Garpo26Record& rec_;
  // Guarded by the program lock.
  uint32_t windowHeight_;
};

}  // namespace bcam
