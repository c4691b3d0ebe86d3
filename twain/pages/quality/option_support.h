// The camera options of the image-quality pages: whether the open camera has
// one (`get_Option` without an output place answers E_NOTIMPL only when it
// lacks it) and its value, 0 when it cannot be read.
#pragma once

#include "brisomatcam.h"

namespace bcam::twain {

inline bool HasCameraOption(HVaskcam camera, unsigned option) {
  return camera && Brisomatcam_get_Option(camera, option, nullptr) != BRISOMATCAM_E_NOTIMPL;
}

inline unsigned ReadCameraOption(HVaskcam camera, unsigned option) {
  int v = 0;
  if (Brisomatcam_get_Option(camera, option, &v) < 0) v = 0;
  return static_cast<unsigned>(v);
}

}  // namespace bcam::twain
