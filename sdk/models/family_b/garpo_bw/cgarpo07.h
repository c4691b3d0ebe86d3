// The model unit CGARPO07: a 5440 x 3648 colour camera whose hardware-ISP
// bridge holds frames in its own memory, the first unit of the bandwidth
// design: the line length follows the bandwidth share (tSetSpeed turns the
// speed level into a share, flag bit 38), the frame length follows both the
// exposure and the precise frame rate, frame memory and transfer geometry
// are set by SetFrameTiming (two forms by the FPGA version), and the bridge
// sharpens, denoises and delivers RGB888 itself.
//
// The sensor's 8-bit registers go out as bank commands (bank 00: read mode
// 0x03..0x07, gain 0x09/0x0a, shutter 0x0b/0x0c); the frame length goes to
// the bridge (0x4000/0x5000). Three modes: 5440 x 3648, 2736 x 1824 and
// 1824 x 1216. The unit programs no region: its rows lack the ROI flag, so
// the layer crops on the host. Frames carry the 68-byte trailer (ticks at
// 107 per time-stamp unit).
//
// Every program runs under the program lock (the caller's setters, the
// start on the grab thread's side, the still switch).
#pragma once

#include <cstdint>

#include "models/family_b/garpo_bw/bandwidth_device.h"
#include "models/family_b_trailer.h"

namespace bcam {

class CGARPO07 : public FamilyBBandwidthDevice {
 public:
  static constexpr FrameTrailer kTrailer = {68, 20, 107.0};
  static constexpr uint16_t kChipId = 0x183a;

  CGARPO07(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  uint64_t GetCaps() override;                                                           // 3; aka GetCapsExtra
  HRESULT bSetExpoTime(uint32_t us) override;                                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                                          // 14
  HRESULT bSetHighDepth(uint32_t deep) override;                                         // 20; aka bSetBitDepth
  HRESULT bSetFormatMode(uint8_t previousFormat) override;                               // 21; aka bSetPixelFormat
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;                  // 25: the full frame
  HRESULT bSetBandwidth(uint8_t percent, uint8_t precise) override;                      // 54
  HRESULT bSetSharpen(uint16_t strength, uint16_t radius, uint16_t threshold) override;  // 55
  HRESULT bSetDenoise(uint8_t on, uint8_t level) override;                               // 56

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStopStream();
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int raw);

  // ---- Programs ----
  HRESULT InitSensor() override;
  void ApplyMode();
  HRESULT SetFrameTiming(uint32_t width, uint32_t height);
  HRESULT SetFrameGate(uint16_t value);
  // Bandwidth with or without re-applying the precise frame rate.
  HRESULT Bandwidth(uint8_t percent, bool applyPrecise);

  // The line length at 100 percent for the row, mode and format.
  uint32_t BaseLineLength();

 private:
  // Pixel-format tests of the current format.
  bool D12() const;
  bool Rgb() const;
  bool UsbTwoRow() const { return !FastRow(); }

  // Guarded by the program lock (the line lengths, the frame base as the
  // minimum frame length and the real-time flag are the base's).
  uint32_t width_ = 5440, height_ = 3648;
};

}  // namespace bcam
