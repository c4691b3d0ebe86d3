// Per-camera exports of the exposure family: the plain forwarders of the table
// and the rows with their own checks.
#include "capi/exports/table.h"

extern "C" {

BCAM_EXPORTS_EXPOSURE(BCAM_DEFINE_LOGGED, BCAM_DEFINE_QUIET)

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_put_AutoExpoEnable(HVaskcam h, int mode) {
  BCAM_API_LOG("Api_put_AutoExpoEnable", "%p, %d", h, (mode));
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  if (mode > 2) return BRISOMATCAM_E_INVALIDARG;  // modes 0, 1, 2
  return bcam::CamOf(h)->put_AutoExpoEnable(mode);
}

}  // extern "C"
