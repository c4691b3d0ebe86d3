// The model unit CNOXAL03: the monochrome 3200 x 2200 NOXAL sensor on the
// plain family-B bridge, the CNOXAL01 engine with two modes: mode 0 reads
// the sensor's window, mode 1 (1600 x 1100) bins 2 x 2 and reads the whole
// binned frame, which the bridge crops (0xa600 = x / 4 + 2, 0xa800 = y +
// 18). A still at the other mode scales the exposure by 4 (times 4 leaving
// the binned mode, over 4 entering it). The FPGA version is read when asked;
// frames carry the 68-byte trailer at 100.41 ticks per time-stamp unit.
#pragma once

#include "models/family_b/noxal/cnoxal01.h"

namespace bcam {

extern const NoxalUnitData kNoxal03Data;

class CNOXAL03 : public CNoxalSensor {
 public:
  static constexpr FrameTrailer kTrailer = {68, 20, 100.41};
  static constexpr uint16_t kChipId = 0x428A;

  CNOXAL03(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  uint64_t GetCaps() override;                         // 3: the base bits only
  HRESULT GetChipVersion(uint16_t* version) override;  // 172: read now

  HRESULT HookOpenDevice();
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int raw);

  HRESULT InitSensor() override;
  // The mode's readout, its window and the line timing.
  void ApplyMode();
  uint16_t LineLengthFor(uint16_t level) const override;
  WindowProgram WindowOfMode() const override;
  FrameShutter FrameFor(uint32_t lines) const override;
  RegionRule RegionOfMode() const override;
};

}  // namespace bcam
