// A clock for single-threaded fuzz runs: time stands still until someone
// waits, and every wait moves it on by a long step, so that sleeps and
// time-outs end at once and each run is the same for the same input.
#pragma once

#include <atomic>

#include "port/clock.h"

namespace bcam::fuzz {

class LeapClock final : public port::Clock {
 public:
  static constexpr int64_t kStepNs = 10'000'000'000;  // 10 s per wait

  int64_t NowNs() const override { return now_.load(); }
  bool IsManual() const override { return true; }
  void AddWaiter(port::ClockWaiter*) override { now_.fetch_add(kStepNs); }
  void RemoveWaiter(port::ClockWaiter*) override {}

 private:
  std::atomic<int64_t> now_{kStepNs};
};

}  // namespace bcam::fuzz
