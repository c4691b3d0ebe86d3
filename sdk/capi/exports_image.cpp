// Per-camera exports of the image family: the plain forwarders of the table
// and the rows with their own checks.
#include "capi/exports_table.h"

extern "C" {

BCAM_EXPORTS_IMAGE(BCAM_DEFINE_LOGGED, BCAM_DEFINE_QUIET)

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_put_Demosaic(HVaskcam h, BrisomatcamDemosaicCallback callback,
                                                                  void* ctx) {
  BCAM_API_LOG("Api_put_Demosaic", "%p, %p, %p", h, (callback, ctx));
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  bcam::CamOf(h)->put_Demosaic(callback, ctx);
  return BRISOMATCAM_S_OK;
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_put_Process(HVaskcam h, BrisomatcamProcessCallback callback,
                                                                 void* ctx) {
  BCAM_API_LOG("Api_put_Process", "%p, %p, %p", h, (callback, ctx));
  if (!h) return BRISOMATCAM_E_INVALIDARG;
  bcam::CamOf(h)->put_Process(callback, ctx);
  return BRISOMATCAM_S_OK;
}

}  // extern "C"
