// The SDK's monotonic clock, and the waits and sleeps that run on it.
//
// All SDK code reads time through NowMs()/NowNs() and waits through WaitFor(),
// WaitUntilMs() and SleepMs(), never through std::chrono or the OS directly.
// The process-wide clock is the steady clock unless a test installs another
// one with SetClock() (normally a ManualClock through ScopedClock).
//
// With the steady clock, WaitFor() behaves like
// std::condition_variable::wait_for(lock, timeout, predicate).
// With a ManualClock, time moves only when the test calls Advance(); a timed
// wait returns (predicate false) exactly when the clock reaches its deadline,
// and SleepMs() returns when the clock has moved on by the given time. No
// wall-clock time passes in such tests.
//
// Lock order: a waiter's own mutex is never held while the clock's waiter list
// is locked by the waiter; ManualClock::Advance() takes the list lock and then
// each waiter's mutex in turn. So Advance() must not be called while holding a
// mutex that some clock waiter waits with.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace bcam::port {

// Time-out value meaning "no time-out".
inline constexpr int64_t kWaitForever = -1;

// A waiter registered with a clock while it blocks: the mutex it waits with
// and the condition variable to notify.
struct ClockWaiter {
  std::mutex* mutex;
  std::condition_variable* cv;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Nanoseconds since an arbitrary fixed origin; never decreases.
  virtual int64_t NowNs() const = 0;
  // True when time moves only by explicit calls: waits then block without a
  // time-out and the clock wakes them when it moves (AddWaiter/RemoveWaiter).
  virtual bool IsManual() const { return false; }
  virtual void AddWaiter(ClockWaiter*) {}
  virtual void RemoveWaiter(ClockWaiter*) {}
};

// The steady clock of the system.
Clock& SteadyClock();
// The process-wide clock in use.
Clock& CurrentClock();
// Installs `clock` (nullptr: the steady clock) and returns the previous one.
// Install before the code under test starts waiting.
Clock* SetClock(Clock* clock);

inline int64_t NowNs() { return CurrentClock().NowNs(); }
inline int64_t NowMs() { return CurrentClock().NowNs() / 1000000; }
// The clock's milliseconds on 32 bits, wrapping: the tick counts that the
// interface's records and the devices' time stamps keep.
inline uint32_t TickMs() { return static_cast<uint32_t>(NowMs()); }

namespace detail {
using PredicateFn = bool (*)(void* context);
// Waits on `cv` with `lock` (held) until `pred` is true or the clock reaches
// `deadlineNs` (kWaitForever: no deadline). Returns the last value of `pred`.
bool WaitUntilNs(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int64_t deadlineNs, PredicateFn pred,
                 void* context);
}  // namespace detail

// Waits until `pred()` holds or `deadlineMs` (clock time) is reached.
// `lock` must be held; it is held again on return. Returns pred().
template <class Predicate>
bool WaitUntilMs(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int64_t deadlineMs, Predicate pred) {
  return detail::WaitUntilNs(
      cv, lock, deadlineMs < 0 ? kWaitForever : deadlineMs * 1000000,
      [](void* p) { return static_cast<bool>((*static_cast<Predicate*>(p))()); }, &pred);
}

// Waits until `pred()` holds or `timeoutMs` has passed on the clock
// (kWaitForever or any negative value: no time-out). Returns pred().
template <class Predicate>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int64_t timeoutMs, Predicate pred) {
  int64_t deadline = timeoutMs < 0 ? kWaitForever : NowNs() + timeoutMs * 1000000;
  return detail::WaitUntilNs(
      cv, lock, deadline, [](void* p) { return static_cast<bool>((*static_cast<Predicate*>(p))()); }, &pred);
}

// Sleeps `ms` milliseconds of the clock (0 or less: returns at once).
void SleepMs(int64_t ms);

// A clock that moves only when told. Thread-safe.
class ManualClock : public Clock {
 public:
  explicit ManualClock(int64_t startNs = 0) : nowNs_(startNs) {}
  int64_t NowNs() const override;
  bool IsManual() const override { return true; }
  void AddWaiter(ClockWaiter* w) override;
  void RemoveWaiter(ClockWaiter* w) override;

  // Moves the clock on and wakes every waiter so it can look at its deadline.
  void AdvanceNs(int64_t ns);
  void AdvanceMs(int64_t ms) { AdvanceNs(ms * 1000000); }
  // Number of threads blocked in a wait or sleep on this clock right now.
  size_t Waiters() const;
  // Blocks until at least `count` threads wait on this clock (so that a test
  // can advance time knowing the waits have begun).
  void AwaitWaiters(size_t count) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable waitersChanged_;
  std::atomic<int64_t> nowNs_;  // read without mutex_ (waiters hold their own lock)
  std::vector<ClockWaiter*> waiters_;
};

// Installs a clock for the life of the object and restores the previous one.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock) : previous_(SetClock(&clock)) {}
  ~ScopedClock() { SetClock(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

}  // namespace bcam::port
