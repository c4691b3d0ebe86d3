// The model unit CNOXAL04: a cooled camera with the 3840 x 2160 sensor of
// 16-bit register addresses, written one register at a time by scrambled
// sensor writes (request 0x26), on the older family-B bridge: two modes
// (3840 x 2160, 1920 x 1080), the bridge frame gate (0x0a00) for software
// triggering, a TEC with target and fan behind the sensor-mode command
// 0x4700, conversion gain, the bridge temperature register 0x6100 and the
// family's 68-byte trailer (ticks at 100 per time-stamp unit).
//
// The window (slot 183) runs on the grab thread when the region is marked
// pending, the other setters on a caller's thread: the program lock keeps
// their programs apart.
#pragma once

#include <cstdint>

#include "models/family_b/family_b_device.h"
#include "models/family_b_trailer.h"
#include "models/family_b/sony_command_port.h"

namespace bcam {

class CNOXAL04 : public FamilyBDevice {
 public:
  static constexpr FrameTrailer kTrailer = {68, 20, 100.0};
  static constexpr uint16_t kChipId = 0x485a;

  CNOXAL04(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  uint64_t GetCaps() override;                                           // 3; aka GetCapsExtra
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  HRESULT bPreStart() override;                                          // 19; aka bPrepareStream
  HRESULT bSetHighDepth(uint32_t deep) override;                         // 20; aka bSetBitDepth
  HRESULT bSetTrigger(uint8_t previousMode) override;                    // 22; aka bSetTriggerMode
  HRESULT bSoftTrigger(uint16_t count) override;                         // 23
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bSetTecEnable(uint8_t on) override;                            // 33
  HRESULT bSetTecTarget(int16_t target) override;                        // 34
  HRESULT bSetFanSpeed(uint16_t speed) override;                         // 35; aka bSetFan
  HRESULT bSetConversionGain(uint8_t on) override;                       // 36
  HRESULT bGetSensorTemperature(int16_t* temperature) override;          // 38
  HRESULT bSetRealtime(uint8_t mode) override;                           // 50
  HRESULT bGetTecVoltage() override;                                     // 83: register 0x7300
  HRESULT ApplySensorRoi(const CamRect& rect) override;                  // 183; aka bApplyRoi

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStopStream();
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int raw);

  // ---- Programs ----
  HRESULT InitSensor() override;
  void ApplyMode();
  HRESULT SetWindow(uint32_t width, uint32_t height, uint32_t x, uint32_t y);
  HRESULT SetTransferBlocks(uint32_t width, uint32_t height);
  uint32_t LineLengthFor(uint16_t level) const;

 private:
  uint8_t CurrentMode() const { return Mode() == 1 ? 1 : 0; }
  HRESULT SensorPairs(std::span<const RegPair> pairs) { return WalkTable(sensor26_, pairs); }

  SonySensorPort sensor26_{*this};
  // Guarded by the program lock, as the line length.
  uint32_t windowWidth_ = 3840, windowHeight_ = 2160;
};

}  // namespace bcam
