// The model unit CNOXAL03V4: the 3200 x 2200 NOXAL sensor of CNOXAL03 (its
// two modes, the binned one cropped by the bridge at 0x0a00 = x / 4 + 1 and
// 0x0b00 = y + 16) behind the V4 bridge of CNOXAL01V4. The sensor keeps the
// timing itself, at 74.25 clocks per us: the frame length in bank 2
// registers 0xd4 to 0xd6, the line length (from the bandwidth share) in
// 0xd8/0xd9. The trigger switches the sensor between free run and trigger
// mode (bank 6 register 0x00). From FPGA version 0x040b on the camera
// reports the loop-trigger capability (0x40), which also changes the
// trigger-mode frame rates and the cancel of a software trigger. In mode 0
// the sensor counts rows from the bottom.
#pragma once

#include "models/family_b/noxal/cnoxal01v4.h"

namespace bcam {

extern const NoxalV4Data kNoxal03V4Data;

class CNOXAL03V4 : public CNoxalV4Sensor {
 public:
  static constexpr uint16_t kChipId = 0x428A;
  static constexpr uint16_t kLoopTriggerFpga = 0x040b;

  CNOXAL03V4(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  uint64_t GetCaps() override;                    // 3
  HRESULT bSetExpoTime(uint32_t us) override;     // 13
  HRESULT bPreStart() override;                   // 19; aka bPrepareStream
  HRESULT bSoftTrigger(uint16_t count) override;  // 23
  uint32_t GetMaxFrameRate() override;            // 51
  uint32_t GetMinFrameRate() override;            // 52
  HRESULT WriteTriggerEnable(uint8_t on) override;

  HRESULT HookOpenDevice();
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int raw);

  HRESULT InitSensor() override;
  // The mode's readout and mode word (one bulk), then its full window.
  void ApplyMode();
  // Standby, the sensor's trigger mode f (0 free run, 1 trigger), out of
  // standby; then bank 2 register 0x0c = 0 and 0xec00 = f.
  HRESULT SetSensorTriggerMode(uint8_t f);
  uint32_t BaseLineLength() const override;

 protected:
  WindowProgram WindowOfMode() const override;
  uint32_t RowOrigin(const CamRect& region) const override;
  uint32_t BandwidthBase() const override;
  HRESULT WriteLineLength(uint32_t line) override;
  uint32_t MinFrameFor(uint32_t height) const override;

 private:
  bool LoopTrigger() const { return chipVersion >= kLoopTriggerFpga; }
};

}  // namespace bcam
