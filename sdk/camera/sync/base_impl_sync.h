// Small synchronisation parts of the camera object: the trigger-synchronous
// wait (ImplTriggerSync) and the gate that counts callers inside a pull
// (BusyGate). Each part's lock is a leaf lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace bcam {

// The trigger-synchronous wait: state 0 idle, 1 or more armed (a caller
// waits for the next frame), -1 cancelled by a stop.
class ImplTriggerSync {
 public:
  std::mutex triggerMutex;
  std::condition_variable triggerCv;
  int32_t triggerState = 0;  // guarded by triggerMutex
};

// Counts the callers inside a pull so that a stop can wait for them to leave
// before it frees the back buffers.
class BusyGate {
 public:
  void Reset() {
    count_ = 0;
    draining_ = false;
  }
  // False while draining; a caller that raced with Drain leaves again.
  bool Enter() {
    if (draining_) return false;
    count_.fetch_add(1);
    if (draining_) {
      Leave();
      return false;
    }
    return true;
  }
  void Leave() {
    if (count_.fetch_sub(1) == 1 && draining_) {
      std::lock_guard<std::mutex> hold(mutex_);
      cv_.notify_all();
    }
  }
  // Refuses new callers and waits until every caller has left.
  void Drain() {
    std::unique_lock<std::mutex> hold(mutex_);
    draining_ = true;
    cv_.wait(hold, [this] { return count_.load() == 0; });
  }
  int32_t Count() const { return count_.load(); }

 private:
  std::atomic<int32_t> count_{0};
  std::atomic<bool> draining_{false};
  std::mutex mutex_;
  std::condition_variable cv_;
};

}  // namespace bcam
