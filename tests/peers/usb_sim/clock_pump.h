// ClockPump: installs a manual clock and moves it on by 1 ms whenever some
// thread waits on it and no simulated device has work in hand, so code under
// test runs its waits and time-outs on the clock at full speed and a test
// reads the time they took from the clock.
//
// After each step the pump waits (briefly, in real time) until a woken waiter
// has looked at the clock again, so time moves at the pace of the waiters; a
// waiter may still see a millisecond or two extra, so tests compare times
// with a margin.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "port/clock.h"

namespace bcam::usbsim {

// A manual clock that counts how often it is read.
class CountingClock : public port::ManualClock {
 public:
  using ManualClock::ManualClock;
  int64_t NowNs() const override {
    reads_.fetch_add(1, std::memory_order_relaxed);
    return ManualClock::NowNs();
  }
  uint64_t Reads() const { return reads_.load(std::memory_order_relaxed); }

 private:
  mutable std::atomic<uint64_t> reads_{0};
};

class ClockPump {
 public:
  // busy: a further test of work in hand (simulated devices other than
  // SimUsbTransport), or null.
  explicit ClockPump(int64_t startMs = 1000, bool (*busy)() = nullptr);
  ~ClockPump();
  ClockPump(const ClockPump&) = delete;
  ClockPump& operator=(const ClockPump&) = delete;

  int64_t NowMs() const { return clock_.ManualClock::NowNs() / 1000000; }
  port::ManualClock& Clock() { return clock_; }

 private:
  void Run();

  bool (*const busy_)();
  CountingClock clock_;
  port::ScopedClock scoped_;
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

}  // namespace bcam::usbsim
