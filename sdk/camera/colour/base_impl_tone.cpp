// The tone and colour slots of the camera object: hue, saturation,
// brightness, contrast, gamma, monochrome output, level range, the
// application's linear table and curves, the colour matrix and the
// step-enable byte, forwarded to the parameter layer (pl_base_tone.cpp).
#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera/object/param_convention.h"
#include "foundation/models/flags.h"

namespace bcam {
namespace {

// The getters of the tone values: E_NOTIMPL for a colour value of a
// monochrome model, E_POINTER for a null place, E_UNEXPECTED without a
// pipeline. `which`: 0 hue, 1 saturation, 2 brightness, 3 contrast, 4 gamma.
HRESULT GetTone(const PlBase& layer, const char* name, bool colourValue, int which, int* out) {
  const bool mono = (layer.model->flag & MODEL_FLAG_MONO) != 0;
  int32_t v[5] = {};
  // The settings are fetched before any check so that the outcome can go into the check chain
  // below as the object test. The array starts at zero and is read only after that chain has
  // passed, so a failing call leaves the caller's place untouched.
  const bool got = layer.GetToneSettings(&v[0], &v[1], &v[2], &v[3], &v[4]);
  // Hue, saturation and brightness come in with colourValue true and are refused on a monochrome
  // model; contrast and gamma come in with false and are answered on every model.
  const HRESULT hr = ParamCheck(name).Capable(!(colourValue && mono)).Pointer(out).Object(got).Result();
  if (hr < 0) return hr;
  *out = v[which];
  return BRISOMATCAM_S_OK;
}

}  // namespace

// The setters hand the value on as it is and return the layer's result. The getters go through
// GetTone, where the number must match the position that value has in the GetToneSettings call.
HRESULT BRISOMATCAM_CALL BaseImpl::put_Hue(int hue) { return layer_->SetHue(hue); }                              // 27
HRESULT BRISOMATCAM_CALL BaseImpl::get_Hue(int* hue) { return GetTone(*layer_, "get_Hue", true, 0, hue); }       // 28
HRESULT BRISOMATCAM_CALL BaseImpl::put_Saturation(int saturation) { return layer_->SetSaturation(saturation); }  // 29
HRESULT BRISOMATCAM_CALL BaseImpl::get_Saturation(int* saturation) {                                             // 30
  return GetTone(*layer_, "get_Saturation", true, 1, saturation);
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_Brightness(int brightness) { return layer_->SetBrightness(brightness); }  // 31
HRESULT BRISOMATCAM_CALL BaseImpl::get_Brightness(int* brightness) {                                             // 32
  return GetTone(*layer_, "get_Brightness", true, 2, brightness);
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_LevelRange(const unsigned short* low, const unsigned short* high) {  // 37
  return layer_->SetLevelRange(low, high);
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_LevelRange(unsigned short* low, unsigned short* high) {  // 38
  return layer_->GetLevelRange(low, high);
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_Contrast(int* contrast) {  // 39
  return GetTone(*layer_, "get_Contrast", false, 3, contrast);
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_Contrast(int contrast) { return layer_->SetContrast(contrast); }  // 40
HRESULT BRISOMATCAM_CALL BaseImpl::get_Gamma(int* gamma) {
  return GetTone(*layer_, "get_Gamma", false, 4, gamma);
}  // 41
HRESULT BRISOMATCAM_CALL BaseImpl::put_Gamma(int gamma) { return layer_->SetGamma(gamma); }  // 42

// A monochrome model answers 1 with S_FALSE without asking the layer, so a caller can tell a fixed
// property from a setting that happens to be on, which comes back as 1 with S_OK.
HRESULT BRISOMATCAM_CALL BaseImpl::get_Chrome(int* mono) {  // 43
  const HRESULT hr = ParamCheck("get_Chrome").Pointer(mono).Result();
  if (hr < 0) return hr;
  if (model_->flag & MODEL_FLAG_MONO) {
    *mono = 1;
    return BRISOMATCAM_S_FALSE;
  }
  bool on = false;
  // Without an answer from the layer the caller's value stays unwritten.
  if (!layer_->GetMonochrome(&on)) return BRISOMATCAM_E_UNEXPECTED;
  *mono = on ? 1 : 0;
  return BRISOMATCAM_S_OK;
}
// Any nonzero value switches monochrome output on, so 2 or -1 act like 1, and the getter reports 1
// for them.
HRESULT BRISOMATCAM_CALL BaseImpl::put_Chrome(int mono) {  // 44
  const HRESULT hr = layer_->SetMonochrome(mono != 0);
  // S_FALSE is a success code too, so OnChrome runs after every result that is not a failure; only
  // a refused change skips it.
  if (hr >= 0) OnChrome();
  return hr;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_Linear(const unsigned char* v8, const unsigned short* v16) {  // 95
  return layer_->SetLinear(v8, v16);
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_Curve(const unsigned char* v8, const unsigned short* v16) {  // 96
  return layer_->SetCurve(v8, v16);
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_ColorMatrix(const double* matrix) {  // 97
  return layer_->SetColorMatrix(matrix);
}

// Only the low byte reaches the layer: 0x103 is passed on as 0x03.
HRESULT BRISOMATCAM_CALL BaseImpl::put_LutFlags(int flags) { return layer_->SetLutFlags(uint8_t(flags)); }
HRESULT BRISOMATCAM_CALL BaseImpl::get_LutFlags(int* flags) {
  // The layer returns the byte by value and has no error to report, so the null test is the one
  // check needed here.
  if (flags == nullptr) return BRISOMATCAM_E_POINTER;
  *flags = layer_->GetLutSwitch();
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
