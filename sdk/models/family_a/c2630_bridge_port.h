// The register port of a C2630 bridge's own registers: each write is one
// plain vendor request 0x51 (not scrambled); the bridge has no reads.
#pragma once

#include "models/register_table.h"
#include "usb/sensors/c2630.h"

namespace bcam {

class C2630BridgePort final : public RegisterPort {
 public:
  explicit C2630BridgePort(C2630& device) : device_(device) {}
  HRESULT Write(uint16_t reg, uint16_t value) override { return device_.WriteBridgeReg(reg, value); }
  HRESULT Read(uint16_t, uint8_t*) override { return BRISOMATCAM_E_NOTIMPL; }

 private:
  C2630& device_;
};

}  // namespace bcam
