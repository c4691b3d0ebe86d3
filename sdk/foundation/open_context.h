// What a model factory is told about the camera it builds.
#pragma once

#include "foundation/camera_id.h"

namespace bcam {

struct OpenContext {
  // The camera id without mark and option text: the device path or
  // vendor-driver id on Windows, the "kj-" bus id on Linux. The device class
  // opens the device by it.
  IdText id;
};

}  // namespace bcam
