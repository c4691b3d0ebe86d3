// The gate of a stream engine's receive threads, through which the camera
// object parks them while it changes settings (interrupt_grab), lets them
// run again, or makes them leave their loops.
//
// States: 0 run, 1 hold, 2 stop. Each of the `workers` threads passes the
// gate at every round: on hold it counts itself parked (the last of the
// running threads to park wakes the waiter), waits for resume, and counts
// itself resumed (the last wakes the resumer). A thread that leaves its
// loop for good (the engine's fatal latch) says so, and is no longer
// waited for: a hold after a fatal error returns at once.
//
// Lock: the gate's mutex is a leaf lock, never held with the engine mutex.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace bcam {

class GigeStreamGate {
 public:
  enum : uint32_t { kRun = 0, kHold = 1, kStop = 2 };

  explicit GigeStreamGate(int workers) : active_(workers) {}

  // Worker side: true to go on with the round, false to leave the loop.
  bool Pass();
  // The worker leaves its loop.
  void Leave();

  // Controller side.
  void Hold();        // state hold (not after stop)
  void WaitParked();  // until every running worker parked, or stop
  void Resume();      // state run; waits until the parked workers resumed
  void Stop();        // state stop, wakes everyone
  // An engine's interrupt_grab: enter holds the workers and waits until they
  // parked, leave resumes them. Refused (false, logged) from a worker itself,
  // which would wait for its own parking.
  bool Interrupt(bool enter, bool fromWorker);
  uint32_t State() const { return state_.load(); }

 private:
  std::atomic<uint32_t> state_{kRun};
  std::mutex mutex_;
  std::condition_variable run_;
  std::condition_variable parked_;
  std::condition_variable resumed_;
  int active_;  // workers still in their loops
  int parkedCount_ = 0;
  int resumedCount_ = 0;
};

}  // namespace bcam
