// FamilyBV4BandwidthDevice: the V4 units whose line length follows the
// bandwidth share (CNOXAL04V4; CNOXAL01V4, CNOXAL02V4 and CNOXAL03V4):
// besides the line length L in force, the line length at 100 percent Lb,
// the mode's minimum frame length and the window, and what they give in
// tenths of a frame per second at the unit's bridge clock:
//
//   slot 51  MaxFrameRate(clock, minimum frame, L)
//   slot 52  MinFrameRate(clock, Lb)
//   slot 54  the unit's bandwidth program (Bandwidth), precise when the
//            slot's flag is non-zero
//
// Everything is guarded by the unit's program lock; the unit's constructor
// sets the start values.
#pragma once

#include <cstdint>

#include "models/family_b/v4_block.h"

namespace bcam {

class FamilyBV4BandwidthDevice : public FamilyBV4Device {
 public:
  FamilyBV4BandwidthDevice(const IoUnitForm& io, uint32_t clockTimes1e7, const VaskcamModelV2* model, Implcfg* cfg,
                           const BrisomatcamChar* path);

  uint32_t GetMaxFrameRate() override;                               // 51
  uint32_t GetMinFrameRate() override;                               // 52
  HRESULT bSetBandwidth(uint8_t percent, uint8_t precise) override;  // 54

  uint32_t MinFrameLength();

 protected:
  // The line length of a share of `percent` written, the precise frame
  // rate applied again when `precise`.
  virtual HRESULT Bandwidth(uint8_t percent, bool precise) = 0;

  // Guarded by the program lock.
  uint32_t line100_ = 0;
  uint32_t minFrame_ = 0;
  uint32_t windowWidth_ = 0, windowHeight_ = 0;

 private:
  uint32_t clock_;
};

}  // namespace bcam
