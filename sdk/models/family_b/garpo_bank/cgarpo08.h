// The model unit CGARPO08: a 5280 x 3954 colour sensor behind a bridge with
// a hardware ISP; five modes (full, the 3952 x 3952 centre crop, 2640 x
// 1976, 1760 x 1316, 584 x 438), four speed levels, a conversion-gain
// switch with its own register list in modes 0 and 1, a black level, a deep
// output and the 60-byte trailer (sequence number 4 bytes, ticks 12 bytes
// before the end, 98.183 ticks per time-stamp unit). Sensor registers
// 0xBBRR are bank writes, each one scrambled command. The tone curve runs
// in software: the capability word says so and the start-up switches the
// bridge's gamma off after the ISP set-up. The window's horizontal offset
// counts from the right edge. The FPGA version is read live, not at open.
//
// The window (slot 183) runs on the grab thread when the region is marked
// pending, the setters on a caller's thread: the program lock keeps their
// programs apart.
#pragma once

#include <cstdint>
#include <span>

#include "models/family_b/garpo_bank/garpo_device.h"
#include "models/family_b_trailer.h"
#include "models/register_table.h"

namespace bcam {

class CGARPO08 : public GarpoBankDevice {
 public:
  static constexpr uint16_t kChipId = 0x1254;
  static constexpr FrameTrailer kTrailer = {60, 4, 98.183};

  CGARPO08(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  uint64_t GetCaps() override;                                           // 3; aka GetCapsExtra
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  HRESULT bSetHighDepth(uint32_t deep) override;                         // 20; aka bSetBitDepth
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bSetConversionGain(uint8_t on) override;                       // 36
  HRESULT bSetBlackLevel(uint16_t level) override;                       // 37
  HRESULT GetChipVersion(uint16_t* version) override;                    // 172; aka GetFpgaVersion (form 2)
  HRESULT ApplySensorRoi(const CamRect& rect) override;                  // 183; aka bApplyRoi

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStopStream();
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int raw);

  // ---- Programs ----
  HRESULT InitSensor() override;
  void ApplyMode();
  HRESULT SetWindow(uint16_t w, uint16_t h, uint16_t xr, uint16_t y);
  uint16_t LineLengthFor(uint16_t level) const;

 private:
  // The mode-table entry of the current mode (mode 0 for an index past the five).
  uint8_t SizeMode() const { return Mode() <= 4 ? Mode() : 0; }
  // Sensor registers through CUsb's 8-bit register list.
  HRESULT SensorList(std::span<const RegPair> registers);
  // One sensor register as its bank command.
  HRESULT SensorReg(uint16_t reg, uint8_t value);
  // The conversion-gain list of `on`: its first failure.
  HRESULT SendGainList(bool on);
  bool HighGain() const { return layer != nullptr && layer->GetCG() != 0; }

  uint16_t windowHeight_ = 3954;
};

}  // namespace bcam
