// The model unit CGARPO01: a 1920 x 1080 colour camera with a hardware ISP
// in the bridge, on a USB 3 and a USB 2 row. The sensor's registers are
// bank-2 and bank-3 writes; the bridge makes the frame timing (frame length
// words), the sensor holds the 17-bit shutter. The window's vertical offset
// counts from the bottom edge. Bridges of FPGA version 0x202..0xfff send a
// 60-byte trailer with sequence number and ticks (90.668 per time-stamp
// unit) and take the start-done word; older ones send 52 bytes without
// fields.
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

class CGARPO01 : public GarpoBankDevice {
 public:
  static constexpr uint16_t kChipId = 0x250a;
  static constexpr uint16_t kFullWidth = 1920, kFullHeight = 1080;
  static constexpr FpgaRange kTrailerBridges = {0x202, 0xfff};
  static constexpr FrameTrailer kShortTrailer = {52, 4, 90.668};
  static constexpr FrameTrailer kLongTrailer = {60, 4, 90.668};

  CGARPO01(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  HRESULT bSetHighDepth(uint32_t deep) override;                         // 20; aka bSetBitDepth
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bGetSensorTemperature(int16_t* temperature) override;          // 38
  HRESULT ApplySensorRoi(const CamRect& rect) override;                  // 183; aka bApplyRoi

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStopStream();
  int32_t HookReadFrame(PlBase& layer, FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop);

  // ---- Programs ----
  HRESULT InitSensor() override;
  HRESULT SetWindow(uint16_t w, uint16_t h, uint16_t x, uint16_t y);
  uint16_t LineLengthFor(uint16_t level) const;
  bool TrailerBridge() const { return kTrailerBridges.Holds(chipVersion); }

 private:
  uint16_t windowHeight_ = kFullHeight;
};

}  // namespace bcam
