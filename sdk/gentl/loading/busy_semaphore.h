// The busy semaphore of a GenTL interface: a counting semaphore (count 1 at
// start) that keeps the interface's device-list update, an open camera on it
// and its replug commands apart. A try-acquire decrements the count with a
// compare-and-swap while it is above zero; a timed acquire retries until its
// deadline on the library's clock (spinning a little, then yielding, then
// sleeping 1 ms between tries); a release increments the count.
#pragma once

#include <atomic>
#include <cstdint>

namespace bcam {

class BusySemaphore {
 public:
  explicit BusySemaphore(int32_t count = 1) : count_(count) {}
  BusySemaphore(const BusySemaphore&) = delete;
  BusySemaphore& operator=(const BusySemaphore&) = delete;

  bool TryAcquire();
  // False when `timeoutMs` of the clock passed without the count.
  bool Acquire(int64_t timeoutMs);
  void Release() { count_.fetch_add(1, std::memory_order_release); }
  int32_t Count() const { return count_.load(std::memory_order_relaxed); }

 private:
  std::atomic<int32_t> count_;
};

}  // namespace bcam
