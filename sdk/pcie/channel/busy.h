// The channel's "in use" mark: a semaphore of one count, taken by an open
// camera for its whole life and, without waiting, by the presence probe.
// Waits run on the SDK's clock. Within one process only.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "port/clock.h"

namespace bcam::pcie {

class BusySemaphore {
 public:
  bool TryTake() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!free_) return false;
    free_ = false;
    return true;
  }
  // Waits up to `timeoutMs` (negative: without end) for the count.
  bool Take(int64_t timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!port::WaitFor(freed_, lock, timeoutMs, [this] { return free_; })) return false;
    free_ = false;
    return true;
  }
  void Give() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      free_ = true;
    }
    freed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  bool free_ = true;
};

}  // namespace bcam::pcie
