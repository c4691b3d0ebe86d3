// Per-camera exports of the size family: the plain forwarders of the table
// and the rows with their own checks.
#include "capi/exports/table.h"

extern "C" {

BCAM_EXPORTS_SIZE(BCAM_DEFINE_LOGGED, BCAM_DEFINE_QUIET)

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_get_RawFormat(HVaskcam h, unsigned* fourcc, unsigned* bitdepth) {
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  if (!fourcc && !bitdepth) return BRISOMATCAM_E_INVALIDARG;
  return bcam::CamOf(h)->get_RawFormat(fourcc, bitdepth);
}

// Kept for old hosts: the processing mode is fixed.
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_put_ProcessMode(HVaskcam, unsigned) { return BRISOMATCAM_S_OK; }

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_get_ProcessMode(HVaskcam, unsigned* mode) {
  if (mode) *mode = 0;
  return BRISOMATCAM_S_OK;
}

BRISOMATCAM_API const VaskcamModelV2* BRISOMATCAM_CALL Brisomatcam_query_Model(HVaskcam h) {
  if (!h) return nullptr;
  return bcam::CamOf(h)->query_Model();
}

}  // extern "C"
