// The first open of a camera object: run once by every factory right after
// construction, before the handle reaches the caller, so no other thread
// uses the camera while it runs. It opens the device, lets the parameter
// layer take over the stored settings, restores the still size and the
// region of interest, and logs the camera's description.
#include "camera/object/base_impl.h"
#include "camera/open/camera_eeprom.h"
#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "usb/device/cam.h"

namespace bcam {

void BaseImpl::FirstOpen() {
  if (layer_ != nullptr) {
    // Network and grabber devices fill the front buffers from their own
    // receive threads through these three.
    layer_->frontExchange.freeCount = [this] { return free_count(); };
    layer_->frontExchange.acquire = [this](FrontBuffer* wanted) { return get_front(wanted); };
    layer_->frontExchange.done = [this](FrontBuffer* b, bool filled) { put_front(b, filled); };
  }
  const HRESULT hropen = layer_ != nullptr ? layer_->CheckOpen() : BRISOMATCAM_E_UNEXPECTED;
  BCAM_LOG_DEBUG("FirstOpen", "hropen = 0x%08x", static_cast<unsigned>(hropen));
  if (hropen >= 0) MakeLensController();
  if ((LogFlagsNow() & LOG_LENIENT) == 0 && hropen >= 0 && layer_ != nullptr) {
    layer_->PlbFirstOpen1();
    LogDescription();
    if (!IsAccessoryModelFlag(model_->flag)) {
      if (cfg_ != nullptr && cfg_->HasTree()) {
        CameraEeprom eeprom(*this);
        cfg_->init_eeprom(eeprom);
        if (model_->still > 1)
          stillResolution = uint8_t(cfg_->GetUintRange("StillSize", stillResolution, 0, model_->still - 1));
      }
      layer_->PlbFirstOpen2();
      RestoreSavedRoi();
      RestoreIoLines();
    }
  }
  if (device_ != nullptr) device_->bPostOpen();
}

}  // namespace bcam
