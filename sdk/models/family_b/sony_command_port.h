// The register ports of the family-B units. SonyCommandPort: a table pair
// {word, data} is one scrambled bridge command (bank writes included); a
// read is ReadReg's 16-bit answer, high byte first. SonySensorPort: a pair
// {register, value} is one scrambled sensor write of request 0x26 (the
// 16-bit address, the low 8 bits of the value), for the sensors written
// that way; it reads as the command port does.
#pragma once

#include "models/register_table.h"
#include "usb/sensors/sony_cmos.h"

namespace bcam {

class SonyCommandPort final : public RegisterPort {
 public:
  explicit SonyCommandPort(CSonyCmos& device) : device_(device) {}
  HRESULT Write(uint16_t word, uint16_t data) override { return device_.Command(word, data); }
  HRESULT Read(uint16_t reg, uint8_t reply[3]) override {
    uint16_t v = 0;
    const HRESULT hr = device_.ReadReg(reg, &v);
    if (hr < 0) return hr;
    reply[0] = uint8_t(v >> 8);
    reply[1] = uint8_t(v);
    reply[2] = 0;
    return hr;
  }

 private:
  CSonyCmos& device_;
};

class SonySensorPort final : public RegisterPort {
 public:
  explicit SonySensorPort(CSonyCmos& device) : device_(device) {}
  HRESULT Write(uint16_t reg, uint16_t value) override { return device_.SensorWrite(reg, uint8_t(value)); }
  HRESULT Read(uint16_t reg, uint8_t reply[3]) override { return SonyCommandPort(device_).Read(reg, reply); }

 private:
  CSonyCmos& device_;
};

// A bank write as a table pair: register `reg` of bank `bank` := value.
constexpr RegPair Bank(uint8_t bank, uint8_t reg, uint8_t value) {
  return {uint16_t(0x1000 | bank), uint16_t((reg << 8) | value)};
}

}  // namespace bcam
