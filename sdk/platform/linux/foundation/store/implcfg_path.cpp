#include "foundation/store/implcfg_path.h"

namespace bcam {

// A '/' is put between directory and name when missing; runs of '/' collapse.
std::string CfgIniPath(const std::string& dir, const std::string& name) {
  std::string joined = dir + "/" + name + ".ini";
  std::string path;
  for (char c : joined)
    if (c != '/' || path.empty() || path.back() != '/') path.push_back(c);
  return path;
}

}  // namespace bcam
