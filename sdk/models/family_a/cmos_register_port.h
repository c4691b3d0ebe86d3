// The register port of the family-A units: writes and reads go through the
// CCmos request codes of the device (slots 191 and 192).
#pragma once

#include "models/register_table.h"
#include "usb/sensors/ccmos.h"

namespace bcam {

class CmosRegisterPort final : public RegisterPort {
 public:
  explicit CmosRegisterPort(CCmos& device) : device_(device) {}
  HRESULT Write(uint16_t reg, uint16_t value) override { return device_.WriteCmd(reg, value); }
  HRESULT Read(uint16_t reg, uint8_t reply[3]) override { return device_.ReadSensor(reg, reply); }

 private:
  CCmos& device_;
};

}  // namespace bcam
