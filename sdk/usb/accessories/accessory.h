// The USB accessories' shared device part and their two side interfaces.
//
// An accessory (LED light source, autofocus lens adapter, filter wheel) is
// opened like a camera: a camera object joining BaseImpl, its device class
// (a CUsbAccessory) and a PlUsb layer. It never streams. The adapter and the
// wheel keep their few settings as the 'X','W' blob at address 0 of their
// own EEPROM (foundation/store/eeprom_cfg_blob.h).
#pragma once

#include <cstdint>

#include "foundation/store/implcfg_eeprom.h"
#include "usb/device/cusb.h"

namespace bcam {

class PlBase;

// The filter wheel's operations, in slot order.
class IFILTERWHEEL {
 public:
  virtual HRESULT SetPosition(int32_t position) = 0;  // bits 0-7 slot, bit 8 direction; -1 resets
  virtual int32_t get_Position() = 0;                 // the slot, -1 turning or elsewhere, or an error
  virtual HRESULT SetSlot(int32_t count) = 0;         // stored in the device
  virtual int32_t get_SlotCount() = 0;

 protected:
  ~IFILTERWHEEL() = default;
};

// The lens adapter's one operation: an action, a value, an optional output.
class IAAF {
 public:
  virtual HRESULT AAF(int32_t action, int32_t value, int32_t* out) = 0;

 protected:
  ~IAAF() = default;
};

class CUsbAccessory : public CUsb {
 public:
  // What ImplUsb and PlUsb read of a device class.
  static constexpr bool kOpenLegacyInit = false;
  static constexpr bool kOpenSetInterface = false;
  static constexpr bool kSpeedDeferred = false;
  static const uint8_t* DefaultLinearTable() { return nullptr; }
  static uint32_t FrameBytes(uint32_t, uint32_t) { return 0; }

  CUsbAccessory(uint8_t endpoint, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // Accessories have no sensor window.
  CamRect* bAdjustRoi(CamRect* out, const CamRect*) override { return out; }

  PlBase* layer = nullptr;  // set by ImplUsb
  bool cfgLoaded = false;   // a stored settings blob was taken at open

 protected:
  // A scrambled accessory command: a command word and a data word.
  HRESULT Command(uint16_t command, uint16_t data);
  // The device's own EEPROM from address 0.
  class RawEeprom final : public EepromPort {
   public:
    explicit RawEeprom(CUsb& usb) : usb_(usb) {}
    int32_t read(uint32_t addr, void* buf, uint32_t len) override { return usb_.bRdEEPROM(addr, buf, len); }
    HRESULT write(uint32_t addr, const void* data, uint32_t len) override { return usb_.bWrEEPROM(addr, data, len); }
    uint32_t size() override { return 0; }

   private:
    CUsb& usb_;
  };
};

}  // namespace bcam
