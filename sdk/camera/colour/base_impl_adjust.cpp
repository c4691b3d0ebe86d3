// The image-adjustment slots that act on the pipeline: flips, negative, and
// the application's demosaic and process callbacks (parameter layer,
// pl_base_adjust.cpp). Missing pipeline: E_UNEXPECTED.
#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "kernels/geometry/output_stage.h"

namespace bcam {

namespace {

HRESULT GetFlipBit(const PlBase& layer, uint8_t bit, int* flip) {
  if (flip == nullptr) return BRISOMATCAM_E_POINTER;
  uint8_t bits = 0;
  if (!layer.GetFlip(&bits)) return BRISOMATCAM_E_UNEXPECTED;
  *flip = (bits & bit) != 0 ? 1 : 0;
  return BRISOMATCAM_S_OK;
}

HRESULT PutFlipBit(PlBase& layer, const char* name, uint8_t bit, int flip) {
  BCAM_LOG_DEBUG(name, "%d", flip);
  return layer.SetFlip(bit, flip != 0);
}

}  // namespace

HRESULT BRISOMATCAM_CALL BaseImpl::get_VFlip(int* flip) { return GetFlipBit(*layer_, FLIP_VERTICAL, flip); }  // 45
HRESULT BRISOMATCAM_CALL BaseImpl::put_VFlip(int flip) {                                                      // 46
  return PutFlipBit(*layer_, "put_VFlip", FLIP_VERTICAL, flip);
}
HRESULT BRISOMATCAM_CALL BaseImpl::get_HFlip(int* flip) { return GetFlipBit(*layer_, FLIP_HORIZONTAL, flip); }  // 47
HRESULT BRISOMATCAM_CALL BaseImpl::put_HFlip(int flip) {                                                        // 48
  return PutFlipBit(*layer_, "put_HFlip", FLIP_HORIZONTAL, flip);
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_Negative(int negative) { return layer_->SetNegative(negative != 0); }  // 116
HRESULT BRISOMATCAM_CALL BaseImpl::get_Negative(int* negative) {                                              // 117
  if (negative == nullptr) return BRISOMATCAM_E_POINTER;
  bool on = false;
  if (!layer_->GetNegative(&on)) return BRISOMATCAM_E_UNEXPECTED;
  *negative = on ? 1 : 0;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_Demosaic(BrisomatcamDemosaicCallback callback, void* ctx) {  // 167
  layer_->SetDemosaicCallback(callback, ctx);
  return BRISOMATCAM_S_OK;
}
HRESULT BRISOMATCAM_CALL BaseImpl::put_Process(BrisomatcamProcessCallback callback, void* ctx) {  // 192
  layer_->SetProcessCallback(callback, ctx);
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
