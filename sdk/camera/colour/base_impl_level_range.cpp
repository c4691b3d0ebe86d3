// The level-range slots of the camera object beyond the plain range: the
// mode form with its measuring rectangle and the one automatic computation,
// forwarded to the parameter layer (pl_base_level_range.cpp).
#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "usb/device/cam.h"

namespace bcam {

HRESULT BRISOMATCAM_CALL BaseImpl::LevelRangeAuto() {  // 7
  if (running.load() == 0) return BRISOMATCAM_E_UNEXPECTED;
  if (LogDebugOn()) LogPrintf("%s", "LevelRangeAuto");
  layer_->LevelRangeAuto();
  return BRISOMATCAM_S_OK;
}

// slot 135
HRESULT BRISOMATCAM_CALL BaseImpl::put_LevelRangeV2(unsigned short mode, const BrisomatcamRect* roi,
                                                    const unsigned short* low, const unsigned short* high) {
  CamRect rect;
  if (roi != nullptr) {
    rect = CamRect{roi->left, roi->top, roi->right, roi->bottom};
    // The device measures in columns of its alignment unit.
    const uint32_t unit = device_->GetLevelRangeAlign();
    const uint32_t u = unit != 0 ? unit : 1;
    if (uint32_t(rect.left) % u != 0 || uint32_t(rect.right - rect.left) % u != 0) {
      BCAM_LOG_DEBUG("put_LevelRangeV2", "align, %d, %d, %u", rect.left, rect.right, u);
      return BRISOMATCAM_E_INVALIDARG;
    }
  }
  return layer_->SetLevelRangeV2(mode, roi != nullptr ? &rect : nullptr, low, high);
}

// slot 136
HRESULT BRISOMATCAM_CALL BaseImpl::get_LevelRangeV2(unsigned short* mode, BrisomatcamRect* roi, unsigned short* low,
                                                    unsigned short* high) {
  CamRect rect;
  const HRESULT hr = layer_->GetLevelRangeV2(mode, roi != nullptr ? &rect : nullptr, low, high);
  if (hr >= 0 && roi != nullptr) *roi = BrisomatcamRect{rect.left, rect.top, rect.right, rect.bottom};
  return hr;
}

}  // namespace bcam
