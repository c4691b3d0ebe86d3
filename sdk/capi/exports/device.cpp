// Per-camera exports of the device family: the plain forwarders of the table
// and the rows with their own checks.
#include "capi/exports/table.h"

extern "C" {

BCAM_EXPORTS_DEVICE(BCAM_DEFINE_LOGGED, BCAM_DEFINE_QUIET)

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_put_LEDState(HVaskcam h, unsigned short led, unsigned short state,
                                                                  unsigned short period) {
  BCAM_API_LOG("Api_put_LEDState", "%p, %hu, %hu, %hu", h, (led, state, period));
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  if (state == 2 && period < 500) period = 500;  // flashing: at least 500 ms
  return bcam::CamOf(h)->put_LEDState(led, state, period);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_rwc_Flash(HVaskcam h, unsigned action, unsigned address,
                                                               unsigned length, void* buffer) {
  BCAM_API_LOG("Api_rwc_Flash", "%p, 0x%08x, 0x%08x, %u, %p", h, (action, address, length, buffer));
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  const unsigned area = action >> 24;  // only the user areas 0 and 2
  if (area != 0 && area != 2) return BRISOMATCAM_E_INVALIDARG;
  return bcam::CamOf(h)->rwc_Flash(action, address, length, buffer);
}

// Maintenance form: any area.
BCAM_DEFINE_LOGGED(DllRwcFlash, rwc_Flash, "DllRwcFlash", "%p, 0x%08x, 0x%08x, %u, %p",
                   (HVaskcam h, unsigned action, unsigned address, unsigned length, void* buffer),
                   (action, address, length, buffer))

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_AAF(HVaskcam h, int action, int value, void* out) {
  if ((action & 1) && bcam::LogDebugOn())
    bcam::LogApiArgs("Api_AAF", "%p, %d, %d", static_cast<void*>(h), action, value);
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  return bcam::CamOf(h)->AAF(action, value, out);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_put_SelfTrigger(HVaskcam h, const VaskcamSelfTrigger* settings) {
  BCAM_API_LOG("Api_put_SelfTrigger", "%p", h, ());
  if (!h || !settings) return BRISOMATCAM_E_INVALIDARG;
  return bcam::CamOf(h)->put_SelfTrigger(settings);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_get_SelfTrigger(HVaskcam h, VaskcamSelfTrigger* settings) {
  if (!h || !settings) return BRISOMATCAM_E_INVALIDARG;
  return bcam::CamOf(h)->get_SelfTrigger(settings);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllPullImagePtr(HVaskcam h, void* data, int bits, void* info) {
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  bcam::CamOf(h)->DllPullImagePtr(data, bits, info);
  return BRISOMATCAM_S_OK;
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllPutImagePtr(HVaskcam h, const void* data, int bits, const void* info) {
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  bcam::CamOf(h)->DllPutImagePtr(data, bits, info);
  return BRISOMATCAM_S_OK;
}

}  // extern "C"
