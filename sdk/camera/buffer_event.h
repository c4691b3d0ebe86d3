// bcam::Event: a portable event (auto- or manual-reset) for the frame
// buffers.
//
// STAND-IN: this local event stays until the port layer's event lands
// (sdk/port/); then this file goes and its users include the port layer's
// event instead. Keep the interface: Set(), Reset(), Wait(timeout_ms) -> bool.
//
// Time-outs run on an injectable clock: SetEventClock() installs a
// millisecond clock (null = the steady clock). With an installed clock a
// timed wait re-checks that clock at least every kEventPollMs of real time,
// so a test that advances its clock sees the waiter time out promptly.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace bcam {

using EventClockFn = int64_t (*)();

inline constexpr uint32_t kEventInfinite = 0xFFFFFFFFu;
inline constexpr int kEventPollMs = 2;

namespace detail {
inline EventClockFn& EventClockSlot() {
  static EventClockFn clock = nullptr;
  return clock;
}
}  // namespace detail

// Installs the millisecond clock of every timed Event wait (null: steady clock).
inline void SetEventClock(EventClockFn clock) { detail::EventClockSlot() = clock; }

class Event {
 public:
  Event(bool manualReset, bool initiallySet) : manual_(manualReset), set_(initiallySet) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      set_ = true;
    }
    if (manual_) cv_.notify_all(); else cv_.notify_one();
  }

  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = false;
  }

  // True when the event was set within timeout_ms (kEventInfinite: no
  // limit); an auto-reset event is consumed by the waiter it releases.
  bool Wait(uint32_t timeout_ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!set_ && timeout_ms != kEventInfinite) {
      EventClockFn clock = detail::EventClockSlot();
      if (clock == nullptr) {
        cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return set_; });
      } else {
        const int64_t deadline = clock() + timeout_ms;
        while (!set_ && clock() < deadline)
          cv_.wait_for(lock, std::chrono::milliseconds(kEventPollMs));
      }
    } else if (!set_) {
      cv_.wait(lock, [this] { return set_; });
    }
    if (!set_) return false;
    if (!manual_) set_ = false;
    return true;
  }

  bool IsSet() {
    std::lock_guard<std::mutex> lock(mutex_);
    return set_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  const bool manual_;
  bool set_;
};

}  // namespace bcam
