#include "usb/ccmos.h"

#include <cmath>

#include "foundation/log.h"
#include "foundation/model_flags.h"
#include "port/clock.h"

namespace bcam {

namespace {

const char* TrueFalse(bool b) { return b ? "true" : "false"; }

HRESULT NotOnThisDevice(const char* name) {
  BCAM_LOG_DEBUG(name, "notimpl");
  return BRISOMATCAM_E_NOTIMPL;
}

}  // namespace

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

void CCmos::ApplyRoi(uint32_t width, uint32_t height) {
  const CamRect r = roiDevice;
  if (!C2630() || width != uint32_t(r.right - r.left) || height != uint32_t(r.bottom - r.top)) bWriteRoi(r);
  roiPending = 0;
}

HRESULT CCmos::bWriteRoi(const CamRect& r) {
  BCAM_LOG_DEBUG("bWriteRoi", "%d, %d, %d, %d", r.left, r.top, r.right, r.bottom);
  const bool levelRange = (modelFlags & MODEL_FLAG_LEVELRANGE_HARDWARE) != 0;
  if (levelRange) bEnableLevelRange(0);
  ApplySensorRoi(r);  // the model's sensor window; its result is not used
  if (levelRange) bEnableLevelRange(1);
  bEvtCallback();
  return BRISOMATCAM_S_OK;
}

HRESULT CCmos::bDeviceReset(uint32_t, uint32_t, uint32_t) {
  return VenReq(UsbRequest{USB_OUT, USBREQ_DEVICE_RESET, 0, 0}, nullptr, 0, nullptr, true);
}

HRESULT CCmos::bIspEn(uint8_t on) {
  BCAM_LOG_DEBUG("bIspEn", "%s", TrueFalse(on != 0));
  return CUsb::WriteCmd(0xF2, 0x00, on);
}

HRESULT CCmos::IspEnWB() {
  BCAM_LOG_DEBUG("IspEnWB", "%s", "true");
  return CUsb::WriteCmd(0xFC, 0x00, 1);
}

HRESULT CCmos::IspEnMatrix() {
  BCAM_LOG_DEBUG("IspEnMatrix", "%s", "true");
  return CUsb::WriteCmd(0xF8, 0x00, 1);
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

HRESULT CCmos::bSetLed(uint16_t index, uint16_t state, uint16_t period) {
  return VenReq(UsbRequest{USB_OUT, USBREQ_LED, period, uint16_t(index * 256 + state)}, nullptr, 0, nullptr, true);
}

HRESULT CCmos::bIspSetWB(const int32_t* gains) {
  const uint16_t list[6] = {0xD400, uint16_t(gains[0]), 0xD600, uint16_t(gains[1]), 0xD800, uint16_t(gains[2])};
  return WriteCmdList(list, 6);
}

HRESULT CCmos::bIspSetBB(const uint16_t* offsets) {
  BCAM_LOG_DEBUG("bIspSetBB", "%hu, %hu, %hu", offsets[0], offsets[1], offsets[2]);
  return BRISOMATCAM_E_NOTIMPL;
}

HRESULT CCmos::bIspSetMatrix(const double* m) {
  if (LogDebugOn()) LogPrintf("%s", "bIspSetMatrix");
  uint16_t list[18];
  for (int i = 0; i < 9; ++i) {
    list[2 * i] = uint16_t(0x6000 + 0x200 * i);
    list[2 * i + 1] = uint16_t(int16_t(std::trunc(m[i] * 1023.0)));
  }
  return WriteCmdList(list, 18);
}

HRESULT CCmos::bIspSetAWBRect(uint16_t, uint16_t, uint16_t, uint16_t) { return NotOnThisDevice("bIspSetAWBRect"); }
HRESULT CCmos::bIspSetAERect(uint16_t, uint16_t, uint16_t, uint16_t) { return NotOnThisDevice("bIspSetAERect"); }

HRESULT CCmos::bIspSetABBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) {
  BCAM_LOG_DEBUG("bIspSetABBRect", "%hu, %hu, %hu, %hu", left, width, top, height);
  return BRISOMATCAM_E_NOTIMPL;
}

HRESULT CCmos::bIspSetGamma(const void*, uint8_t) { return NotOnThisDevice("bIspSetGamma"); }

HRESULT CCmos::bPause(uint8_t pause) {
  if (!IsNewProtocol()) return BRISOMATCAM_S_FALSE;
  BCAM_LOG_DEBUG("bPause", "%d", int(pause));
  return VenReq(UsbRequest{USB_OUT, USBREQ_PAUSE, pause, pause}, nullptr, 0, nullptr, true);
}

HRESULT CCmos::bFlush() {
  if (LogDebugOn()) LogPrintf("%s", "bFlush");
  HRESULT hr = CUsb::WriteCmd(USBCMD_STREAM_STOP, 0x00, 1);
  if (hr < 0) return hr;
  port::SleepMs(1);
  hr = StreamReset();
  if (hr < 0) return hr;
  port::SleepMs(30);
  hr = CUsb::WriteCmd(USBCMD_STREAM_STOP, 0x00, 0);
  if (hr < 0) return hr;
  port::SleepMs(1);
  return BRISOMATCAM_S_OK;
}

HRESULT CCmos::bSetRealtime(uint8_t mode) { return CUsb::WriteCmd(0xB0, 0x00, mode); }

HRESULT CCmos::bSetSequencerNumber(uint8_t) { return NotOnThisDevice("bSetSequencerNumber"); }
HRESULT CCmos::bGetHwEvent(uint16_t) { return NotOnThisDevice("bGetHwEvent"); }
HRESULT CCmos::bSetHwEvent(uint16_t, uint8_t) { return NotOnThisDevice("bSetHwEvent"); }
HRESULT CCmos::bSetTestPattern(uint8_t) { return NotOnThisDevice("bSetTestPattern"); }

}  // namespace bcam
