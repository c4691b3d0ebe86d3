// The configuration keys of the region of interest saved per geometry: a
// device with fewer than two binning values keeps one region per resolution
// ("roi%u", "xOffset%u", ...), others one per resolution and bin factors
// ("roi%u%u%u", ...).
#pragma once

#include <cstdint>

namespace bcam {

class Cam;

class RoiKeys {
 public:
  RoiKeys(Cam* device, unsigned resolution);
  // The key of `stem` ("roi", "xOffset", "xWidth", "yOffset", "yHeight")
  // for this geometry; valid until the next call.
  const char* operator()(const char* stem);

 private:
  unsigned resolution_;
  bool binned_ = false;
  unsigned binH_ = 0, binV_ = 0;
  char key_[48];
};

}  // namespace bcam
