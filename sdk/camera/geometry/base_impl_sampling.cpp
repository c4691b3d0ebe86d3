// Speed level, light frequency, bin/skip sampling and real-time mode of the
// camera object. All of them may change while the camera runs.
#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"

namespace bcam {

HRESULT BRISOMATCAM_CALL BaseImpl::put_Speed(unsigned short speed) {  // 49
  if (model_->maxspeed == 0) return BRISOMATCAM_E_NOTIMPL;
  if (speed > model_->maxspeed) {
    const unsigned short top = static_cast<unsigned short>(model_->maxspeed);
    BCAM_LOG_DEBUG("put_Speed", "%hu, out of range, force to %hu", speed, top);
    speed = top;
  }
  if (cfg_ != nullptr) cfg_->PutU16("FrameRate", speed);
  const HRESULT hr = layer_->tSetSpeed(speed, false);
  // The speed level is now the way the rate is set; the layer's copy of the
  // model flag stays, since the model can still take a precise rate.
  layer_->preciseMode = 0;
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_Speed(unsigned short* speed) {  // 50
  if (model_->maxspeed == 0) return BRISOMATCAM_E_UNEXPECTED;
  if (speed == nullptr) return BRISOMATCAM_E_POINTER;
  *speed = layer_->speedLevel;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_MaxSpeed() { return static_cast<HRESULT>(model_->maxspeed); }  // 51

HRESULT BRISOMATCAM_CALL BaseImpl::put_HZ(int mode) {    // 52
  const uint8_t frequency = static_cast<uint8_t>(mode);  // only the low byte counts
  const HRESULT hr = layer_->PL_SetLightFrquency(frequency);
  if (hr == BRISOMATCAM_S_OK && running.load() != 0) layer_->PutLightFrequency(frequency);
  return hr;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_HZ(int* mode) {  // 53
  if (mode == nullptr) return BRISOMATCAM_E_POINTER;
  uint8_t frequency = 0;
  layer_->PipelineAutoExpo(nullptr, nullptr, &frequency);
  *mode = frequency;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_Mode(int skip) {  // 54
  if ((model_->flag & MODEL_FLAG_BINSKIP) == 0) return BRISOMATCAM_E_NOTIMPL;
  const HRESULT hr = layer_->SetBinSkipMode(static_cast<uint32_t>(skip));
  if (hr == BRISOMATCAM_S_OK && cfg_ != nullptr) cfg_->PutInt("Skip", skip);
  return hr;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_Mode(int* skip) {  // 55
  if ((model_->flag & MODEL_FLAG_BINSKIP) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (skip == nullptr) return BRISOMATCAM_E_POINTER;
  *skip = static_cast<int>(layer_->skip);
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_RealTime(int mode) {  // 113
  BCAM_LOG_DEBUG("put_RealTime", "%d", mode);
  if (mode < -2 || mode > 2) return BRISOMATCAM_E_INVALIDARG;
  if (mode == layer_->realTime) return BRISOMATCAM_S_FALSE;
  layer_->SetRealtime(mode);
  if ((model_->flag & MODEL_FLAG_DDR) && running.load() != 0) return SetDdrRealtime();
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_RealTime(int* mode) {  // 114
  if (mode == nullptr) return BRISOMATCAM_E_POINTER;
  *mode = layer_->realTime;
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
