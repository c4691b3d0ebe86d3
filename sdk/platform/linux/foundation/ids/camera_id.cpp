/*
 * Pairs the "zerocopy" option key with the CfgOptions member of that name.
 */
#include "foundation/ids/camera_id_platform.h"

namespace bcam {

const PlatformOptionKeys kPlatformOptionKeys = {false, "zerocopy", &CfgOptions::zerocopy};

}  // namespace bcam
