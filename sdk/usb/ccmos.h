// CCmos: the sensor-family class of the family-A model units.
//
// It fixes how a family-A camera talks to its sensor: one register write is
// one scrambled vendor request whose request code the model gives (slot 192,
// default 0x0b), one register read an unscrambled 3-byte IN request (slot
// 191, default 0x0a). It also carries the device controls that every USB
// camera of the family answers the same way: the window writer that reaches
// the model's sensor window (slot 2 -> slot 183), the default window
// normalisation (slot 25), ISP switches, pause, flush, real-time, LED, reset.
//
// Threads: as CUsb. The register accessors take no lock; the transport
// serialises the control transfers.
#pragma once

#include <cstdint>

#include "usb/cusb.h"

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

  // ---- Window ----
  // Re-sends the stored device window through bWriteRoi (always, unless the
  // bridge-protocol flag is set and the size is unchanged); clears the
  // ROI-pending flag.
  void ApplyRoi(uint32_t width, uint32_t height);

  // ---- ISP switches used by the units' pipeline hooks ----
  HRESULT IspEnWB();
  HRESULT IspEnMatrix();

  // ---- Cam slots ----
  HRESULT bWriteRoi(const CamRect& rect) override;                                                // slot 2
  HRESULT bDeviceReset(uint32_t a, uint32_t b, uint32_t c) override;                              // slot 11
  HRESULT bIspEn(uint8_t on) override;                                                            // slot 12
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;                           // slot 25
  HRESULT bSetLed(uint16_t index, uint16_t state, uint16_t period) override;                      // slot 26
  HRESULT bIspSetWB(const int32_t* gains) override;                                               // slot 41
  HRESULT bIspSetBB(const uint16_t* offsets) override;                                            // slot 42
  HRESULT bIspSetMatrix(const double* matrix) override;                                           // slot 43
  HRESULT bIspSetAWBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) override;  // 44
  HRESULT bIspSetAERect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) override;   // 45
  HRESULT bIspSetABBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) override;  // 46
  HRESULT bIspSetGamma(const void* table, uint8_t depth) override;                                // slot 47
  HRESULT bPause(uint8_t pause) override;                                                         // slot 48
  HRESULT bFlush() override;                                                                      // slot 49
  HRESULT bSetRealtime(uint8_t mode) override;                                                    // slot 50
  HRESULT bSetSequencerNumber(uint8_t n) override;                                                // slot 69
  HRESULT bGetHwEvent(uint16_t type) override;                                                    // slot 74
  HRESULT bSetHwEvent(uint16_t type, uint8_t on) override;                                        // slot 75
  HRESULT bSetTestPattern(uint8_t pattern) override;                                              // slot 76

  // ---- Own slots ----
  virtual uint8_t ReadRequestCode();   // slot 191
  virtual uint8_t WriteRequestCode();  // slot 192
};

// Number of CCmos's virtual slots (CUsb's 191 plus 191 and 192).
inline constexpr int CCMOS_SLOT_COUNT = 193;

}  // namespace bcam
