#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "port/module_path.h"

namespace bcam::port {

namespace {
// Any object of the module: its address names the module to the loader.
const char moduleAnchor = 0;
}  // namespace

PathString RealOwnModulePath() {
  Dl_info info{};
  if (::dladdr(&moduleAnchor, &info) == 0 || !info.dli_fname || !info.dli_fname[0]) return {};
  char resolved[4096];
  if (!::realpath(info.dli_fname, resolved)) return {};
  return resolved;
}

PathString RealHostProgramPath() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return PathString(buffer, static_cast<size_t>(n));
}

}  // namespace bcam::port
