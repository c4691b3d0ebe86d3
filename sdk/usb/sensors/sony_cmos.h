// CSony and CSonyCmos: the sensor-family classes of the family-B model units.
//
// A family-B camera reaches its sensor through bridge command words: one
// scrambled vendor request 0x0b per word (Command), the sensor's 8-bit
// registers through bank commands (BankWrite: word 0x1000 | bank, data
// register << 8 | value), or through scrambled sensor writes of request 0x26
// (SensorWrite). Register reads latch their address first while the
// sensor-mode byte is 0 (ReadSensorReg). CSonyCmos also answers the fan
// (slot 35) and the TEC voltage (slot 83) the same way for every unit.
//
// Threads: as CUsb. No lock; the transport serialises the transfers.
#pragma once

#include <cstdint>

#include "usb/device/cusb.h"

namespace bcam {

// CSony adds nothing of its own to CUsb.
class CSony : public CUsb {
 public:
  using CUsb::CUsb;
  ~CSony() override = default;
};

class CSonyCmos : public CSony {
 public:
  static constexpr uint8_t kSensorWriteRequest = 0x26;
  static constexpr uint16_t kSensorModeCommand = 0x2700;
  // The temperature answer of a failed read.
  static constexpr float kNoTemperature = -2732.0f;

  using CSony::CSony;
  ~CSonyCmos() override = default;

  // ---- Write channels ----
  // One bridge command word with its data, scrambled (request 0x0b).
  HRESULT Command(uint16_t word, uint16_t data);
  // Register `reg` of sensor bank `bank` (0x02 .. 0x19) := the 8-bit value.
  HRESULT BankWrite(uint8_t bank, uint8_t reg, uint8_t value);
  // One sensor register write, scrambled (request 0x26).
  HRESULT SensorWrite(uint16_t reg, uint8_t value);

  // ---- Reads ----
  // The 16-bit register, or 0xFFFFFFFF when a transfer fails. While the
  // sensor-mode byte is 0 the address is latched first.
  uint32_t ReadSensorReg(uint16_t address);
  // Waits 20 ms, stores the mode, sends `command` = mode, waits 100 ms.
  HRESULT SetSensorMode(uint8_t mode, uint16_t command);
  // The fan: on (speed non-zero): 20 ms, 0xb000 = 0. Off: 20 ms, 20 ms,
  // the sensor-mode byte 0 with `modeCommand` = 0 (its failure answered),
  // 100 ms, then 20 ms, 0xe000 = 0, 20 ms, 0xf000 = 0 (a failure ends
  // them; answered when `offFailureAnswered`, else S_OK).
  HRESULT FanSequence(uint16_t speed, uint16_t modeCommand, bool offFailureAnswered);
  // The temperature sensor of request 0x28 in degC, kNoTemperature on failure.
  float ReadTempSensor();
  // The device version byte (vendor IN request 0x10, one byte) into
  // deviceVersion; a failed read leaves it and answers the failure.
  HRESULT ReadDeviceVersion();

  // ---- Cam slots ----
  HRESULT bSetFanSpeed(uint16_t speed) override;  // slot 35; aka SetFan
  HRESULT bGetTecVoltage() override;              // slot 83: the word, -1 on failure
};

}  // namespace bcam
