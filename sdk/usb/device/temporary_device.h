// A USB device object without a camera around it: the name and serial
// readers and the guide port build one on a device path and use only its
// device access (handle, vendor requests, storage). The sensor, ISP and
// stream controls a camera model gives answer E_NOTIMPL here.
#pragma once

#include "usb/device/cusb.h"

namespace bcam {

class UsbTemporaryDevice final : public CUsb {
 public:
  explicit UsbTemporaryDevice(const BrisomatcamChar* path) : CUsb(&resolution_, path) {}

  CamRect* bAdjustRoi(CamRect* out, const CamRect*) override { return out; }
  // clang-format off
  // Controls of a camera model: none here.
  HRESULT bDeviceReset(uint32_t, uint32_t, uint32_t) override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT bIspEn(uint8_t) override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT bSetLed(uint16_t, uint16_t, uint16_t) override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT bIspSetWB(const int32_t*) override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT bIspSetBB(const uint16_t*) override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT bIspSetMatrix(const double*) override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT bIspSetAWBRect(uint16_t, uint16_t, uint16_t, uint16_t) override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT bIspSetAERect(uint16_t, uint16_t, uint16_t, uint16_t) override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT bIspSetABBRect(uint16_t, uint16_t, uint16_t, uint16_t) override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT bIspSetGamma(const void*, uint8_t) override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT bPause(uint8_t) override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT bFlush() override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT bSetRealtime(uint8_t) override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT bSetSequencerNumber(uint8_t) override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT bGetHwEvent(uint16_t) override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT bSetHwEvent(uint16_t, uint8_t, uint32_t) override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT bSetTestPattern(uint8_t) override { return BRISOMATCAM_E_NOTIMPL; }
  // clang-format on

 private:
  uint8_t resolution_ = 0;
};

}  // namespace bcam
