// PauseGate: the gate in front of a worker loop (one for the grab loop, one
// for the pipeline loop) through which a caller parks the worker at a safe
// point, lets it run again, or makes it leave its loop.
//
// States: 0 run, 1 hold (the worker parks at its next check), 2 stop (every
// check answers false until the next Reset). Holds nest: a worker held by
// two callers (a still capture and a flush that comes during it) runs again
// only after both resumed. WaitParked returns once the worker is parked,
// also when it was parked already; Resume of the last holder waits until
// the worker left its parking.
//
// A second worker that runs frames on a host's thread (a capture pin's
// streaming thread) passes the gate with Pass and holds the gate's work
// lock while it works on a frame; WaitParked takes that lock once the
// parked worker is parked, so a holder finds both out of their frames.
//
// Locks: the gate's mutex is a leaf lock; the work lock is taken before it
// and never while waiting on the gate. The worker's check reads the state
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

  void Reset();       // no holders, state run
  void Hold();        // one more holder, state hold
  void WaitParked();  // until the worker is parked, or stop
  // One holder less; the last one sets run, wakes the worker and waits for
  // its wake-up (or stop).
  void Resume();
  void Stop();  // state stop, wakes every waiter
  // The worker's check at the top of each pass: true to go on.
  bool Check();
  // The second worker's check: waits while held; false when stopped. It
  // takes no part in WaitParked's parking.
  bool Pass();
  bool IsStopped() const { return state_.load() == kStop; }
  std::mutex& WorkLock() { return work_; }

  uint32_t State() const { return state_.load(); }
  bool Running() const { return state_.load() == kRun; }

 private:
  int32_t holds_ = 0;    // guarded by mutex_
  bool parked_ = false;  // the worker waits in Check
  std::atomic<uint32_t> state_{kRun};
  std::mutex mutex_;
  std::mutex work_;
  std::condition_variable run_;
  std::condition_variable wokenCv_;
  std::condition_variable parkedCv_;
};

}  // namespace bcam
