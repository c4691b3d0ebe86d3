/*
 * Answers the SystemProbe questions from the running system. MachineProbe hands out the single
 * static instance, and its address also tells dladdr which module LibraryPath is asked about.
 */
#include "platform/linux/system_probe.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace bcam {

namespace {

class Machine final : public SystemProbe {
 public:
  std::string At(const char* path) const override { return path; }
  bool Uname(UnameInfo* info) const override {
    struct utsname u;
    if (uname(&u) != 0) return false;
    info->sysname = u.sysname;
    info->release = u.release;
    return true;
  }
  unsigned OnlineProcessors() const override {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? unsigned(n) : 1;
  }
  std::string LibraryPath() const override {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&MachineProbe), &info) || !info.dli_fname) return {};
    char resolved[PATH_MAX];
    // dladdr may report a relative path or a link; realpath makes it absolute and link-free, and
    // fails if the file is gone.
    if (!realpath(info.dli_fname, resolved)) return {};
    return resolved;
  }
};

}  // namespace

const SystemProbe& MachineProbe() {
  static Machine machine;
  return machine;
}

}  // namespace bcam
