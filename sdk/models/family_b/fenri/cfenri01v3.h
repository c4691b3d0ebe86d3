// The model unit CFENRI01V3: the 1920 x 1200 bank-register sensor of
// CFENRI01 on the I/O bridge. Its register programs go out as bulk pairs;
// frames wait in the bridge's frame memory unless it runs in real time and
// carry the family's 68-byte trailer (ticks at 103.33 per time-stamp unit).
// The I/O part (clock 50 ticks per us) gives the software trigger: the
// mode register (bank 2 register 0x13 inside standby and hold) with the
// trigger enable 0xec00, the burst count and the 0xec0a pulse as scrambled
// commands. A frame sequencer (slots 68, 70, 71) takes per-entry exposures
// and gains. The sensor's window offset counts columns from its right edge.
#pragma once

#include <cstdint>

#include "models/family_b_trailer.h"
#include "models/family_b/io_unit.h"
#include "models/family_b/region.h"

namespace bcam {

class CFENRI01V3 : public FamilyBIoDevice {
 public:
  static constexpr FrameTrailer kTrailer = {68, 20, 103.33};
  static constexpr uint16_t kChipId = 0x174a;

  CFENRI01V3(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  uint64_t GetCaps() override;                                           // 3; aka GetCapsExtra
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  HRESULT bPreStart() override;                                          // 19; aka bPrepareStream
  HRESULT bSetHighDepth(uint32_t deep) override;                         // 20; aka bSetBitDepth
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bSetSequencerMode(uint8_t on) override;                        // 68
  HRESULT bSetSequencerExpoTime(uint8_t index, uint32_t us) override;    // 70
  HRESULT bSetSequencerGain(uint8_t index, uint16_t gain) override;      // 71
  HRESULT ApplySensorRoi(const CamRect& rect) override;                  // 183; aka bApplyRoi

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStopStream();

  // ---- Programs ----
  HRESULT InitSensor() override;
  HRESULT SetWindow(uint32_t width, uint32_t height, uint32_t x, uint32_t y);
  // WriteModeReg: bank 2 register 0x13 := v inside standby and hold, 10
  // ms, then the trigger enable 0xec00 := v.
  HRESULT WriteTriggerEnable(uint8_t on) override;
  uint32_t LineLengthFor(uint16_t level) const;

 private:
  // Guarded by the program lock, as the line length.
  uint32_t windowWidth_ = 1920, windowHeight_ = 1200;
};

}  // namespace bcam
