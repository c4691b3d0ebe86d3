// CTESKAR: the autofocus lens adapter. It moves a focus motor to absolute
// positions and reports its position and temperature through IAAF; a
// 32-byte settings block survives power cycles as the device's settings
// blob (version 2), loaded and repaired at open, the motor sent back to its
// last position, and saved at close only when it changed.
#pragma once

#include <cstdint>

#include "usb/accessories/accessory.h"

namespace bcam {

// The settings block as stored (32 bytes, little-endian).
struct AafSettings {
  int32_t param7 = 0;
  int32_t maxPosition = 60000;
  int32_t param11 = 1000;
  int32_t param9 = 100;
  int32_t param15 = 0;
  int32_t reserved20 = 100;
  int32_t lastPosition = 0;
  uint8_t reverseDir = 0;
  uint8_t param13 = 0;
  uint8_t reserved30[2] = {};
};
static_assert(sizeof(AafSettings) == 32, "the stored block");

class CTESKAR : public CUsbAccessory, public IAAF {
 public:
  static constexpr uint8_t kBlobVersion = 2;
  static constexpr uint32_t kBlobMax = 128;
  static constexpr int64_t kTemperatureCacheMs = 2000;

  CTESKAR(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path) : CUsbAccessory(1, model, cfg, path) {
    legacyClose = 0;
  }

  HRESULT HookOpenDevice();
  void CloseUSB() override;  // slot 168: saves a changed block first

  // ---- IAAF ----
  HRESULT AAF(int32_t action, int32_t value, int32_t* out) override;

  HRESULT SetNewPosition(int32_t target);
  const AafSettings& Settings() const { return settings_; }

  // The temperature in tenths of a degree from a thermistor reading
  // (12 bits); false when the reading is out of the thermistor's range.
  static bool ThermistorTenths(uint16_t reading, int32_t& tenths);
  // The digital sensor's register value (11-bit two's complement in bits
  // 5-15, 0.125 degrees a step) in tenths of a degree.
  static int32_t DigitalTenths(uint16_t reg);

 private:
  // A register read; false (logged) when it failed.
  bool ReadRegister(uint16_t reg, uint16_t& value);
  HRESULT MoveTo(int32_t position);
  HRESULT Temperature(int32_t* out);
  HRESULT SetParam(int32_t& field, int32_t value, int32_t min, int32_t max);

  AafSettings settings_;
  AafSettings atOpen_;
  bool tempValid_ = false;
  int64_t tempTick_ = 0;
  int32_t tempTenths_ = 0;
};

}  // namespace bcam
