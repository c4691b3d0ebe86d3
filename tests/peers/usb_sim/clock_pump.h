// ClockPump: installs a manual clock and moves it on by 1 ms whenever some
// thread waits on it and no simulated device has work in hand, so code under
// test runs its waits and time-outs on the clock at full speed and a test
// reads the time they took from the clock.
//
// After each step the pump waits (briefly, in real time) until a woken waiter
// has looked at the clock again, so time moves at the pace of the waiters; a
// waiter may still see a millisecond or two extra, so tests compare times
// with a margin.
//
// A streaming camera's grab and pipeline threads work between their waits
// (a frame through the software pipeline takes a while under a sanitizer on
// a loaded machine); while one of them works, the test thread alone waiting
// must not move the clock, or a wait of seconds on the clock ends in far less
// real time with the frame still in hand. SetQuorum() tells how many threads
// wait on the clock when none of them has work: the pump moves the clock only
// when at least that many wait.
#pragma once

#include <atomic>
#include <cstddef>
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
  // The waiters the clock needs before it moves (1 unless set): set it when
  // the threads that wait on the clock have started, back to 1 before they
  // are stopped.
  void SetQuorum(size_t waiters) { quorum_.store(waiters < 1 ? 1 : waiters); }
  port::ManualClock& Clock() { return clock_; }

 private:
  void Run();

  bool (*const busy_)();
  CountingClock clock_;
  port::ScopedClock scoped_;
  std::atomic<bool> quit_{false};
  std::atomic<size_t> quorum_{1};
  std::thread thread_;
};

}  // namespace bcam::usbsim
