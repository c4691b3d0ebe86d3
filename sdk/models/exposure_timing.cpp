#include "models/exposure_timing.h"

#include <algorithm>

#include "camera/pl_base.h"
#include "foundation/log.h"
#include "foundation/model_table.h"
#include "usb/cam.h"

namespace bcam {

uint32_t ExposureLines(uint32_t us, uint32_t ticksPerUs, uint32_t lineLength) {
  if (lineLength == 0) return 0;
  return uint32_t((uint64_t(ticksPerUs) * us + lineLength / 2) / lineLength);
}

uint32_t LayerExposureTime(const PlBase& layer) {
  const uint32_t t = layer.appliedExpoTime != 0 ? layer.appliedExpoTime : layer.expoDef;
  return std::clamp(t, layer.expoMin, std::max(layer.expoMin, layer.expoMax));
}

// The exposure-time write with force belongs to the exposure methods of the
// parameter layer; until the layer carries it, the held value is written
// here directly.
HRESULT ReapplyExposure(PlBase& layer, Cam& device) {
  if (LogDebugOn()) LogPrintf("%s", "CallExpoTime");
  return device.bSetExpoTime(LayerExposureTime(layer));
}

HRESULT ReapplyGain(PlBase& layer, Cam& device) {
  if (LogDebugOn()) LogPrintf("%s", "CallExpoGain");
  const ModelRow& row = layer.Row();
  const uint16_t g = layer.appliedGain != 0 ? layer.appliedGain : row.gain_def;
  return device.bSetExpoGain(std::clamp<uint16_t>(g, row.gain_min, std::max(row.gain_min, row.gain_max)));
}

uint32_t GrabTimeoutMs(const Cam& device, const PlBase& layer) {
  if (device.triggerMode != 0) return 0xFFFFFFFFu;
  return layer.expoMax / 1000u + 3000u;
}

}  // namespace bcam
