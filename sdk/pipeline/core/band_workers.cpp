/*
 * Runs one image function over horizontal bands, on a few long-lived threads plus the calling one.
 * Split writes each band's start and rows, wakes its worker through that worker's event, does the
 * last band itself and waits until the final worker to finish signals. Start must come before
 * Split, and neither Split nor Stop may overlap a running Split, because the band fields and the
 * counter are shared.
 */
#include "pipeline/core/band_workers.h"

#include <system_error>

#include "foundation/log/log.h"

namespace bcam {
namespace {
std::atomic<WorkerCreateHook> g_createHook{nullptr};
}  // namespace

void SetWorkerCreateHook(WorkerCreateHook hook) { g_createHook.store(hook); }

unsigned BandWorkerCount(bool mono, bool hardwareIsp, bool multithread, unsigned processors) {
  if (mono || hardwareIsp || !multithread || processors < 4) return 0;
  return processors < 8 ? 1 : 3;
}

void AutoResetEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
  }
  cv_.notify_one();
}

void AutoResetEvent::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The signal is remembered, so a Set before the Wait is not lost, and the predicate ignores
  // spurious wake-ups.
  cv_.wait(lock, [this] { return signalled_; });
  signalled_ = false;
}

void AutoResetEvent::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  signalled_ = false;
}

unsigned BandWorkers::Start(unsigned count, BandBodyFn body, void* owner) {
  if (Running()) return count_;
  if (count > kMaxWorkers) count = kMaxWorkers;
  body_ = body;
  owner_ = owner;
  done_.store(0);
  doneEvent_.Reset();
  // Set before the threads exist, or a new worker would leave its loop at once.
  running_.store(true, std::memory_order_release);
  for (unsigned i = 0; i < count; ++i) {
    startEvent_[i].Reset();
    WorkerCreateHook hook = g_createHook.load();
    if (hook && !hook(i)) break;
    try {
      threads_[i] = std::thread(&BandWorkers::WorkerLoop, this, i);
    } catch (const std::system_error&) {
      break;
    }
    ++count_;
  }
  // The body is kept even without workers, so Split then does the whole image on the calling
  // thread.
  if (count_ == 0) running_.store(false, std::memory_order_release);
  return count_;
}

void BandWorkers::Stop() {
  // Cleared before the wake-up, so a woken worker leaves without touching a band.
  running_.store(false, std::memory_order_release);
  for (unsigned i = 0; i < count_; ++i) {
    startEvent_[i].Set();
    if (threads_[i].joinable()) threads_[i].join();
    startEvent_[i].Reset();
  }
  doneEvent_.Reset();
  done_.store(0);
  count_ = 0;
  for (unsigned i = 0; i < kMaxWorkers; ++i) {
    start_[i] = nullptr;
    rows_[i] = 0;
  }
  body_ = nullptr;
  owner_ = nullptr;
}

void BandWorkers::WorkerLoop(unsigned index) {
  BCAM_LOG_DEBUG("threadBottom", "<--");
  while (running_.load(std::memory_order_acquire)) {
    startEvent_[index].Wait();
    if (!running_.load(std::memory_order_acquire)) break;
    body_(owner_, index, start_[index], rows_[index], true);
    if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == static_cast<int32_t>(count_)) doneEvent_.Set();
  }
  BCAM_LOG_DEBUG("threadBottom", "-->");
}

void BandWorkers::Split(uint8_t* image, size_t strideBytes, uint32_t height) {
  if (body_ == nullptr) return;
  const unsigned n = count_;
  if (n == 0) {
    body_(owner_, 0, image, height, false);
    return;
  }
  // The last band takes the remainder: 1081 rows and 3 workers give 270 rows each and 271 here.
  const uint32_t t = height / (n + 1);
  for (unsigned i = 0; i < n; ++i) {
    rows_[i] = t;
    start_[i] = image + strideBytes * i * t;
    startEvent_[i].Set();
  }
  body_(owner_, n, image + strideBytes * n * t, height - n * t, false);
  doneEvent_.Wait();
  done_.store(0);
}

}  // namespace bcam
