#include "models/unit_slots.h"

#include "camera/frame_buffers.h"
#include "camera/pl_base.h"
#include "foundation/log.h"
#include "models/exposure_timing.h"
#include "usb/cusb.h"

namespace bcam {

HRESULT MarkRoiPending(Cam& device) {
  device.roiPending = 1;
  return BRISOMATCAM_S_OK;
}

HRESULT SetSpeedDeferred(PlBase& layer, Cam& device, uint16_t level, bool force) {
  if (!force && level == layer.SpeedLevelNow()) return BRISOMATCAM_S_FALSE;
  layer.StoreSpeedLevel(level);
  device.roiPending = 1;
  return BRISOMATCAM_S_OK;
}

int32_t GrabUnitFrame(PlBase& layer, CUsb& device, FrontBuffer* buffer, uint32_t bytes, port::Event* stop) {
  if (buffer == nullptr || buffer->data == nullptr || bytes > buffer->capacity) {
    if (LogErrorOn()) LogPrintf("%s: bad frame buffer, %u", "GrabFrame", bytes);
    return USB_GRAB_READ_ERROR;
  }
  return device.UsbGrabFrame(buffer->data, stop, bytes, GrabTimeoutMs(device, layer));
}

void InstallDefaultLinear(PlBase& layer, const uint8_t* table) {
  if (table == nullptr) return;
  layer.linear8 = table;
  layer.linear16 = nullptr;
}

}  // namespace bcam
