// The model unit CGARPO09: a square 4928 x 4928 colour sensor behind a
// bridge with a hardware ISP; three modes (full, 2 x 2 = 2464, 3 x 3 =
// 1648), three speed levels, a black level, a deep output, the bridge's
// transfer-block words and the 68-byte trailer (sequence number 20 bytes,
// ticks 12 bytes before the end, 115.2 ticks per time-stamp unit). Sensor
// registers 0xBBRR are bank writes, sent mostly as the pairs of one
// bWriteRegBulk call (unscrambled) together with bridge words. The window's
// horizontal offset counts from the right edge. A still at another mode
// re-scales the exposure by the modes' factors.
//
// The window (slot 183) runs on the grab thread when the region is marked
// pending, the setters on a caller's thread: the program lock keeps their
// programs apart.
#pragma once

#include <cstdint>

#include "models/family_b/garpo_bank/garpo_bank.h"
#include "models/family_b/garpo_bank/garpo_device.h"
#include "models/family_b_trailer.h"

namespace bcam {

class CGARPO09 : public GarpoBankDevice {
 public:
  static constexpr uint16_t kChipId = 0x511a;
  static constexpr uint16_t kFullSide = 4928;
  static constexpr FrameTrailer kTrailer = {68, 20, 115.2};

  CGARPO09(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  HRESULT bSetHighDepth(uint32_t deep) override;                         // 20; aka bSetBitDepth
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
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
  HRESULT SetTransferBlocks(uint16_t w, uint16_t h);
  uint16_t LineLengthFor(uint16_t level) const;
  // The exposure factor of a mode index: 2 when a bit other than bit 1 is
  // set (mode 1), else 1 (modes 0 and 2).
  static uint32_t StillFactor(unsigned mode) { return (mode & ~2u) != 0 ? 2 : 1; }

 private:
  // The window-size entry of the current mode (mode 0 for an index past the three).
  uint8_t SizeMode() const { return Mode() <= 2 ? Mode() : 0; }

  uint16_t windowWidth_ = kFullSide, windowHeight_ = kFullSide;
};

}  // namespace bcam
