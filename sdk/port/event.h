// Events in the style of the Windows kernel's, built on a mutex and a
// condition variable so that every build behaves alike, and waiting on the
// injectable clock (port/clock.h).
//
//   Event stop(Event::Mode::Manual);     // stays set until Reset()
//   Event frame(Event::Mode::Auto);      // one successful Wait() clears it
//   if (!frame.Wait(timeoutMs)) ...      // false: timed out
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "port/clock.h"

namespace bcam::port {

class Event {
 public:
  enum class Mode { Auto, Manual };

  explicit Event(Mode mode, bool initiallySet = false) : mode_(mode), set_(initiallySet) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Signals the event. Auto mode: releases one waiter (or the next one to
  // come). Manual mode: releases every waiter until Reset().
  void Set();
  void Reset();
  bool IsSet() const;
  // Waits until the event is set or `timeoutMs` of the clock have passed
  // (kWaitForever: no time-out; 0: only tests). Returns true when the event
  // was set; in auto mode that wait consumed the signal.
  bool Wait(int64_t timeoutMs = kWaitForever);

 private:
  const Mode mode_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool set_;
};

}  // namespace bcam::port
