// The white-balance, black-balance and histogram slots of the camera object,
// forwarded to the parameter layer (pl_base_white_balance.cpp).
#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera/object/param_convention.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"

namespace bcam {

namespace {

// The one-shot checks before the callback is kept: the model, then a
// running camera.
HRESULT OneShotChecks(const char* name, bool capable, bool running) {
  return ParamCheck(name).Capable(capable).State(running).Result();
}

}  // namespace

HRESULT BRISOMATCAM_CALL BaseImpl::put_WhiteBalanceGain(const int* gain) {  // 25
  return layer_->SetWhiteBalanceGain(gain);
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_WhiteBalanceGain(int* gain) { return layer_->GetWhiteBalanceGain(gain); }  // 26
HRESULT BRISOMATCAM_CALL BaseImpl::put_TempTint(int temp, int tint) {                                             // 61
  const HRESULT hr = ParamCheck("put_TempTint").Capable(!(model_->flag & MODEL_FLAG_MONO)).Result();
  return hr < 0 ? hr : layer_->SetTempTint(temp, tint);
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_TempTint(int* temp, int* tint) { return layer_->GetTempTint(temp, tint); }  // 62

HRESULT BRISOMATCAM_CALL BaseImpl::AwbOnce(BrisomatcamTempTintCallback callback, void* ctx) {  // 67
  const HRESULT hr = OneShotChecks("AwbOnce", !(model_->flag & MODEL_FLAG_MONO), running.load() != 0);
  if (hr < 0) return hr;
  layer_->awbOnce = callback;
  layer_->awbOnceCtx = ctx;
  return layer_->ArmWhiteBalance(false);
}
HRESULT BRISOMATCAM_CALL BaseImpl::AwbInit(BrisomatcamWhiteBalanceCallback callback, void* ctx) {  // 14
  const HRESULT hr = OneShotChecks("AwbInit", !(model_->flag & MODEL_FLAG_MONO), running.load() != 0);
  if (hr < 0) return hr;
  layer_->awbInit = callback;
  layer_->awbInitCtx = ctx;
  return layer_->ArmWhiteBalance(true);
}
HRESULT BRISOMATCAM_CALL BaseImpl::AbbOnce(BrisomatcamBlackBalanceCallback callback, void* ctx) {  // 101
  const HRESULT hr = ParamCheck("AbbOnce").State(running.load() != 0).Object(layer_->HasActivePipeline()).Result();
  if (hr < 0) return hr;
  layer_->abbOnce = callback;
  layer_->abbOnceCtx = ctx;
  return layer_->ArmBlackBalance();
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_BlackBalance(const unsigned short* offset) {  // 99
  return layer_->SetBlackBalance(offset);
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_BlackBalance(unsigned short* offset) {  // 100
  return layer_->GetBlackBalance(offset);
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_InitWBGain(const unsigned short* gain) {  // 98
  const HRESULT hr = ParamCheck("put_InitWBGain").Capable(!(model_->flag & MODEL_FLAG_MONO)).Pointer(gain).Result();
  if (hr < 0) return hr;
  layer_->SetInitWbGain(gain);
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_ShowAERect(int show) { return layer_->SetShowAeRect(show != 0); }  // 17
HRESULT BRISOMATCAM_CALL BaseImpl::get_ShowAERect(int* show) { return layer_->GetShowAeRect(show); }      // 18

HRESULT BRISOMATCAM_CALL BaseImpl::GetHistogram(BrisomatcamHistogramCallback callback, void* ctx) {  // 8
  return put_HistogramCallback(callback, ctx, layer_->histogramKind == 3 ? 3 : 1);
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_HistogramCallback(BrisomatcamHistogramCallback callback, void* ctx, int flags) {
  const HRESULT hr = ParamCheck("GetHistogram").State(running.load() != 0).Result();
  if (hr < 0) return hr;
  layer_->histogram = callback;
  layer_->histogramCtx = ctx;
  layer_->histogramRequest = uint32_t(flags);
  layer_->PushHistogramRequest();
  return BRISOMATCAM_S_OK;
}
HRESULT BRISOMATCAM_CALL BaseImpl::GetHistogramV2(BrisomatcamHistogramCallbackV2 callback, void* ctx) {  // 166
  layer_->histogramV2 = callback;
  layer_->histogramV2Ctx = ctx;
  layer_->PushHistogramRequest();
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
