// WindowResponder: the simulated grabber answering in a mapped register
// window, as the Linux driver's device does: it maps the same file shared
// and a thread polls the command area. A register request is taken once its
// checksums verify (a torn or wrong block is left alone and never
// acknowledged), an FPGA block once it is unchanged over two polls; a block
// equal to the one taken last is not taken again. The reply is stored before
// the acknowledge word, which is stored with release order; delayed answers
// show when their time comes on the SDK's clock. Linux only.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "peers/pcie_sim/grabber_sim.h"

namespace bcam::pciesim {

class WindowResponder {
 public:
  // Maps `file` (kAreaBytes of it) and starts answering.
  WindowResponder(GrabberSim& sim, const std::string& file);
  ~WindowResponder();
  WindowResponder(const WindowResponder&) = delete;
  WindowResponder& operator=(const WindowResponder&) = delete;

  // Empty when the window is mapped, else what failed.
  const std::string& Error() const { return error_; }
  // Stores bytes in the window (a stale word, a block of the test's own).
  void Poke(uint32_t offset, const std::vector<uint8_t>& bytes);
  std::vector<uint8_t> Peek(uint32_t offset, uint32_t count) const;

 private:
  void Run();
  bool Sealed(const std::vector<uint8_t>& block) const;

  GrabberSim& sim_;
  uint8_t* window_ = nullptr;
  std::string error_;
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

}  // namespace bcam::pciesim
