// The device controls that every USB camera answers the same way whatever
// its sensor family: the window writer that reaches the model's sensor
// window (slot 2 -> slot 183), ISP switches, pause, flush, real-time, LED,
// reset.
#include <cmath>

#include "foundation/log.h"
#include "foundation/model_flags.h"
#include "port/clock.h"
#include "usb/cusb.h"
#include "usb/usb_request.h"

namespace bcam {

namespace {

// Both branches return string literals, so the pointer stays valid for the whole run and can go
// straight into a log call.
const char* TrueFalse(bool b) { return b ? "true" : "false"; }

// Logs the refused slot under its own name and answers a negative code; nothing is sent to the
// device.
HRESULT NotOnThisDevice(const char* name) {
  BCAM_LOG_DEBUG(name, "notimpl");
  return BRISOMATCAM_E_NOTIMPL;
}

}  // namespace

// With C2630() set, a region whose size matches width and height is not sent again, even if its
// position moved. The pending flag drops in both cases, so a skipped write counts as handled.
void CUsb::ApplyRoi(uint32_t width, uint32_t height) {
  const CamRect r = roiDevice;
  if (!C2630() || width != uint32_t(r.right - r.left) || height != uint32_t(r.bottom - r.top)) bWriteRoi(r);
  roiPending = 0;
}

// Level range is switched off while the window moves and back on afterwards. The event is raised
// last, so a sink reacts after the window was written. The answer is success even when the sensor
// write fails.
HRESULT CUsb::bWriteRoi(const CamRect& r) {
  BCAM_LOG_DEBUG("bWriteRoi", "%d, %d, %d, %d", r.left, r.top, r.right, r.bottom);
  const bool levelRange = (modelFlags & MODEL_FLAG_LEVELRANGE_HARDWARE) != 0;
  if (levelRange) bEnableLevelRange(0);
  ApplySensorRoi(r);  // the model's sensor window; its result is not used
  if (levelRange) bEnableLevelRange(1);
  bEvtCallback();
  return BRISOMATCAM_S_OK;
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
  // The LED index fills the high byte and the state the low byte: index 2, state 1 gives 0x0201. A
  // state above 255 would carry into the index.
  return VenReq(UsbRequest{USB_OUT, USBREQ_LED, period, uint16_t(index * 256 + state)}, nullptr, 0, nullptr, true);
}

HRESULT CUsb::bST4Guide(uint8_t direction, uint32_t ms) {
  // Requests past 0x85 are not guide pulses; a duration must fit the value.
  if (direction > 3 || ms / 30 > 0xFFFF) {
    BCAM_LOG_ERROR("bST4Guide", "bad arg, %u, %u", unsigned(direction), ms);
    return BRISOMATCAM_E_INVALIDARG;
  }
  // The duration travels as whole 30 ms units plus a remainder: direction 2 for 1000 ms sends
  // request 0x84 with 33 and 10.
  return VenReq(UsbRequest{USB_OUT, uint8_t(0x82 + direction), uint16_t(ms / 30), uint16_t(ms % 30)}, nullptr, 0,
                nullptr, true);
}

// A failed read answers 0, the same as no running pulse, so callers cannot tell the two apart
// here.
HRESULT CUsb::bST4GuideState() {
  uint8_t state = 0;
  if (VenReq(UsbRequest{USB_IN, 0x81, 0, 0}, &state, 1, nullptr, false) < 0) return 0;
  return state != 0 ? 1 : 0;
}

HRESULT CUsb::bIspSetWB(const int32_t* gains) {
  // Register and value alternate, one pair per gain. Only the low 16 bits of a gain are sent.
  const uint16_t list[6] = {0xD400, uint16_t(gains[0]), 0xD600, uint16_t(gains[1]), 0xD800, uint16_t(gains[2])};
  return WriteCmdList(list, 6);
}

HRESULT CUsb::bIspSetBB(const uint16_t* offsets) {
  BCAM_LOG_DEBUG("bIspSetBB", "%hu, %hu, %hu", offsets[0], offsets[1], offsets[2]);
  return BRISOMATCAM_E_NOTIMPL;
}

HRESULT CUsb::bIspSetMatrix(const double* m) {
  if (LogDebugOn()) LogPrintf("%s", "bIspSetMatrix");
  uint16_t list[18];
  for (int i = 0; i < 9; ++i) {
    list[2 * i] = uint16_t(0x6000 + 0x200 * i);
    // Scales by 1023, cuts toward zero and keeps the two's complement bits: 1.0 becomes 0x03FF,
    // -0.5 becomes -511, sent as 0xFE01. Coefficients must stay within about 32 either way to fit
    // 16 bits.
    list[2 * i + 1] = uint16_t(int16_t(std::trunc(m[i] * 1023.0)));
  }
  return WriteCmdList(list, 18);
}

HRESULT CUsb::bIspSetAWBRect(uint16_t, uint16_t, uint16_t, uint16_t) { return NotOnThisDevice("bIspSetAWBRect"); }
HRESULT CUsb::bIspSetAERect(uint16_t, uint16_t, uint16_t, uint16_t) { return NotOnThisDevice("bIspSetAERect"); }

HRESULT CUsb::bIspSetABBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) {
  BCAM_LOG_DEBUG("bIspSetABBRect", "%hu, %hu, %hu, %hu", left, width, top, height);
  return BRISOMATCAM_E_NOTIMPL;
}

HRESULT CUsb::bIspSetGamma(const void*, uint8_t) { return NotOnThisDevice("bIspSetGamma"); }

HRESULT CUsb::bPause(uint8_t pause) {
  // Without the new protocol nothing is sent, and the non-negative answer says not applied rather
  // than failed.
  if (!IsNewProtocol()) return BRISOMATCAM_S_FALSE;
  BCAM_LOG_DEBUG("bPause", "%d", int(pause));
  return VenReq(UsbRequest{USB_OUT, USBREQ_PAUSE, pause, pause}, nullptr, 0, nullptr, true);
}

// Stops the stream, resets it and lets it run again, with a wait after each step. A failing step
// ends the sequence at once and its code goes to the caller.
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

HRESULT CUsb::bSetSequencerNumber(uint8_t) { return NotOnThisDevice("bSetSequencerNumber"); }
// The refusal is negative, which this slot's contract reads as an error and not as a disabled
// event.
HRESULT CUsb::bGetHwEvent(uint16_t) { return NotOnThisDevice("bGetHwEvent"); }
HRESULT CUsb::bSetHwEvent(uint16_t, uint8_t) { return NotOnThisDevice("bSetHwEvent"); }
HRESULT CUsb::bSetTestPattern(uint8_t) { return NotOnThisDevice("bSetTestPattern"); }

}  // namespace bcam
