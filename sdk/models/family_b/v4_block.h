// FamilyBV4Device: the I/O part of the V4 units with the V4 bridge's own
// block of cooler, fan, heater and temperature words (commands 0x4200 to
// 0x4e00, temperature register 0x4000) and its trigger enable over the
// frame gate 0x0100.
//
//   bSetTecEnable (33): sensor-mode byte := 0, 0x4200 = 0; off: 0x4500 = 0;
//     on: 0x4900 = 0, 0x4400 = 0, 0x4800 = 48 (a failure ends them), then
//     sensor-mode byte := 1 and 0x4200 = 1. It answers S_OK whatever the
//     transfers did (callers take the cooler as set); every failure is
//     logged.
//   bSetTecTarget (34): 20 ms, 20 ms, 0x4300 = target.
//   bSetHeat (32): 0 switches the heater off (0x4d00 = 0); levels 1 to 4
//     write the heater word 350, 250, 150, 0 (above 4: 350) to 0x4e00, then
//     switch it on (0x4d00 = 1); a failing word write is the answer.
//   bSetFan (35): on: 0x4900 = 0; off: sensor-mode byte := 0, then 0x4200,
//     0x4a00 and 0x4500 = 0, all written; the first failure is the answer.
//   bGetSensorTemperature (38): bridge register 0x4000.
//   WriteTriggerEnable: on: gate 0 (its failure answered), bFlush; off:
//     bFlush (its failure answered), gate free; then 0xec00 = the flag.
#pragma once

#include <cstdint>

#include "models/family_b/io_unit.h"

namespace bcam {

class FamilyBV4Device : public FamilyBIoDevice {
 public:
  using FamilyBIoDevice::FamilyBIoDevice;

  HRESULT bSetHeat(uint16_t level) override;                     // 32
  HRESULT bSetTecEnable(uint8_t on) override;                    // 33
  HRESULT bSetTecTarget(int16_t target) override;                // 34
  HRESULT bSetFanSpeed(uint16_t speed) override;                 // 35; aka bSetFan
  HRESULT bGetSensorTemperature(int16_t* temperature) override;  // 38
  HRESULT WriteTriggerEnable(uint8_t on) override;

  static constexpr uint16_t kGate = 0x0100;
  static constexpr uint16_t kGateFree = 0xffff;
};

}  // namespace bcam
