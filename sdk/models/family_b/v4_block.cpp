/*
 * Turns cooler, heater, fan, temperature and trigger requests into short sequences of bridge
 * commands, each run whole under the program lock so that two callers cannot interleave their
 * words. Cooler and fan share sensorMode: both clear it before they write the power word 0, and
 * here only a cooler switched on sets it again.
 */
#include "models/family_b/v4_block.h"

#include "foundation/log/log.h"
#include "models/register_table.h"
#include "port/clock.h"

namespace bcam {

namespace {

enum : uint16_t {
  kV4Temperature = 0x4000,
  kV4TecPower = 0x4200,
  kV4TecTarget = 0x4300,
  kV4TecStage = 0x4400,
  kV4TecOff = 0x4500,
  kV4TecVoltage = 0x4800,
  kV4Fan = 0x4900,
  kV4FanOff = 0x4a00,
  kV4HeaterOn = 0x4d00,
  kV4HeaterWord = 0x4e00,
  kV4TriggerEnable = 0xec00,
};

// The heater word of levels 1 to 4; level 0 is off, above 4 as level 1.
constexpr uint16_t kV4HeaterWords[] = {350, 250, 150, 0};

void V4LogFailure(const char* op, uint16_t word, HRESULT hr) {
  if (hr < 0) BCAM_LOG_ERROR(op, "0x%04hx, hr = 0x%08x", word, unsigned(hr));
}

}  // namespace

HRESULT FamilyBV4Device::bSetTecEnable(uint8_t on) {
  auto hold = Program();
  sensorMode = 0;
  V4LogFailure("bSetTecEnable", kV4TecPower, Command(kV4TecPower, 0));
  if (on == 0) {
    V4LogFailure("bSetTecEnable", kV4TecOff, Command(kV4TecOff, 0));
    return BRISOMATCAM_S_OK;
  }
  const RegPair cooler[] = {{kV4Fan, 0}, {kV4TecStage, 0}, {kV4TecVoltage, 48}};
  // A failed walk is only logged; the sensor mode and the power word are still set below.
  const HRESULT hr = WalkTable(Sensor(), cooler);
  if (hr < 0) BCAM_LOG_ERROR("bSetTecEnable", "on, hr = 0x%08x", unsigned(hr));
  sensorMode = 1;
  V4LogFailure("bSetTecEnable", kV4TecPower, Command(kV4TecPower, 1));
  return BRISOMATCAM_S_OK;
}

HRESULT FamilyBV4Device::bSetTecTarget(int16_t target) {
  auto hold = Program();
  port::SleepMs(20);
  port::SleepMs(20);
  const HRESULT hr = Command(kV4TecTarget, uint16_t(target));
  V4LogFailure("bSetTecTarget", kV4TecTarget, hr);
  return hr;
}

HRESULT FamilyBV4Device::bSetHeat(uint16_t level) {
  auto hold = Program();
  if (level == 0) {
    V4LogFailure("bSetHeat", kV4HeaterOn, Command(kV4HeaterOn, 0));
    return BRISOMATCAM_S_OK;
  }
  // Level 0 has returned above, so the index cannot wrap: level 2 takes entry 1 (250), level 9
  // falls back to 350.
  const uint16_t word = level <= 4 ? kV4HeaterWords[level - 1] : kV4HeaterWords[0];
  HRESULT hr = Command(kV4HeaterWord, word);
  V4LogFailure("bSetHeat", kV4HeaterWord, hr);
  // Stopping here keeps the heater from being switched on with a word that did not arrive.
  if (hr < 0) return hr;
  hr = Command(kV4HeaterOn, 1);
  V4LogFailure("bSetHeat", kV4HeaterOn, hr);
  return hr;
}

HRESULT FamilyBV4Device::bSetFanSpeed(uint16_t speed) {
  auto hold = Program();
  // The speed counts only as on or off: 1 and 500 send the same command.
  if (speed != 0) {
    const HRESULT hr = Command(kV4Fan, 0);
    V4LogFailure("SetFan", kV4Fan, hr);
    return hr;
  }
  sensorMode = 0;
  HRESULT first = BRISOMATCAM_S_OK;
  for (const uint16_t word : {kV4TecPower, kV4FanOff, kV4TecOff}) {
    const HRESULT hr = Command(word, 0);
    V4LogFailure("SetFan", word, hr);
    // If the power word succeeds and the other two fail, the answer is the failure of kV4FanOff.
    if (hr < 0 && first >= 0) first = hr;
  }
  return first;
}

HRESULT FamilyBV4Device::bGetSensorTemperature(int16_t* temperature) {
  auto hold = Program();
  return TemperatureAnswer(ReadBridgeTemperature(kV4Temperature), temperature);
}

HRESULT FamilyBV4Device::WriteTriggerEnable(uint8_t on) {
  auto hold = Program();
  HRESULT hr;
  if (on != 0) {
    hr = Command(kGate, 0);
    if (hr < 0) return hr;
    hr = bFlush();
  } else {
    hr = bFlush();
    if (hr < 0) return hr;
    hr = Command(kGate, kGateFree);
  }
  // Catches the second step of either branch, so the enable word is written only after both the
  // gate and the flush succeeded.
  if (hr < 0) return hr;
  return Command(kV4TriggerEnable, on != 0 ? 1 : 0);
}

}  // namespace bcam
