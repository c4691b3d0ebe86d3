#include "camera/sync/pause_gate.h"

namespace bcam {

void PauseGate::Reset() {
  std::lock_guard<std::mutex> hold(mutex_);
  holds_ = 0;
  state_ = kRun;
}

// A stopped gate stays stopped until its next Reset.
void PauseGate::Hold() {
  std::lock_guard<std::mutex> hold(mutex_);
  if (state_ == kStop) return;
  ++holds_;
  state_ = kHold;
  // A last holder's Resume that waits for the worker's wake-up ends its
  // wait: the worker stays parked for this holder.
  wokenCv_.notify_all();
}

void PauseGate::WaitParked() {
  {
    std::unique_lock<std::mutex> hold(mutex_);
    parkedCv_.wait(hold, [this] { return parked_ || state_ == kStop; });
  }
  // A second worker inside a frame finishes it; its next Pass parks.
  std::lock_guard<std::mutex> frame(work_);
}

void PauseGate::Resume() {
  std::unique_lock<std::mutex> hold(mutex_);
  if (state_ == kStop) return;
  if (holds_ > 1) {  // another holder keeps the worker parked
    --holds_;
    return;
  }
  holds_ = 0;
  state_ = kRun;
  run_.notify_all();
  // A worker that never parked (it was busy elsewhere and saw the hold
  // lifted) has nothing to wait for; a new hold keeps a parked one parked.
  wokenCv_.wait(hold, [this] { return !parked_ || state_ != kRun; });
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
    parked_ = true;
    parkedCv_.notify_all();
    run_.wait(hold, [this] { return state_ != kHold; });
    parked_ = false;
    wokenCv_.notify_all();
  }
  return state_ != kStop;
}

bool PauseGate::Pass() {
  if (state_.load() != kHold) return state_.load() != kStop;
  std::unique_lock<std::mutex> hold(mutex_);
  run_.wait(hold, [this] { return state_ != kHold; });
  return state_ != kStop;
}

}  // namespace bcam
