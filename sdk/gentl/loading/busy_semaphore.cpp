#include "gentl/loading/busy_semaphore.h"

#include <thread>

#include "port/clock.h"

namespace bcam {

bool BusySemaphore::TryAcquire() {
  int32_t n = count_.load(std::memory_order_relaxed);
  while (n > 0)
    if (count_.compare_exchange_weak(n, n - 1, std::memory_order_acquire, std::memory_order_relaxed)) return true;
  return false;
}

bool BusySemaphore::Acquire(int64_t timeoutMs) {
  constexpr int kSpins = 64, kYields = 16;
  const int64_t deadline = port::NowMs() + timeoutMs;
  for (int attempt = 0;; ++attempt) {
    if (TryAcquire()) return true;
    if (port::NowMs() >= deadline) return false;
    if (attempt < kSpins) continue;
    if (attempt < kSpins + kYields)
      std::this_thread::yield();
    else
      port::SleepMs(1);
  }
}

}  // namespace bcam
