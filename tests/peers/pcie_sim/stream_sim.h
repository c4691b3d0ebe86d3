// StreamSim: the simulated grabber's stream file for the Linux engine, as
// one end of a sequenced-packet socket pair handed to the SDK's open: each
// read gives one message, so one frame per read as the driver gives it (a
// read that finds nothing waits, as the driver's read would). While the
// grabber streams (after FPGA command 14, until 12) a thread sends frames of
// the simulated camera, numbered from 0, and keeps each as the reference of
// what was sent; what was not read when the stream ends is dropped (the
// driver keeps no frame over a stop). Faults: the next frames cut short, a
// silent stream. Linux only.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "peers/pcie_sim/grabber_sim.h"

namespace bcam::pciesim {

class StreamSim {
 public:
  explicit StreamSim(GrabberSim& sim);
  ~StreamSim();
  StreamSim(const StreamSim&) = delete;
  StreamSim& operator=(const StreamSim&) = delete;

  // A new descriptor of the SDK's end (the engine closes its own).
  int Open();
  // The paths the SDK asked to open, in order.
  std::vector<std::string>& Paths() { return paths_; }

  void CutNext(uint32_t frames, uint32_t bytes);
  void SetSilent(bool silent) { silent_ = silent; }
  // The frame number of these bytes among the whole frames sent, or -1.
  int64_t Find(const uint8_t* data, size_t size) const;
  uint64_t Sent() const { return sentCount_.load(); }
  // The bytes of whole frame `n` as sent (empty: none such).
  std::vector<uint8_t> SentFrame(uint32_t n) const;

 private:
  void Run();
  // Drops what the SDK has not read (the stream's end).
  void Drop();

  GrabberSim& sim_;
  int ends_[2] = {-1, -1};
  std::vector<std::string> paths_;
  std::atomic<bool> quit_{false}, silent_{false};
  std::atomic<uint32_t> cutFrames_{0}, cutBytes_{0};
  std::atomic<uint64_t> sentCount_{0};
  std::mutex sendMutex_;  // a send against the drop at the stream's end
  mutable std::mutex mutex_;
  std::map<uint32_t, std::vector<uint8_t>> sent_;
  std::thread thread_;
};

}  // namespace bcam::pciesim
