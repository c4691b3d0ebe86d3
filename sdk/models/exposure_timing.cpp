#include "models/exposure_timing.h"

#include "camera/object/pl_base.h"
#include "usb/device/cam.h"

namespace bcam {

uint32_t ExposureLines(uint32_t us, uint32_t ticksPerUs, uint32_t lineLength) {
  if (lineLength == 0) return 0;
  return uint32_t((uint64_t(ticksPerUs) * us + lineLength / 2) / lineLength);
}

uint32_t GrabTimeoutMs(const Cam& device, const PlBase& layer) {
  if (device.triggerMode != 0) return 0xFFFFFFFFu;
  return layer.expoMax / 1000u + 3000u;
}

}  // namespace bcam
