// The model unit CKORVE02V3: a 1920 x 1080 sensor of the 0x3E family behind
// the C2630 bridge, which crops the smaller resolutions (1280 x 960 and
// 1280 x 720 from the frame's centre). Its start runs on the C2630 unit
// base:
//
//   format, bLegacyInit 2, the 70-pair bridge table (the 0x0457 units'),
//   the chip id 0xCB17 from 0x3107/0x3108 (100 ms before each read, 2 s),
//   0x0103 := 1 and 30 ms, the 68-pair sensor table, the format of the
//   resolution (sensor window and bridge crop), 0x3908 := 0, 0x0100 := 1
//
// The speed level only chooses the minimum line length; every exposure
// write programs the whole timing. The sensor takes no window of a region:
// a region is cut from the frame by the camera object. The stop writes
// nothing.
#pragma once

#include <cstdint>

#include "models/chip_id_poll.h"
#include "models/family_a/c2630_unit.h"

namespace bcam {

class CKORVE02V3 : public C2630Unit {
 public:
  static constexpr uint16_t kInitialLineLength = 2000;
  static const ChipIdCheck kIdCheck;

  CKORVE02V3(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25: the CCmos rule
  uint32_t GetLineLength() override;                                     // 132
  // No window program: the sensor reads its whole format.
  HRESULT ApplySensorRoi(const CamRect& rect) override;  // 183

  // The format of the current resolution: the sensor window (full frame
  // only) and the bridge's crop, then the speed with force.
  void SetWindow(const C2630Window& window) override;

 private:
  HRESULT LoadBridge() override;
  HRESULT LoadSensor() override;
  HRESULT StreamOn() override;
  HRESULT AwaitSensor(const ChipIdCheck& check) override;

  uint16_t lineLength_ = kInitialLineLength;  // guarded by program_
};

}  // namespace bcam
