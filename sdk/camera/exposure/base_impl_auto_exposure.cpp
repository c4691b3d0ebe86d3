// Auto-exposure methods of the camera object (mode, target, time and gain
// limits) and the three reference rectangles the automatic functions
// measure. The checks and the values are the parameter layer's; these
// methods add the capability tests and the frame-memory decision.
#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

// Carries the public auto-exposure calls over to the parameter layer and hands its result codes
// back, including S_FALSE for an unchanged target or rectangle. Mode and target are read from the
// active pipeline; the time and gain limits come from the layer's own fields and can be read
// without one. Rectangles are converted between the public and the internal type and picked by the
// index below, whose numbers must match the order the layer uses.
enum : int { kAeRect = 0, kAwbRect = 1, kAbbRect = 2 };

CamRect ToCam(const BrisomatcamRect& r) { return CamRect{r.left, r.top, r.right, r.bottom}; }

// One stored rectangle into the caller's record.
HRESULT ReadRect(const PlBase& layer, int which, BrisomatcamRect* out) {
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  CamRect r;
  const HRESULT hr = layer.GetAuxRect(which, &r);
  // Written on success alone, so the caller's record keeps its content when the layer has no
  // active pipeline.
  if (hr >= 0) *out = BrisomatcamRect{r.left, r.top, r.right, r.bottom};
  return hr;
}

}  // namespace

HRESULT BRISOMATCAM_CALL BaseImpl::get_AutoExpoEnable(int* mode) {  // 10
  if (mode == nullptr) return BRISOMATCAM_E_POINTER;
  int32_t m = 0;
  if (!layer_->PipelineAutoExpo(&m, nullptr, nullptr)) return BRISOMATCAM_E_UNEXPECTED;
  *mode = m;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_AutoExpoEnable(int mode) {  // 11
  // The mode goes in first because the frame-memory decision below depends on it; that step does
  // not alter the result kept here.
  const HRESULT hr = layer_->SetAutoExpoEnable(mode);
  // Auto exposure decides whether the frame memory may hold frames back
  // (a device that is not ready yet gets it at the start).
  if (layer_->ddrDepth == 0 && layer_->deviceReady) SetDdrRealtime();
  return hr;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_AutoExpoTarget(unsigned short* target) {  // 12
  if (target == nullptr) return BRISOMATCAM_E_POINTER;
  uint8_t t = 0;
  if (!layer_->PipelineAutoExpo(nullptr, &t, nullptr)) return BRISOMATCAM_E_FAIL;
  *target = t;
  return BRISOMATCAM_S_OK;
}

// A target of 376 arrives as 120 (376 - 256) and passes the layer's check of 16 to 220.
HRESULT BRISOMATCAM_CALL BaseImpl::put_AutoExpoTarget(unsigned short target) {  // 13
  return layer_->SetAutoExpoTarget(static_cast<uint8_t>(target));               // only the low byte counts
}

// slot 141
HRESULT BRISOMATCAM_CALL BaseImpl::put_AutoExpoRange(unsigned maxTime, unsigned minTime, unsigned short maxGain,
                                                     unsigned short minGain) {
  return layer_->SetAutoExpoRange(maxTime, minTime, maxGain, minGain);
}

// slot 142
HRESULT BRISOMATCAM_CALL BaseImpl::get_AutoExpoRange(unsigned* maxTime, unsigned* minTime, unsigned short* maxGain,
                                                     unsigned short* minGain) {
  // These are the limits as the layer accepted them, not as the controller uses them: with a
  // longest pipeline exposure of 200000, an accepted 350000 still reads 350000 here.
  if (maxTime != nullptr) *maxTime = layer_->aeMaxTime;
  if (minTime != nullptr) *minTime = layer_->aeMinTime;
  // Without gain support both gain outputs stay untouched and the result is still S_OK.
  if (layer_->GainSupported()) {
    if (maxGain != nullptr) *maxGain = layer_->aeMaxGain;
    if (minGain != nullptr) *minGain = layer_->aeMinGain;
  }
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_MaxAutoExpoTimeAGain(unsigned time, unsigned short gain) {  // 73
  // Unlike put_AutoExpoRange, this path also writes the maxima to the settings store.
  return layer_->SetMaxAutoExpoTimeGain(time, gain);
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_MaxAutoExpoTimeAGain(unsigned* time, unsigned short* gain) {  // 130
  return get_AutoExpoRange(time, nullptr, gain, nullptr);
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_MinAutoExpoTimeAGain(unsigned time, unsigned short gain) {  // 131
  return layer_->SetMinAutoExpoTimeGain(time, gain);
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_MinAutoExpoTimeAGain(unsigned* time, unsigned short* gain) {  // 132
  return get_AutoExpoRange(nullptr, time, nullptr, gain);
}

// ---- Reference rectangles ----

HRESULT BRISOMATCAM_CALL BaseImpl::put_AuxRect(const BrisomatcamRect* rect) {  // 15
  if (rect == nullptr) return BRISOMATCAM_E_POINTER;
  return layer_->SetAuxRect(ToCam(*rect));
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_AuxRect(BrisomatcamRect* rect) {  // 16
  // One rectangle stands for all three, which holds after put_AuxRect until one of them is set on
  // its own.
  return ReadRect(*layer_, kAwbRect, rect);
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_AWBAuxRect(const BrisomatcamRect* rect) {  // 68
  // Tested before the pointer, so a mono model answers E_NOTIMPL even for a null rectangle.
  if (model_->flag & MODEL_FLAG_MONO) return BRISOMATCAM_E_NOTIMPL;
  if (rect == nullptr) return BRISOMATCAM_E_POINTER;
  return layer_->SetOneAuxRect(kAwbRect, ToCam(*rect));
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_AWBAuxRect(BrisomatcamRect* rect) {  // 69
  if (model_->flag & MODEL_FLAG_MONO) return BRISOMATCAM_E_NOTIMPL;
  return ReadRect(*layer_, kAwbRect, rect);
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_AEAuxRect(const BrisomatcamRect* rect) {  // 70
  if (rect == nullptr) return BRISOMATCAM_E_POINTER;
  return layer_->SetOneAuxRect(kAeRect, ToCam(*rect));
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_AEAuxRect(BrisomatcamRect* rect) {  // 71
  return ReadRect(*layer_, kAeRect, rect);
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_ABBAuxRect(const BrisomatcamRect* rect) {  // 102
  if (rect == nullptr) return BRISOMATCAM_E_POINTER;
  return layer_->SetOneAuxRect(kAbbRect, ToCam(*rect));
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_ABBAuxRect(BrisomatcamRect* rect) {  // 103
  return ReadRect(*layer_, kAbbRect, rect);
}

}  // namespace bcam
