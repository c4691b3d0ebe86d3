#include "port/module_path.h"

#include <mutex>
#include <optional>

namespace bcam::port {

PathString RealOwnModulePath();    // platform/<os>/port/module_path.cpp
PathString RealHostProgramPath();  // platform/<os>/port/module_path.cpp

namespace {
std::mutex overrideMutex;
std::optional<PathString> ownOverride;
std::optional<PathString> hostOverride;

void Put(std::optional<PathString>& slot, const PathChar* path) {
  std::lock_guard<std::mutex> guard(overrideMutex);
  if (path)
    slot = PathString(path);
  else
    slot.reset();
}

std::optional<PathString> Get(const std::optional<PathString>& slot) {
  std::lock_guard<std::mutex> guard(overrideMutex);
  return slot;
}
}  // namespace

PathString OwnModulePath() {
  if (auto p = Get(ownOverride)) return *p;
  return RealOwnModulePath();
}

PathString HostProgramPath() {
  if (auto p = Get(hostOverride)) return *p;
  return RealHostProgramPath();
}

void SetOwnModulePathForTest(const PathChar* path) { Put(ownOverride, path); }
void SetHostProgramPathForTest(const PathChar* path) { Put(hostOverride, path); }

}  // namespace bcam::port
