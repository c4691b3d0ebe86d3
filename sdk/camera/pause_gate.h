// PauseGate: the gate in front of a worker loop (one for the grab loop, one
// for the pipeline loop) through which a caller parks the worker at a safe
// point, lets it run again, or makes it leave its loop.
//
// States: 0 run, 1 hold (the worker parks at its next check), 2 stop (every
// check answers false until the next Reset). The worker counts its parking
// and its wake-up only the first time after each hold, so WaitParked and
// Resume each see exactly one transition.
//
// Lock: the gate's mutex is a leaf lock. The worker's check reads the state
// without the lock while it is not 1.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace bcam {

class PauseGate {
 public:
  enum : uint32_t { kRun = 0, kHold = 1, kStop = 2 };

  void Reset();       // counts 0, state run
  void Hold();        // counts 0, state hold
  void WaitParked();  // until the worker parked once, or stop
  void Resume();      // state run, wakes the worker, waits for its wake-up (or stop)
  void Stop();        // state stop, wakes every waiter
  // The worker's check at the top of each pass: true to go on.
  bool Check();

  uint32_t State() const { return state_.load(); }
  bool Running() const { return state_.load() == kRun; }

 private:
  int32_t parked_ = 0;  // guarded by mutex_
  int32_t woken_ = 0;
  std::atomic<uint32_t> state_{kRun};
  std::mutex mutex_;
  std::condition_variable run_;
  std::condition_variable wokenCv_;
  std::condition_variable parkedCv_;
};

}  // namespace bcam
