// The model unit CGARPO06: the 3840 x 2160 sensor of the Garpo26Device
// design with a 2 x 2 binned 1920 x 1080 mode (mode 1, which the bridge
// crops). Conversion gain is a sensor register that scales the gain code
// by 1.67; the black level is the sensor's (10 bits). With both configured
// default flips set, the start-up turns the sensor's read-out over and the
// mode-0 window counts its horizontal offset from the left and its rows
// from the bottom; otherwise the offset counts from the right edge. A
// still at another resolution re-programs the mode between the stop and
// restart tables. Frames carry the 60-byte trailer (sequence number 4
// bytes, ticks 12 bytes before the end, 102.86 ticks per time-stamp unit).
#pragma once

#include <cstdint>

#include "models/family_b/cmos26/garpo26_device.h"
#include "models/family_b_trailer.h"

namespace bcam {

class CGARPO06 : public Garpo26Device {
 public:
  static constexpr FrameTrailer kTrailer = {60, 4, 102.86};
  static constexpr uint16_t kChipId = 0x585c;
  static const Garpo26Record kRecord;

  CGARPO06(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  HRESULT bSetConversionGain(uint8_t on) override;  // 36
  HRESULT bSetBlackLevel(uint16_t level) override;  // 37
  HRESULT InitSensor() override;
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int raw);
  void ApplyMode();

 protected:
  void RoiOrigin(const CamRect& r, uint8_t mode, uint32_t& x, uint32_t& y) override;
  double GainFactor() const override;
};

}  // namespace bcam
