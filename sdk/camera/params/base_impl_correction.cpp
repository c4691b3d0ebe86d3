// The calibration and correction-file slots of the camera object, forwarded
// to the parameter layer (pl_base_correction.cpp).
#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera/params/param_convention.h"

namespace bcam {

namespace {

// A capture needs a running camera with a pipeline.
HRESULT Once(const char* name, PlBase& layer, bool running, uint8_t kind) {
  const HRESULT hr = ParamCheck(name).State(running).Object(layer.HasActivePipeline()).Result();
  return hr < 0 ? hr : layer.OnceCorrection(kind);
}

}  // namespace

HRESULT BRISOMATCAM_CALL BaseImpl::FfcOnce() { return Once("FfcOnce", *layer_, running.load() != 0, 0); }    // 106
HRESULT BRISOMATCAM_CALL BaseImpl::DfcOnce() { return Once("DfcOnce", *layer_, running.load() != 0, 1); }    // 110
HRESULT BRISOMATCAM_CALL BaseImpl::FpncOnce() { return Once("FpncOnce", *layer_, running.load() != 0, 2); }  // 148
HRESULT BRISOMATCAM_CALL BaseImpl::DfcExport(const BrisomatcamChar* path) {                                  // 123
  return layer_->CorrectionExport(1, path);
}
HRESULT BRISOMATCAM_CALL BaseImpl::DfcImport(const BrisomatcamChar* path) {  // 124
  return layer_->CorrectionImport(1, path);
}
HRESULT BRISOMATCAM_CALL BaseImpl::FfcExport(const BrisomatcamChar* path) {  // 125
  return layer_->CorrectionExport(0, path);
}
HRESULT BRISOMATCAM_CALL BaseImpl::FfcImport(const BrisomatcamChar* path) {  // 126
  return layer_->CorrectionImport(0, path);
}
HRESULT BRISOMATCAM_CALL BaseImpl::FpncExport(const BrisomatcamChar* path) {  // 151
  return layer_->CorrectionExport(2, path);
}
HRESULT BRISOMATCAM_CALL BaseImpl::FpncImport(const BrisomatcamChar* path) {  // 152
  return layer_->CorrectionImport(2, path);
}

}  // namespace bcam
