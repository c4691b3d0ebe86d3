// The calibration and correction-file slots of the camera object, forwarded
// to the parameter layer (pl_base_correction.cpp), and the reload of the
// defect tables.
#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera/options/restart.h"
#include "camera/object/param_convention.h"
#include "foundation/log/log.h"
#include "usb/device/cam.h"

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

// A camera that repairs defects itself resets its own table; otherwise the
// tables are read again from the camera, a running camera stopped around it.
HRESULT BRISOMATCAM_CALL BaseImpl::reset_Defect() {  // 173
  if (LogDebugOn()) LogPrintf("%s", "reset_Defect");
  if ((device_->GetCaps() & CAM_CAP_DEVICE_DEFECT) != 0) return device_->bResetDefect();
  HRESULT loaded = BRISOMATCAM_E_FAIL;
  const HRESULT hr = RestartAround(*this, "reset_Defect", nullptr, [&] {
    layer_->DefectClear();
    ResetModelDefect();
    layer_->InitDefect();
    loaded = layer_->defectLoaded ? BRISOMATCAM_S_OK : BRISOMATCAM_E_FAIL;
  });
  return hr < 0 ? hr : loaded;
}

}  // namespace bcam
