/*
 * Answers the SystemProbe questions from the running system, with paths passed through unchanged.
 * The one static instance is built at the first MachineProbe call, so callers can keep the
 * reference.
 */
#include "platform/linux/system/system_probe.h"

#include <sys/utsname.h>
#include <unistd.h>

#include "port/module_path.h"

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
    // sysconf returns -1 on failure; the count is then 1.
    return n > 0 ? unsigned(n) : 1;
  }
  std::string LibraryPath() const override { return port::OwnModulePath(); }
};

}  // namespace

const SystemProbe& MachineProbe() {
  static Machine machine;
  return machine;
}

}  // namespace bcam
