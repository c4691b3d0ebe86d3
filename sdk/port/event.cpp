#include "port/event.h"

namespace bcam::port {

void Event::Set() {
  std::lock_guard<std::mutex> guard(mutex_);
  set_ = true;
  if (mode_ == Mode::Manual) {
    cv_.notify_all();
  } else {
    cv_.notify_one();
  }
}

void Event::Reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  set_ = false;
}

bool Event::IsSet() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return set_;
}

bool Event::Wait(int64_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!WaitFor(cv_, lock, timeoutMs, [this] { return set_; })) return false;
  if (mode_ == Mode::Auto) set_ = false;
  return true;
}

}  // namespace bcam::port
