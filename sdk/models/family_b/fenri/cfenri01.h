// The model unit CFENRI01: the 1920 x 1200 bank-register sensor on the
// older family-B bridge. Every write is a scrambled command write or a
// command list; the line length follows the window width on USB 2 rows.
//
// Frames carry no trailer but a framing word: the device version byte read
// at open says how. Version 0: 4 bytes follow the samples. Version 1 and
// up: the frame starts with a 32-bit word that its last 4 bytes repeat; a
// frame whose two words differ is dropped, a good one is delivered from 4
// bytes on (the buffer's data start moves, its allocation never). The read
// asks for the samples and those bytes, within the front buffer's capacity
// (a larger read is refused), and declares the 4 bytes behind the samples.
//
// The window (slot 183) runs on the grab thread when the region is marked
// pending, exposure and gain on a caller's thread: the program lock keeps
// them apart.
#pragma once

#include <cstdint>

#include "models/family_b/family_b_device.h"
#include "models/family_b/region.h"

namespace bcam {

class CFENRI01 : public FamilyBDevice {
 public:
  static constexpr uint16_t kChipId = 0x230b;

  CFENRI01(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  HRESULT bSetHighDepth(uint32_t deep) override;                         // 20; aka bSetBitDepth
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT GetChipVersion(uint16_t* version) override;                    // 172; form 2, read now
  HRESULT ApplySensorRoi(const CamRect& rect) override;                  // 183; aka bApplyRoi

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStopStream();
  int32_t HookReadFrame(PlBase& layer, FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop);

  // ---- Programs ----
  HRESULT InitSensor() override;
  // Sensor rows and the bridge window (a failure ends the list); then the
  // speed again, whose line length follows the width.
  HRESULT SetWindow(uint16_t width, uint16_t height, uint16_t x, uint16_t y);
  // The line length of a speed level for the row, output depth and width.
  uint32_t LineLengthFor(uint16_t level);

 private:
  // Guarded by the program lock, as the line length.
  uint16_t windowWidth_ = 1920, windowHeight_ = 1200;
};

}  // namespace bcam
