#include "usb/sensors/ccmos.h"

#include "foundation/models/flags.h"

namespace bcam {

CCmos::CCmos(uint8_t* resolutionIndex, uint8_t endpoint, const VaskcamModelV2* model, Implcfg* cfg,
             const BrisomatcamChar* path, uint32_t bufferCount, bool c2630)
    : CUsb(resolutionIndex, endpoint, model, cfg, path, bufferCount, c2630) {}

CCmos::~CCmos() = default;

uint8_t CCmos::ReadRequestCode() { return kReadRequestCode; }
uint8_t CCmos::WriteRequestCode() { return kWriteRequestCode; }

HRESULT CCmos::WriteCmd(uint16_t reg, uint16_t value) {
  const uint16_t key = SessionKey();
  return VenWrite(WriteRequestCode(), uint16_t(reg ^ key), uint16_t(value ^ key));
}

HRESULT CCmos::ReadSensor(uint16_t reg, uint8_t reply[3]) {
  uint8_t answer[3] = {};
  const HRESULT hr = VenReq(UsbRequest{USB_IN, ReadRequestCode(), 0, reg}, answer, 3, nullptr, true);
  if (hr < 0) return hr;
  for (int i = 0; i < 3; ++i) reply[i] = answer[i];
  return BRISOMATCAM_S_OK;
}

CamRect* CCmos::bAdjustRoi(CamRect* out, const CamRect* requested) {
  if ((modelFlags & MODEL_FLAG_ROI_HARDWARE) == 0 || requested == nullptr) {
    *out = CamRect{};
    return out;
  }
  out->left = requested->left & ~1;
  out->top = requested->top & ~1;
  out->right = (requested->right + 1) & ~1;
  out->bottom = (requested->bottom + 1) & ~1;
  return out;
}

}  // namespace bcam
