#include "port/clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace bcam::port {
namespace {

class Steady final : public Clock {
 public:
  int64_t NowNs() const override {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
  }
};

Steady steadyClock;
std::atomic<Clock*> currentClock{&steadyClock};

}  // namespace

Clock& SteadyClock() { return steadyClock; }
Clock& CurrentClock() { return *currentClock.load(std::memory_order_acquire); }

Clock* SetClock(Clock* clock) { return currentClock.exchange(clock ? clock : &steadyClock, std::memory_order_acq_rel); }

namespace detail {

bool WaitUntilNs(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int64_t deadlineNs, PredicateFn pred,
                 void* context) {
  Clock& clock = CurrentClock();
  if (!clock.IsManual()) {
    if (deadlineNs < 0) {
      while (!pred(context)) cv.wait(lock);
      return true;
    }
    // The steady clock's origin is the origin of std::chrono::steady_clock.
    std::chrono::steady_clock::time_point deadline{std::chrono::nanoseconds(deadlineNs)};
    return cv.wait_until(lock, deadline, [&] { return pred(context); });
  }

  // Manual clock: register without holding the caller's lock (see the lock
  // order in the header), then block untimed; Advance() notifies under our
  // mutex, so a move of the clock between our check and our wait is not lost.
  // The caller's lock is open again while we leave the list, so another
  // thread may take what ended our wait (an auto-reset event, a queue
  // entry): then we wait again, unless the deadline has passed.
  for (;;) {
    ClockWaiter waiter{lock.mutex(), &cv};
    lock.unlock();
    clock.AddWaiter(&waiter);
    lock.lock();
    while (!pred(context)) {
      if (deadlineNs >= 0 && clock.NowNs() >= deadlineNs) break;
      cv.wait(lock);
    }
    lock.unlock();
    clock.RemoveWaiter(&waiter);
    lock.lock();
    if (pred(context)) return true;
    if (deadlineNs >= 0 && clock.NowNs() >= deadlineNs) return false;
  }
}

}  // namespace detail

void SleepMs(int64_t ms) {
  if (ms <= 0) return;
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock<std::mutex> lock(mutex);
  WaitFor(cv, lock, ms, [] { return false; });
}

int64_t ManualClock::NowNs() const { return nowNs_.load(std::memory_order_acquire); }

void ManualClock::AddWaiter(ClockWaiter* w) {
  std::lock_guard<std::mutex> guard(mutex_);
  waiters_.push_back(w);
  waitersChanged_.notify_all();
}

void ManualClock::RemoveWaiter(ClockWaiter* w) {
  std::lock_guard<std::mutex> guard(mutex_);
  waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), w), waiters_.end());
  waitersChanged_.notify_all();
}

void ManualClock::AdvanceNs(int64_t ns) {
  std::lock_guard<std::mutex> guard(mutex_);
  nowNs_.fetch_add(ns, std::memory_order_acq_rel);
  // A waiter cannot leave while we hold mutex_ (RemoveWaiter needs it), so
  // every registered mutex and condition variable is alive here.
  for (ClockWaiter* w : waiters_) {
    std::lock_guard<std::mutex> waiterGuard(*w->mutex);
    w->cv->notify_all();
  }
}

size_t ManualClock::Waiters() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return waiters_.size();
}

void ManualClock::AwaitWaiters(size_t count) const {
  std::unique_lock<std::mutex> lock(mutex_);
  waitersChanged_.wait(lock, [&] { return waiters_.size() >= count; });
}

}  // namespace bcam::port
