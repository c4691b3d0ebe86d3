// The stand-in driver's view of the wire (Linux): a packet socket on the
// host interface of the test network hands it the camera's stream datagrams
// sent to the engine's socket 0, and sends its acknowledgements as raw
// Ethernet frames, as the packet driver takes datagrams off the adapter
// before the UDP stack and puts its own frames on it.
//
// Threads: one reader thread of its own, from construction (in the calling
// thread's network namespace) to destruction.
#pragma once
#if defined(__linux__)

#include <atomic>
#include <string>
#include <thread>

#include "peers/gige_sim/stand_in_driver.h"

namespace bcam::gigesim {

class DriverTap {
 public:
  DriverTap(StandInDriver& driver, const std::string& interfaceName);
  ~DriverTap();
  DriverTap(const DriverTap&) = delete;
  DriverTap& operator=(const DriverTap&) = delete;
  bool ok() const { return fd_ >= 0; }
  // Datagrams handed to the driver so far.
  int Fed() const { return fed_.load(); }

 private:
  void Read();

  StandInDriver& driver_;
  int fd_ = -1;
  int ifindex_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> fed_{0};
  std::thread thread_;
};

}  // namespace bcam::gigesim

#endif  // __linux__
