// Band workers: up to three threads that share the band steps of a colour
// frame with the pipeline thread.
//
// Owner: one BandWorkers per pipeline, driven only by the pipeline thread
// (Start, Split, Stop; Start and Stop never overlap a Split). Each worker
// waits on its own start event, runs the body for its band and counts itself
// done; the last one signals the done event on which Split waits. The band
// table is written before the start events are signalled and read by a
// worker only after its event fired.
//
// Locks: each event has its own mutex, held only inside Set/Wait; no lock is
// ever held while a band body runs, so there is no lock order to keep.
//
// Workers are created in index order and creation stops at the first
// failure, so the counted workers are always 0 .. Count() - 1 and Split never
// waits for a worker that does not exist.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace bcam {

// An event that releases one Wait per Set and then clears itself.
class AutoResetEvent {
 public:
  void Set();
  void Wait();
  void Reset();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool signalled_ = false;
};

// The work of one band: band index (workers 0..n-1, the pipeline thread n),
// first row, row count, and whether it runs on a worker (a worker body tests
// the pipeline's stop byte before each step).
using BandBodyFn = void (*)(void* owner, unsigned band, uint8_t* start, uint32_t rows, bool onWorker);

class BandWorkers {
 public:
  static constexpr unsigned kMaxWorkers = 3;

  BandWorkers() = default;
  ~BandWorkers() { Stop(); }
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  // Creates up to `count` (at most 3) workers running `body`; returns how
  // many exist. A running set is left as it is.
  unsigned Start(unsigned count, BandBodyFn body, void* owner);
  // Wakes, joins and forgets every worker; the state is as new afterwards.
  void Stop();

  bool Running() const { return running_.load(std::memory_order_acquire); }
  unsigned Count() const { return count_; }

  // Splits `height` rows of `image` (rows `strideBytes` apart): worker i
  // takes rows i*t .. (i+1)*t-1 with t = height / (n + 1), the calling
  // thread the rest; returns when every band is done. Without workers the
  // calling thread runs the whole image as band 0.
  void Split(uint8_t* image, size_t strideBytes, uint32_t height);

  // The band table of the last split.
  uint32_t BandRows(unsigned i) const { return rows_[i]; }
  uint8_t* BandStart(unsigned i) const { return start_[i]; }

 private:
  void WorkerLoop(unsigned index);

  std::atomic<bool> running_{false};
  uint8_t* start_[kMaxWorkers] = {};
  uint32_t rows_[kMaxWorkers] = {};
  std::atomic<int32_t> done_{0};
  unsigned count_ = 0;
  AutoResetEvent startEvent_[kMaxWorkers];
  AutoResetEvent doneEvent_;
  std::thread threads_[kMaxWorkers];
  BandBodyFn body_ = nullptr;
  void* owner_ = nullptr;
};

// Test seam: asked before worker `index` is created; false makes that
// creation fail as if the system refused the thread. Null: always create.
using WorkerCreateHook = bool (*)(unsigned index);
void SetWorkerCreateHook(WorkerCreateHook hook);

// Workers a pipeline gets: none unless the camera is colour, not a
// hardware-ISP model, multithread is on and there are at least 4
// processors; then 1 below 8 processors, else 3.
unsigned BandWorkerCount(bool mono, bool hardwareIsp, bool multithread, unsigned processors);

}  // namespace bcam
