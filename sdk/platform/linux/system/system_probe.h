// Every read of the machine's own state by the Linux start-up goes through a
// SystemProbe: files of /proc and /sys under a root prefix, the uname record,
// the online processor count and the library's own path. Tests point a
// FixtureProbe at a fixture tree.
#pragma once

#include <string>

namespace bcam {

struct UnameInfo {
  std::string sysname;
  std::string release;
};

class SystemProbe {
 public:
  virtual ~SystemProbe() = default;
  // The path of a machine file (absolute, e.g. "/proc/cpuinfo") as read.
  virtual std::string At(const char* path) const = 0;
  virtual bool Uname(UnameInfo* info) const = 0;
  virtual unsigned OnlineProcessors() const = 0;
  // The library's resolved path, empty when it cannot be found.
  virtual std::string LibraryPath() const = 0;
};

// The running machine.
const SystemProbe& MachineProbe();

// A fixture tree with a given uname record, processor count and library path.
class FixtureProbe final : public SystemProbe {
 public:
  std::string root;
  bool unameOk = true;
  UnameInfo uname{"Linux", "6.1.0"};
  unsigned processors = 4;
  std::string libraryPath;

  std::string At(const char* path) const override { return root + path; }
  bool Uname(UnameInfo* info) const override {
    if (unameOk) *info = uname;
    return unameOk;
  }
  unsigned OnlineProcessors() const override { return processors; }
  std::string LibraryPath() const override { return libraryPath; }
};

}  // namespace bcam
