// What a model factory is told about the camera it builds.
#pragma once

#include "foundation/camera_id.h"

namespace bcam {

// Lives only during the factory call: the device class keeps its own copy.
struct OpenContext {
  // The camera id without mark and option text: the device path or
  // vendor-driver id on Windows, the "kj-" bus id on Linux. The device class
  // opens the device by it.
  IdText id;
};

}  // namespace bcam
