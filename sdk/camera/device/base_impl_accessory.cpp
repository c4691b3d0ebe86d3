// The camera object's side of the USB accessories: the lens adapter's AAF
// slot and the filter wheel's two options.
#include "camera/object/base_impl.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/config/option_ids.h"
#include "usb/accessories/accessory.h"

namespace bcam {

HRESULT BRISOMATCAM_CALL BaseImpl::AAF(int action, int value, void* out) {  // 174
  IAAF* adapter = (model_->flag & MODEL_FLAG_AF_ADAPTER) != 0 ? dynamic_cast<IAAF*>(device_) : nullptr;
  if (adapter == nullptr) return Unsupported("AAF");
  return adapter->AAF(action, value, static_cast<int32_t*>(out));
}

HRESULT BaseImpl::PutAccessoryOption(uint32_t option, int32_t value) {
  constexpr const char* kName = "putAccessoryOption";
  if ((model_->flag & MODEL_FLAG_FILTERWHEEL) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (option == OPTION_FILTERWHEEL_SLOT) {
    BCAM_LOG_DEBUG(kName, "slot = %d", value);
  } else if (option == OPTION_FILTERWHEEL_POSITION) {
    BCAM_LOG_DEBUG(kName, "position = %d", value);
  } else {
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (filterWheel_ == nullptr) filterWheel_ = dynamic_cast<IFILTERWHEEL*>(device_);
  if (filterWheel_ == nullptr) return Unsupported(kName);
  return option == OPTION_FILTERWHEEL_SLOT ? filterWheel_->SetSlot(value) : filterWheel_->SetPosition(value);
}

HRESULT BaseImpl::GetAccessoryOption(uint32_t option, int32_t* value) {
  if ((model_->flag & MODEL_FLAG_FILTERWHEEL) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (filterWheel_ == nullptr) filterWheel_ = dynamic_cast<IFILTERWHEEL*>(device_);
  if (filterWheel_ == nullptr) return Unsupported("getAccessoryOption");
  if (option != OPTION_FILTERWHEEL_SLOT && option != OPTION_FILTERWHEEL_POSITION) return BRISOMATCAM_E_NOTIMPL;
  if (value == nullptr) return BRISOMATCAM_E_POINTER;
  if (option == OPTION_FILTERWHEEL_SLOT) {
    *value = filterWheel_->get_SlotCount();
    return BRISOMATCAM_S_OK;
  }
  const int32_t position = filterWheel_->get_Position();
  if (position < -1) return position;
  *value = position;
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
