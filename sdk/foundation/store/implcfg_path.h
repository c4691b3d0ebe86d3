// Default per-camera ini file: <CfgIni directory>/<model name>.ini, joined by
// the system's rules. `name` is already a single safe file-name component.
#pragma once

#include <string>

namespace bcam {

std::string CfgIniPath(const std::string& dir, const std::string& name);

}  // namespace bcam
