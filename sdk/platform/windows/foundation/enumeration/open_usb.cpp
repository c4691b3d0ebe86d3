// Opening a USB camera by device path (WinUSB) or vendor-driver id.
#include "foundation/log/log.h"
#include "foundation/models/table.h"
#include "foundation/enumeration/open_usb.h"
#include "platform/windows/usb/device/device_paths.h"

namespace bcam {

HVaskcam OpenUsb(const IdText& camId, const IdText& options) {
  const VaskcamModelV2* model = nullptr;
  if (!camId.empty() && camId[0] == L'\\') {
    uint16_t vid = 0, pid = 0;
    if (!ParseWinUsbPath(camId.c_str(), &vid, &pid)) {
      BCAM_LOG_DEBUG("OpenUsb", "bad device path, %ls", camId.c_str());
      return nullptr;
    }
    model = FindModelByProductId(vid, pid);
  } else {
    uint32_t instance = 0;
    uint16_t pid = 0;
    if (!ParseVendorDriverId(camId.c_str(), &instance, &pid)) {
      BCAM_LOG_DEBUG("OpenUsb", "bad id, %ls", camId.c_str());
      return nullptr;
    }
    model = FindModelByPid(pid);
  }
  if (model == nullptr) {
    BCAM_LOG_DEBUG("OpenUsb", "no model for %ls", camId.c_str());
    return nullptr;
  }
  return OpenUsbRow(model, camId, options);
}

}  // namespace bcam
