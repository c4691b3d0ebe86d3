// Option keys of the camera id that differ between the Windows and the Linux
// build (defined in platform/<os>/foundation/camera_id.cpp).
#pragma once

#include "foundation/ids/camera_id.h"

namespace bcam {

struct PlatformOptionKeys {
  bool registry;          // "registry" selects the registry source
  const char* switchKey;  // "gigebusy" (Windows) or "zerocopy" (Linux)
  bool CfgOptions::*switchField;
};

extern const PlatformOptionKeys kPlatformOptionKeys;

}  // namespace bcam
