#include "foundation/store/implcfg_path.h"

namespace bcam {

// A '\' is put between directory and name unless the directory already ends
// with a separator or a drive colon.
std::string CfgIniPath(const std::string& dir, const std::string& name) {
  std::string path = dir;
  char last = path.empty() ? 0 : path.back();
  if (!path.empty() && last != '\\' && last != '/' && last != ':') path.push_back('\\');
  return path + name + ".ini";
}

}  // namespace bcam
