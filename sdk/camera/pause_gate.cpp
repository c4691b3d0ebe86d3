#include "camera/pause_gate.h"

namespace bcam {

void PauseGate::Reset() {
  std::lock_guard<std::mutex> hold(mutex_);
  parked_ = woken_ = 0;
  state_ = kRun;
}

// A stopped gate stays stopped until its next Reset.
void PauseGate::Hold() {
  std::lock_guard<std::mutex> hold(mutex_);
  if (state_ == kStop) return;
  parked_ = woken_ = 0;
  state_ = kHold;
}

void PauseGate::WaitParked() {
  std::unique_lock<std::mutex> hold(mutex_);
  parkedCv_.wait(hold, [this] { return parked_ >= 1 || state_ == kStop; });
}

void PauseGate::Resume() {
  std::unique_lock<std::mutex> hold(mutex_);
  if (state_ == kStop) return;
  state_ = kRun;
  run_.notify_all();
  // A worker that never parked (it was busy elsewhere and saw the hold
  // lifted) has nothing to count; only wait for one that did park.
  wokenCv_.wait(hold, [this] { return parked_ == 0 || woken_ >= 1 || state_ == kStop; });
}

void PauseGate::Stop() {
  std::lock_guard<std::mutex> hold(mutex_);
  state_ = kStop;
  run_.notify_all();
  wokenCv_.notify_all();
  parkedCv_.notify_all();
}

bool PauseGate::Check() {
  if (state_.load() != kHold) return state_.load() != kStop;
  std::unique_lock<std::mutex> hold(mutex_);
  if (state_ == kHold) {
    if (parked_++ == 0) parkedCv_.notify_one();
    run_.wait(hold, [this] { return state_ != kHold; });
    if (woken_++ == 0) wokenCv_.notify_one();
  }
  return state_ != kStop;
}

}  // namespace bcam
