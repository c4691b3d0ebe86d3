// FuseHost: the simulated grabber's files as the Windows driver presents
// them, in a FUSE file system (direct I/O, so every positioned read and
// write reaches the grabber at once): "user", the register file over the
// grabber's areas (a write at 0x10000 is answered before it returns);
// "c2h_0", the stream file: while the grabber streams (after FPGA command
// 14) reads give one frame of the camera, in pieces as the reads ask, then
// one empty reply (Wine's ReadFile on a file reads until its buffer is full
// or a read gives nothing), else nothing after a short wait; and
// "fault", a control file of the test's own: writing "read" or "write" makes
// the register file's reads or writes fail (EIO), "none" mends it. Linux
// only; mounting needs root (run it in a mount namespace of the test's own).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
  // One stream read of at most `size` bytes.
  size_t ReadStream(uint8_t* buffer, size_t size);
  // The frames sent whole, as "<size>:<FNV-1a hash>" texts.
  std::vector<std::string> SentFrames() const;

 private:
  SimAreas& areas_;
  std::string error_;
  struct fuse* fuse_ = nullptr;
  bool mounted_ = false;
  std::thread thread_;
  mutable std::mutex streamMutex_;
  std::vector<uint8_t> frame_;
  size_t frameAt_ = 0;
  bool frameOpen_ = false;
  uint32_t counter_ = 0;
  std::vector<std::string> sent_;
};

// "<size>:<FNV-1a hash>" of bytes.
std::string FrameHash(const uint8_t* bytes, size_t size);

}  // namespace bcam::pciesim
