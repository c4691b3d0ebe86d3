// Exposure time and analogue gain methods of the camera object: thin
// checks in front of the parameter layer's setters, and the ranges.
#include "camera/object/base_impl.h"
#include "camera/object/param_convention.h"
#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {
// Passes exposure time and analogue gain between the caller and the parameter layer. Current
// values come from the active pipeline, the time range from the layer's fields and the gain range
// from the model row. Models with a trigger also have two remembered times, one for trigger mode
// and one for video mode; setting the one for the mode the camera is in also applies it.
bool HasTrigger(uint64_t flags) { return (flags & (MODEL_FLAG_TRIGGER_SOFTWARE | MODEL_FLAG_TRIGGER_EXTERNAL)) != 0; }
}  // namespace

HRESULT BRISOMATCAM_CALL BaseImpl::get_ExpoTime(unsigned* time) {  // 33
  if (time == nullptr) return BRISOMATCAM_E_POINTER;
  uint32_t t = 0;
  if (!layer_->PipelineExpo(&t, nullptr)) return BRISOMATCAM_E_UNEXPECTED;
  *time = t;
  return BRISOMATCAM_S_OK;
}

// A time outside expoMin to expoMax is refused, not clipped.
HRESULT BRISOMATCAM_CALL BaseImpl::put_ExpoTime(unsigned time) { return layer_->SetExpoTime(time); }  // 34

HRESULT BRISOMATCAM_CALL BaseImpl::get_ExpoAGain(unsigned short* gain) {  // 35
  const HRESULT hr = ParamCheck("get_ExpoAGain").Capable(layer_->GainSupported()).Pointer(gain).Result();
  if (hr < 0) return hr;
  uint16_t g = 0;
  if (!layer_->PipelineExpo(nullptr, &g)) return BRISOMATCAM_E_UNEXPECTED;
  *gain = g;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_ExpoAGain(unsigned short gain) {  // 36
  // Gain counts as supported when the model row's minimum is below its maximum; a row with 100 for
  // both ends here.
  if (!layer_->GainSupported()) {
    BCAM_LOG_DEBUG("put_ExpoAGain", "notimpl");
    return BRISOMATCAM_E_NOTIMPL;
  }
  return layer_->SetExpoGain(gain);
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_RealExpoTime(unsigned* time) {  // 74
  if (time == nullptr) return BRISOMATCAM_E_POINTER;
  uint32_t t = 0;
  // Computed from the pipeline's time and the light frequency, not read from the device, so it can
  // differ from get_ExpoTime.
  const HRESULT hr = layer_->GetRealExpoTime(&t);
  if (hr < 0) return hr;
  *time = t;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_ExpTimeRange(unsigned* minTime, unsigned* maxTime, unsigned* defTime) {  // 57
  if (minTime != nullptr) *minTime = layer_->expoMin;
  if (maxTime != nullptr) *maxTime = layer_->expoMax;
  if (defTime != nullptr) *defTime = layer_->expoDef;
  return BRISOMATCAM_S_OK;
}

// slot 58
HRESULT BRISOMATCAM_CALL BaseImpl::get_ExpoAGainRange(unsigned short* minGain, unsigned short* maxGain,
                                                      unsigned short* defGain) {
  const ModelRow& row = Row();
  if (minGain != nullptr) *minGain = row.gain_min;
  if (maxGain != nullptr) *maxGain = row.gain_max;
  if (defGain != nullptr) *defGain = row.gain_def;
  return BRISOMATCAM_S_OK;
}

// ---- IInternal ----

HRESULT BRISOMATCAM_CALL BaseImpl::put_ModeExpoTime(int trigger, unsigned time) {
  if (!HasTrigger(model_->flag)) return BRISOMATCAM_E_NOTIMPL;
  // Without an open device the camera counts as being in video mode.
  const bool inTrigger = device_ != nullptr && device_->GetTriggerMode() != 0;
  // With the camera in video mode, trigger = 1 and time = 20000 change the remembered trigger time
  // and the stored setting, while the running exposure stays as it is.
  if (trigger != 0) {
    layer_->triggerModeExpoTime = time;
    if (inTrigger) layer_->SetExpoTime(time);
    // PlBase::ReadModeExpoTime looks the time up under this same key name, so the two must change
    // together.
    if (cfg_ != nullptr) cfg_->PutU32("TriggerModeTime", time);
  } else {
    layer_->videoModeExpoTime = time;
    if (!inTrigger) layer_->SetExpoTime(time);
    if (cfg_ != nullptr) cfg_->PutU32("VideoModeTime", time);
  }
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_ModeExpoTime(int trigger, unsigned* time) {
  if (time == nullptr) return BRISOMATCAM_E_POINTER;
  if (!HasTrigger(model_->flag)) return BRISOMATCAM_E_NOTIMPL;
  *time = trigger != 0 ? layer_->triggerModeExpoTime : layer_->videoModeExpoTime;
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
