/*
 * Gives model units common bodies for slots whose work is the same. The two setters write no
 * register: they leave roiPending on the device for a later window write to act on. The frame and
 * still reads hand the transfer to the device or the layer and only guard the pointers around it.
 */
#include "models/unit_slots.h"

#include "camera/buffers/frame_buffers.h"
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "models/exposure_timing.h"
#include "usb/device/cusb.h"

namespace bcam {

HRESULT MarkRoiPending(Cam& device) {
  device.roiPending = 1;
  return BRISOMATCAM_S_OK;
}

HRESULT SetSpeedDeferred(PlBase& layer, Cam& device, uint16_t level, bool force) {
  // A refused repeat leaves both the stored level and roiPending as they were.
  if (!force && level == layer.SpeedLevelNow()) return BRISOMATCAM_S_FALSE;
  layer.StoreSpeedLevel(level);
  device.roiPending = 1;
  return BRISOMATCAM_S_OK;
}

int32_t GrabUnitFrame(PlBase& layer, CUsb& device, FrontBuffer* buffer, uint32_t bytes, port::Event* stop) {
  // A count equal to the capacity passes; a larger one fails before any transfer starts.
  if (buffer == nullptr || buffer->data == nullptr || bytes > buffer->capacity) {
    BCAM_LOG_ERROR("GrabFrame", "bad frame buffer, %u", bytes);
    return USB_GRAB_READ_ERROR;
  }
  return device.UsbGrabFrame(buffer->data, stop, bytes, GrabTimeoutMs(device, layer));
}

HRESULT GrabUnitStill(PlBase* layer, void* output, void* raw, int isp, int bits, void* abortEvent, unsigned resolution,
                      uint8_t* pixelFormat, VaskcamFrameHeader* header) {
  // Without a layer the outputs get this object's initial values.
  SnapResult result;
  if (layer != nullptr)
    layer->SnapProcess(result, static_cast<uint8_t*>(output), static_cast<uint8_t*>(raw), isp != 0 ? 1 : 0,
                       uint8_t(bits), static_cast<port::Event*>(abortEvent), uint8_t(resolution));
  if (pixelFormat != nullptr) *pixelFormat = result.pixelFormat;
  if (header != nullptr) *header = result.header;
  return result.status;
}

void InstallDefaultLinear(PlBase& layer, const uint8_t* table) {
  if (table == nullptr) return;
  layer.linear8 = table;
  layer.linear16 = nullptr;
}

}  // namespace bcam
