#include "foundation/ids/camera_id_platform.h"

namespace bcam {

const PlatformOptionKeys kPlatformOptionKeys = {true, "gigebusy", &CfgOptions::gigebusy};

}  // namespace bcam
