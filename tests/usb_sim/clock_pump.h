// ClockPump: installs a ManualClock and moves it on by 1 ms whenever some
// thread waits on it, so code under test runs its waits and time-outs on the
// clock at full speed, and a test reads the time they took from the clock.
// A woken waiter may see a few extra milliseconds pass before it leaves, so
// tests compare times with a margin.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "port/clock.h"

namespace bcam::usbsim {

class ClockPump {
 public:
  explicit ClockPump(int64_t startMs = 1000);
  ~ClockPump();
  ClockPump(const ClockPump&) = delete;
  ClockPump& operator=(const ClockPump&) = delete;

  int64_t NowMs() const { return clock_.NowNs() / 1000000; }
  port::ManualClock& Clock() { return clock_; }

 private:
  port::ManualClock clock_;
  port::ScopedClock scoped_;
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

}  // namespace bcam::usbsim
