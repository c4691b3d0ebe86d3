// The model unit CNOXAL04V4: the sensor of CNOXAL04 on the V4 bridge. Its
// programs go out as bulk triples (sensor registers with target 0x0134,
// bridge words with 0x02ba); the I/O part runs at 24 ticks per us; frames
// wait in the bridge's frame memory unless it runs in real time; the line
// length follows the bandwidth share (command 0x0700) and the exposure's
// frame length is bounded by the precise frame rate; the V4 block drives
// cooler, fan and window heater; black level and conversion gain are set
// on the sensor. Frames carry the 68-byte trailer (ticks at 100 per
// time-stamp unit).
//
// The window (slot 183) runs on the grab thread when the region is marked
// pending: the program lock keeps it apart from the caller's settings.
#pragma once

#include <cstdint>

#include "models/family_b_trailer.h"
#include "models/family_b/sony_command_port.h"
#include "models/family_b/v4_bandwidth.h"

namespace bcam {

class CNOXAL04V4 : public FamilyBV4BandwidthDevice {
 public:
  static constexpr FrameTrailer kTrailer = {68, 20, 100.0};
  static constexpr uint16_t kChipId = 0x585a;

  CNOXAL04V4(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  uint64_t GetCaps() override;                                           // 3; aka GetCapsExtra
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bPreStart() override;                                          // 19; aka bPrepareStream
  HRESULT bSetHighDepth(uint32_t deep) override;                         // 20; aka bSetBitDepth
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bSetConversionGain(uint8_t on) override;                       // 36
  HRESULT bSetBlackLevel(uint16_t level) override;                       // 37
  HRESULT ApplySensorRoi(const CamRect& rect) override;                  // 183; aka bApplyRoi

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStopStream();
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int raw);

  // ---- Programs ----
  HRESULT InitSensor() override;
  void ApplyMode();
  HRESULT SetWindow(uint32_t width, uint32_t height, uint32_t x, uint32_t y);
  // The line length at 100 percent for the row, mode and depth.
  uint32_t BaseLineLength() const;

 private:
  uint8_t CurrentMode() const { return Mode() == 1 ? 1 : 0; }
  HRESULT Bandwidth(uint8_t percent, bool precise) override;

  SonySensorPort sensor26_{*this};
};

}  // namespace bcam
