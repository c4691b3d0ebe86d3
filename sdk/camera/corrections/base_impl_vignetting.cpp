// The vignetting slots of the camera object: the switch, the amount and the
// mid point as doubles and in their integer forms (amount in units of
// 1 / 0.6 degree, mid point in units of 0.0025), forwarded to the
// parameter layer (pl_base_vignetting.cpp).
#include <numbers>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera/object/param_convention.h"

namespace bcam {
namespace {

constexpr double kAmountUnit = std::numbers::pi / 180 * 0.6;
constexpr double kMidPointUnit = 0.0025;

// The values of the active pipeline into the places given; `out` is the
// caller's place, tested for null.
HRESULT GetVignet(const PlBase& layer, const char* name, const void* out, bool* on, double* amount, double* mid) {
  bool b = false;
  double a = 0, m = 0;
  const HRESULT hr = ParamCheck(name).Pointer(out).Object(layer.GetVignetting(&b, &a, &m)).Result();
  if (hr < 0) return hr;
  if (on != nullptr) *on = b;
  if (amount != nullptr) *amount = a;
  if (mid != nullptr) *mid = m;
  return BRISOMATCAM_S_OK;
}

}  // namespace

HRESULT BRISOMATCAM_CALL BaseImpl::put_VignetEnable(int enable) { return layer_->SetVignetting(enable != 0); }  // 19
HRESULT BRISOMATCAM_CALL BaseImpl::get_VignetEnable(int* enable) {                                              // 20
  bool on = false;
  const HRESULT hr = GetVignet(*layer_, "get_VignetEnable", enable, &on, nullptr, nullptr);
  if (hr >= 0) *enable = on ? 1 : 0;
  return hr;
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_VignetAmount(double amount) { return layer_->SetVignetAmount(amount); }  // 21
HRESULT BRISOMATCAM_CALL BaseImpl::get_VignetAmount(double* amount) {                                           // 22
  return GetVignet(*layer_, "get_VignetAmount", amount, nullptr, amount, nullptr);
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_VignetMidPoint(double midPoint) {  // 23
  return layer_->SetVignetMidPoint(midPoint);
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_VignetMidPoint(double* midPoint) {  // 24
  return GetVignet(*layer_, "get_VignetMidPoint", midPoint, nullptr, nullptr, midPoint);
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_VignetAmountInt(int amount) {  // 63
  return layer_->SetVignetAmount(amount * kAmountUnit);
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_VignetAmountInt(int* amount) {  // 64
  double a = 0;
  const HRESULT hr = GetVignet(*layer_, "get_VignetAmountInt", amount, nullptr, &a, nullptr);
  if (hr >= 0) *amount = int(a * 180 / (0.6 * std::numbers::pi));
  return hr;
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_VignetMidPointInt(int midPoint) {  // 65
  return layer_->SetVignetMidPoint(midPoint * kMidPointUnit);
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_VignetMidPointInt(int* midPoint) {  // 66
  double m = 0;
  const HRESULT hr = GetVignet(*layer_, "get_VignetMidPointInt", midPoint, nullptr, nullptr, &m);
  if (hr >= 0) *midPoint = int(m * 400);
  return hr;
}

}  // namespace bcam
