// FuseHost: the simulated grabber's files as the Windows driver presents
// them, in a FUSE file system (direct I/O, so every positioned read and
// write reaches the grabber at once): "user", the register file over the
// grabber's areas (a write at 0x10000 is answered before it returns);
// "c2h_0", the stream file (nothing streams yet: reads give no bytes); and
// "fault", a control file of the test's own: writing "read" or "write" makes
// the register file's reads or writes fail (EIO), "none" mends it. Linux
// only; mounting needs root (run it in a mount namespace of the test's own).
#pragma once

#include <string>
#include <thread>

#include "peers/pcie_sim/sim_areas.h"

struct fuse;

namespace bcam::pciesim {

class FuseHost {
 public:
  // Mounts at `mountpoint` (an existing directory) and serves on a thread.
  FuseHost(SimAreas& areas, const std::string& mountpoint);
  ~FuseHost();
  FuseHost(const FuseHost&) = delete;
  FuseHost& operator=(const FuseHost&) = delete;

  // Empty when mounted, else what failed.
  const std::string& Error() const { return error_; }
  SimAreas& Areas() { return areas_; }

 private:
  SimAreas& areas_;
  std::string error_;
  struct fuse* fuse_ = nullptr;
  bool mounted_ = false;
  std::thread thread_;
};

}  // namespace bcam::pciesim
