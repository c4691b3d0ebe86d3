// A USB device object without a camera around it: the name and serial
// readers and the guide port build one on a device path and use only its
// device access (handle, vendor requests, storage). The sensor, ISP and
// stream controls a camera model gives answer E_NOTIMPL here.
#pragma once

#include "usb/device/cam_unsupported.h"
#include "usb/device/cusb.h"

namespace bcam {

class UsbTemporaryDevice final : public CUsb {
 public:
  explicit UsbTemporaryDevice(const BrisomatcamChar* path) : CUsb(&resolution_, path) {}

  CamRect* bAdjustRoi(CamRect* out, const CamRect*) override { return out; }
  // Controls of a camera model: none here.
  BCAM_CAM_MODEL_CONTROLS_NOTIMPL

 private:
  uint8_t resolution_ = 0;
};

}  // namespace bcam
