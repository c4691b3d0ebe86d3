// The device controls that every USB camera answers the same way whatever
// its sensor family: the window writers that reach the model's sensor
// window (slot 2 -> slot 183, slot 1 -> slot 182), ISP switches, pause, flush, real-time, LED,
// reset.
#include <cmath>

#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "port/clock.h"
#include "usb/device/cusb.h"
#include "usb/device/level_range_modes.h"
#include "usb/transport/request.h"

namespace bcam {

namespace {

const char* TrueFalse(bool b) { return b ? "true" : "false"; }

// The steps around the model's sensor window write: a hardware level range
// is switched off before it and re-sent and switched on after it; the event
// goes out whatever the sensor answered.
template <class Write>
HRESULT WriteSensorRegion(CUsb& usb, const char* name, Write&& write) {
  const bool levelRange = (usb.modelFlags & MODEL_FLAG_LEVELRANGE_HARDWARE) != 0;
  if (levelRange) usb.bEnableLevelRange(0);
  const HRESULT hr = write();  // the model's sensor window; its result is not used
  if (hr < 0) BCAM_LOG_ERROR(name, "sensor = 0x%08x", unsigned(hr));
  if (levelRange) {
    usb.bWriteLevelRange(kLevelRangeResend, CamRect{}, nullptr, nullptr);
    usb.bEnableLevelRange(1);
  }
  usb.bEvtCallback();
  return BRISOMATCAM_S_OK;
}

}  // namespace

void CUsb::ApplyRoi(uint32_t width, uint32_t height) {
  const CamRect r = roiDevice;
  if (!C2630() || width != uint32_t(r.right - r.left) || height != uint32_t(r.bottom - r.top)) bWriteRoi(r);
  roiPending = 0;
}

HRESULT CUsb::bWriteRoi(const CamRect& r) {
  BCAM_LOG_DEBUG("bWriteRoi", "%d, %d, %d, %d", r.left, r.top, r.right, r.bottom);
  return WriteSensorRegion(*this, "bWriteRoi", [&] { return ApplySensorRoi(r); });
}

HRESULT CUsb::bWriteRoiN(const CamRect* list, uint32_t count, const CamRect* combined) {
  if (list == nullptr || combined == nullptr) {
    BCAM_LOG_ERROR("bWriteRoi", "null");
    return BRISOMATCAM_E_POINTER;
  }
  BCAM_LOG_DEBUG("bWriteRoi", "real = [%d, %d, %d, %d]", combined->left, combined->top, combined->right,
                 combined->bottom);
  for (uint32_t i = 0; i < count; ++i)
    BCAM_LOG_DEBUG("bWriteRoi", "%u = [%d, %d, %d, %d]", i, list[i].left, list[i].top, list[i].right, list[i].bottom);
  return WriteSensorRegion(*this, "bWriteRoi", [&] { return ApplySensorRoiN(list, count); });
}

void CUsb::SetFrameSize(uint32_t width, uint32_t height) {
  BCAM_LOG_DEBUG("SetFrameSize", "%u x %u", width, height);
  frameWidth_.store(width, std::memory_order_relaxed);
  frameHeight_.store(height, std::memory_order_relaxed);
}

HRESULT CUsb::bDeviceReset(uint32_t, uint32_t, uint32_t) {
  return VenReq(UsbRequest{USB_OUT, USBREQ_DEVICE_RESET, 0, 0}, nullptr, 0, nullptr, true);
}

HRESULT CUsb::bIspEn(uint8_t on) {
  BCAM_LOG_DEBUG("bIspEn", "%s", TrueFalse(on != 0));
  return WriteCmd(0xF2, 0x00, on);
}

HRESULT CUsb::IspEnWB() {
  BCAM_LOG_DEBUG("IspEnWB", "%s", "true");
  return WriteCmd(0xFC, 0x00, 1);
}

HRESULT CUsb::IspEnMatrix() {
  BCAM_LOG_DEBUG("IspEnMatrix", "%s", "true");
  return WriteCmd(0xF8, 0x00, 1);
}

HRESULT CUsb::bSetLed(uint16_t index, uint16_t state, uint16_t period) {
  return VenReq(UsbRequest{USB_OUT, USBREQ_LED, period, uint16_t(index * 256 + state)}, nullptr, 0, nullptr, true);
}

HRESULT CUsb::bIspSetWB(const int32_t* gains) {
  const uint16_t list[6] = {0xD400, uint16_t(gains[0]), 0xD600, uint16_t(gains[1]), 0xD800, uint16_t(gains[2])};
  return WriteCmdList(list, 6);
}

HRESULT CUsb::bIspSetBB(const uint16_t* offsets) {
  BCAM_LOG_DEBUG("bIspSetBB", "%hu, %hu, %hu", offsets[0], offsets[1], offsets[2]);
  return BRISOMATCAM_E_NOTIMPL;
}

HRESULT CUsb::bIspSetMatrix(const double* m) {
  // Each element x 1023, truncated toward zero; a product outside the 16-bit
  // field (or not a number) is held at the field's nearest end.
  int16_t v[9];
  for (int i = 0; i < 9; ++i) {
    const double x = std::trunc(m[i] * 1023.0);
    v[i] = x >= 32767.0 ? int16_t(32767) : x <= -32768.0 ? int16_t(-32768) : x == x ? int16_t(x) : int16_t(0);
  }
  if (LogDetailOn()) {
    LogPrintf("%s: %f, %f, %f, %f, %f, %f, %f, %f, %f", "bIspSetMatrix", m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7],
              m[8]);
    LogPrintf("%s: %hd, %hd, %hd, %hd, %hd, %hd, %hd, %hd, %hd", "bIspSetMatrix", v[0], v[1], v[2], v[3], v[4], v[5],
              v[6], v[7], v[8]);
  } else if (LogDebugOn()) {
    LogPrintf("%s", "bIspSetMatrix");
  }
  uint16_t list[18];
  for (int i = 0; i < 9; ++i) {
    list[2 * i] = uint16_t(0x6000 + 0x200 * i);
    list[2 * i + 1] = uint16_t(v[i]);
  }
  return WriteCmdList(list, 18);
}

HRESULT CUsb::bIspSetABBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) {
  BCAM_LOG_DEBUG("bIspSetABBRect", "%hu, %hu, %hu, %hu", left, width, top, height);
  return BRISOMATCAM_E_NOTIMPL;
}

HRESULT CUsb::bPause(uint8_t pause) {
  if (!IsNewProtocol()) return BRISOMATCAM_S_FALSE;
  BCAM_LOG_DEBUG("bPause", "%d", int(pause));
  return VenReq(UsbRequest{USB_OUT, USBREQ_PAUSE, pause, pause}, nullptr, 0, nullptr, true);
}

HRESULT CUsb::bFlush() {
  if (LogDebugOn()) LogPrintf("%s", "bFlush");
  HRESULT hr = WriteCmd(USBCMD_STREAM_STOP, 0x00, 1);
  if (hr < 0) return hr;
  port::SleepMs(1);
  hr = StreamReset();
  if (hr < 0) return hr;
  port::SleepMs(30);
  hr = WriteCmd(USBCMD_STREAM_STOP, 0x00, 0);
  if (hr < 0) return hr;
  port::SleepMs(1);
  return BRISOMATCAM_S_OK;
}

HRESULT CUsb::bSetRealtime(uint8_t mode) { return WriteCmd(0xB0, 0x00, mode); }

}  // namespace bcam
