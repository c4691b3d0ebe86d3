// The Linux build keeps no per-camera settings in a registry.
#include "foundation/store/implcfg_registry.h"

namespace bcam {

std::unique_ptr<CfgRegistry> OpenCfgRegistry(const std::string&) { return nullptr; }

}  // namespace bcam
