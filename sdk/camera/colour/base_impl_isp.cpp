// The camera's own image processor switched through the option set: the
// ISP setting of the configuration record, which the device reads when it
// sets its processor up at the next start.
#include "camera/object/base_impl.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/store/implcfg.h"

namespace bcam {

HRESULT BaseImpl::IspEnable(int32_t value) {
  static constexpr const char* kName = "IspEnable";
  if ((model_->flag & MODEL_FLAG_ISP) == 0) {
    BCAM_LOG_DEBUG(kName, "notimpl");
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (started.load() != 0 || cfg_ == nullptr) {
    BCAM_LOG_ERROR(kName, "unexpected");
    return BRISOMATCAM_E_UNEXPECTED;
  }
  if (cfg_->ispenable == value) {
    BCAM_LOG_DEBUG(kName, "sfalse, %d", value);
    return BRISOMATCAM_S_FALSE;
  }
  BCAM_LOG_DEBUG(kName, "%d", value);
  cfg_->ispenable = value;
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
