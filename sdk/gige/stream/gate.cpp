/*
 * Workers read one atomic state without locking and take the mutex just to park or to leave. The
 * controller changes the state under that same mutex, so no change can slip in between a worker's
 * test and its wait. Interrupt pairs Hold with WaitParked to enter and calls Resume to leave. Stop
 * is final: Hold and Resume return at once after it.
 */
#include "gige/stream/gate.h"

#include "foundation/log/log.h"

namespace bcam {

bool GigeStreamGate::Pass() {
  const uint32_t s = state_.load(std::memory_order_acquire);
  if (s != kHold) return s != kStop;
  std::unique_lock<std::mutex> lock(mutex_);
  if (state_ == kHold) {
    if (++parkedCount_ >= active_) parked_.notify_all();
    run_.wait(lock, [this] { return state_ != kHold; });
    if (++resumedCount_ >= parkedCount_) resumed_.notify_all();
  }
  return state_ != kStop;
}

void GigeStreamGate::Leave() {
  std::lock_guard<std::mutex> lock(mutex_);
  --active_;
  parked_.notify_all();
}

void GigeStreamGate::Hold() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ == kStop) return;
  parkedCount_ = resumedCount_ = 0;
  state_ = kHold;
}

void GigeStreamGate::WaitParked() {
  std::unique_lock<std::mutex> lock(mutex_);
  parked_.wait(lock, [this] { return parkedCount_ >= active_ || state_ == kStop; });
}

void GigeStreamGate::Resume() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (state_ == kStop) return;
  state_ = kRun;
  run_.notify_all();
  // Waiting here keeps a following Hold from zeroing the counts and setting hold again while a
  // woken worker is still inside Pass, where it would sleep on uncounted.
  resumed_.wait(lock, [this] { return resumedCount_ >= parkedCount_ || state_ == kStop; });
}

bool GigeStreamGate::Interrupt(bool enter, bool fromWorker) {
  if (fromWorker) {
    BCAM_LOG_ERROR("interrupt_grab", "ignore, wrong thread");
    return false;
  }
  if (enter) {
    BCAM_LOG_DEBUG("interrupt_grab", "<--, enter");
    Hold();
    WaitParked();
    BCAM_LOG_DEBUG("interrupt_grab", "-->, enter");
    return true;
  }
  BCAM_LOG_DEBUG("interrupt_grab", "leave");
  Resume();
  return true;
}

void GigeStreamGate::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = kStop;
  run_.notify_all();
  parked_.notify_all();
  resumed_.notify_all();
}

}  // namespace bcam
