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
  if (!force && level == layer.SpeedLevelNow()) return BRISOMATCAM_S_FALSE;
  layer.StoreSpeedLevel(level);
  device.roiPending = 1;
  return BRISOMATCAM_S_OK;
}

CamRect AdjustRoi(const RoiRule& rule, uint8_t mode, int32_t modeWidth, int32_t modeHeight, const CamRect& requested) {
  CamRect r = requested;
  const int32_t step = rule.step[mode < 3 ? mode : 2] != 0 ? rule.step[mode < 3 ? mode : 2] : 1;
  if (r.top % 2 != 0) r.top -= 1;
  if (r.bottom % 2 != 0) r.bottom += 1;
  if (r.left % step != 0) r.left = r.left / step * step;
  if (r.right % step != 0) r.right = r.right / step * step + step;
  if (r == CamRect{}) {
    if (rule.zeroIsFull) {
      r.right = modeWidth;
      r.bottom = modeHeight;
    }
    return r;
  }
  if (rule.minWidth != 0 && ((r.left == 0 && r.right == 0) || r.right - r.left < rule.minWidth)) {
    if (r.left < modeWidth - r.right)
      r.right = r.left + rule.minWidth;
    else
      r.left = r.right - rule.minWidth;
  }
  if (rule.minHeight != 0 && r.bottom - r.top < rule.minHeight) {
    if (r.top < modeHeight - r.bottom)
      r.bottom = r.top + rule.minHeight;
    else
      r.top = r.bottom - rule.minHeight;
  }
  return r;
}

bool ModeWindow(const CamRect& requested, uint32_t width, uint32_t height, CamRect& window) {
  CamRect r = requested;
  if (r == CamRect{}) {
    r.right = int32_t(width);
    r.bottom = int32_t(height);
  }
  if (r.left < 0 || r.top < 0 || r.right > int32_t(width) || r.bottom > int32_t(height) || r.right <= r.left ||
      r.bottom <= r.top) {
    BCAM_LOG_ERROR("bApplyRoi", "%d, %d, %d, %d, outside %u x %u", r.left, r.top, r.right, r.bottom, width, height);
    return false;
  }
  window = r;
  return true;
}

int32_t GrabUnitFrame(PlBase& layer, CUsb& device, FrontBuffer* buffer, uint32_t bytes, port::Event* stop) {
  if (buffer == nullptr || buffer->data == nullptr || bytes > buffer->capacity) {
    BCAM_LOG_ERROR("GrabFrame", "bad frame buffer, %u", bytes);
    return USB_GRAB_READ_ERROR;
  }
  return device.UsbGrabFrame(buffer->data, stop, bytes, GrabTimeoutMs(device, layer));
}

HRESULT GrabUnitStill(PlBase* layer, void* output, void* raw, int isp, int bits, void* abortEvent, unsigned resolution,
                      uint8_t* pixelFormat, VaskcamFrameHeader* header) {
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
