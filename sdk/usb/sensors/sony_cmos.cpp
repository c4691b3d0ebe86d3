#include "usb/sensors/sony_cmos.h"

#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "port/clock.h"
#include "usb/transport/request.h"

namespace bcam {

namespace {

constexpr uint16_t kFanOn = 0xb000;
constexpr uint16_t kFanOffA = 0xe000;
constexpr uint16_t kFanOffB = 0xf000;
// TEC voltage registers of the old and the newer devices.
constexpr uint16_t kTecVoltageOld = 0x7200;
constexpr uint16_t kTecVoltage = 0x4600;
constexpr uint8_t kVersionRequest = 0x10;

}  // namespace

HRESULT CSonyCmos::Command(uint16_t word, uint16_t data) {
  const uint16_t key = SessionKey();
  return VenWrite(USBREQ_COMMAND, uint16_t(word ^ key), uint16_t(data ^ key));
}

HRESULT CSonyCmos::BankWrite(uint8_t bank, uint8_t reg, uint8_t value) {
  return Command(uint16_t(0x1000 | bank), uint16_t((reg << 8) | value));
}

HRESULT CSonyCmos::SensorWrite(uint16_t reg, uint8_t value) {
  const uint16_t key = SessionKey();
  return VenWrite(kSensorWriteRequest, uint16_t(reg ^ key), uint16_t(value ^ key));
}

uint32_t CSonyCmos::ReadSensorReg(uint16_t address) {
  if (sensorMode == 0) {
    for (int i = 0; i < 2; ++i) {
      if (Command(address, 0) < 0) return 0xFFFFFFFFu;
      port::SleepMs(1);
    }
  }
  uint16_t value = 0;
  if (ReadReg(address, &value) < 0) return 0xFFFFFFFFu;
  return value;
}

HRESULT CSonyCmos::SetSensorMode(uint8_t mode, uint16_t command) {
  port::SleepMs(20);
  sensorMode = mode;
  const HRESULT hr = Command(command, mode);
  if (hr < 0) {
    BCAM_LOG_ERROR("SetSensorMode", "hr = 0x%08x", unsigned(hr));
    return hr;
  }
  port::SleepMs(100);
  return BRISOMATCAM_S_OK;
}

float CSonyCmos::ReadTempSensor() {
  uint8_t answer[2] = {};
  if (VenReq(UsbRequest{USB_IN, USBREQ_SENSOR_TEMP, 0, 0}, answer, 2, nullptr, true) < 0) return kNoTemperature;
  int raw = ((answer[0] << 8) | answer[1]) >> 5;
  if (raw >= 0x400) raw -= 0x800;
  return float(raw) * 0.125f;
}

HRESULT CSonyCmos::ReadDeviceVersion() {
  uint8_t version = 0;
  const HRESULT hr = VenReq(UsbRequest{USB_IN, kVersionRequest, 0, 0}, &version, 1, nullptr, true);
  if (hr < 0) {
    BCAM_LOG_ERROR("ReadDeviceVersion", "hr = 0x%08x", unsigned(hr));
    return hr;
  }
  deviceVersion = version;
  return BRISOMATCAM_S_OK;
}

HRESULT CSonyCmos::FanSequence(uint16_t speed, uint16_t modeCommand, bool offFailureAnswered) {
  port::SleepMs(20);
  if (speed != 0) return Command(kFanOn, 0);
  port::SleepMs(20);
  sensorMode = 0;
  HRESULT hr = Command(modeCommand, 0);
  if (hr < 0) {
    BCAM_LOG_ERROR("SetFan", "hr = 0x%08x", unsigned(hr));
    return hr;
  }
  port::SleepMs(100);
  for (const uint16_t word : {kFanOffA, kFanOffB}) {
    port::SleepMs(20);
    hr = Command(word, 0);
    if (hr < 0) {
      BCAM_LOG_ERROR("SetFan", "0x%04hx, hr = 0x%08x", word, unsigned(hr));
      return offFailureAnswered ? hr : BRISOMATCAM_S_OK;
    }
  }
  return BRISOMATCAM_S_OK;
}

HRESULT CSonyCmos::bSetFanSpeed(uint16_t speed) { return FanSequence(speed, kSensorModeCommand, false); }

HRESULT CSonyCmos::bGetTecVoltage() {
  // The old devices: revision below 0x100 on a row without the new command set.
  const bool old = !IsNewProtocol();
  const uint32_t v = ReadSensorReg(old ? kTecVoltageOld : kTecVoltage);
  return v == 0xFFFFFFFFu ? HRESULT(-1) : HRESULT(v);
}

}  // namespace bcam
