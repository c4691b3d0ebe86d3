// CCmos: the sensor-family class of the family-A model units.
//
// It fixes how a family-A camera talks to its sensor: one register write is
// one scrambled vendor request whose request code the model gives (slot 192,
// default 0x0b), one register read an unscrambled 3-byte IN request (slot
// 191, default 0x0a). It also gives the family's default window
// normalisation (slot 25); the device controls that every USB camera answers
// the same way are CUsb's (usb/device/cusb_controls.cpp).
//
// Threads: as CUsb. The register accessors take no lock; the transport
// serialises the control transfers.
#pragma once

#include <cstdint>

#include "usb/device/cusb.h"

namespace bcam {

class CCmos : public CUsb {
 public:
  static constexpr uint8_t kReadRequestCode = 0x0a;
  static constexpr uint8_t kWriteRequestCode = 0x0b;

  CCmos(uint8_t* resolutionIndex, uint8_t endpoint, const VaskcamModelV2* model, Implcfg* cfg,
        const BrisomatcamChar* path, uint32_t bufferCount, bool c2630);
  ~CCmos() override;

  // ---- Sensor registers ----
  using CUsb::WriteCmd;
  // One sensor register write: the register and the value scrambled with the
  // session key, request WriteRequestCode().
  HRESULT WriteCmd(uint16_t reg, uint16_t value);
  // One sensor register read: request ReadRequestCode(), value 0, index =
  // the register, 3 reply bytes. A failed transfer leaves `reply` unchanged.
  HRESULT ReadSensor(uint16_t reg, uint8_t reply[3]);

  // ---- Cam slots ----
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // slot 25

  // ---- Own slots ----
  virtual uint8_t ReadRequestCode();   // slot 191
  virtual uint8_t WriteRequestCode();  // slot 192
};

// Number of CCmos's virtual slots (CUsb's 191 plus 191 and 192).
inline constexpr int CCMOS_SLOT_COUNT = 193;

}  // namespace bcam
