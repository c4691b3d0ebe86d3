// The model unit CGARPO02: the 1920 x 1080 sensor of the Garpo26Device
// design (one mode, stills at the video size). It answers either of two
// chip ids; its exposure clock follows the FPGA version (69.518 ticks per
// us below 0x500, 60 from it), as do its speed tables. Conversion gain is
// a bridge command and a sensor register; there is no black level. Frames
// carry the 60-byte trailer (sequence number 4 bytes, ticks 12 bytes
// before the end, 100.802 ticks per time-stamp unit). The window's
// horizontal offset counts from the right edge.
#pragma once

#include <cstdint>

#include "models/family_b/cmos26/garpo26_device.h"
#include "models/family_b_trailer.h"

namespace bcam {

class CGARPO02 : public Garpo26Device {
 public:
  static constexpr FrameTrailer kTrailer = {60, 4, 100.802};
  static constexpr uint16_t kChipId = 0x334b, kOtherChipId = 0x334c;
  static const Garpo26Record kRecord;

  CGARPO02(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  HRESULT bSetConversionGain(uint8_t on) override;  // 36
  HRESULT InitSensor() override;

 protected:
  void RoiOrigin(const CamRect& r, uint8_t mode, uint32_t& x, uint32_t& y) override;
};

}  // namespace bcam
