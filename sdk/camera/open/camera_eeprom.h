// The configuration store's view of a camera's EEPROM: the user area reached
// through the camera object's read_EEPROM/write_EEPROM (on USB cameras the
// user area starts at device address 192, so the store's blob never touches
// the device's own records or the SDK's reserved region).
#pragma once

#include <cstdint>

#include "foundation/store/implcfg_eeprom.h"

namespace bcam {

class BaseImpl;

class CameraEeprom final : public EepromPort {
 public:
  explicit CameraEeprom(BaseImpl& camera) : camera_(camera) {}
  int32_t read(uint32_t addr, void* buf, uint32_t len) override;
  HRESULT write(uint32_t addr, const void* data, uint32_t len) override;
  uint32_t size() override;

 private:
  BaseImpl& camera_;
};

}  // namespace bcam
