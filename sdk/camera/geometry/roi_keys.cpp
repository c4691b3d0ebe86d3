/*
 * Samples the device's bin factors once at construction, then formats each key from a stem, the
 * resolution and, when binned, those factors.
 */
#include "camera/geometry/roi_keys.h"

#include <cstdio>
#include <memory>

#include "usb/device/cam.h"

namespace bcam {

RoiKeys::RoiKeys(Cam* device, unsigned resolution) : resolution_(resolution), key_{} {
  if (device == nullptr) return;
  auto values = std::make_unique<CamTextList>();
  values->count = 0;
  device->GetBinValues(values.get());
  binned_ = values->count >= 2;
  if (binned_) {
    binH_ = device->binH;
    binV_ = device->binV;
  }
}

const char* RoiKeys::operator()(const char* stem) {
  // The numbers run together: "roi" at resolution 1 with 2 by 2 bins becomes "roi122".
  if (binned_)
    std::snprintf(key_, sizeof key_, "%s%u%u%u", stem, resolution_, binH_, binV_);
  else
    std::snprintf(key_, sizeof key_, "%s%u", stem, resolution_);
  return key_;
}

}  // namespace bcam
