// Frame counting of the camera object: CFrameRate (frames in and out over
// time, and the delivered-frame-rate limit) and CFrameCount (the per-stream
// frame statistics). Both are bases of the front-buffer store.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace bcam {

// One sample of the rate ring: the counters just after the frame that made it.
struct FrameSample {
  uint32_t tick;  // milliseconds (monotonic clock, truncated to 32 bits)
  uint32_t in;
  uint32_t out;
};

// Counts incoming and outgoing frames and decides whether one more frame may
// go out without exceeding `limit` frames per second.
//
// Lock: Check, SetLimit and Reset take `lock` themselves; AddIn, AddOut and
// Allow expect the caller to hold it (the caller makes the decision and the
// count under one hold).
class CFrameRate {
 public:
  static constexpr uint32_t kRingSize = 151;
  // Frames closer than this to the newest sample add no sample.
  static constexpr uint32_t kMinSampleGapMs = 10;

  CFrameRate() = default;

  void Reset();                                 // counters and ring; keeps limit and bypass
  void SetLimit(uint32_t framesPerSecond);      // 0 = no limit
  void AddIn(uint32_t tick);                    // caller holds lock
  void AddOut(uint32_t tick);                   // caller holds lock
  bool Allow(bool force, uint32_t tick) const;  // caller holds lock
  bool Check();                                 // in, decide and (allowed) out, at NowMs()

  uint32_t SampleCount() const { return count_; }  // caller holds lock
  // i-th sample, oldest first (i < SampleCount()); caller holds lock.
  const FrameSample& Sample(uint32_t i) const { return ring_[(read_ + i) % kRingSize]; }

  std::atomic<uint32_t> firstTick{0};
  std::atomic<uint32_t> framesIn{0};
  std::atomic<uint32_t> framesOut{0};
  mutable std::mutex lock;
  std::atomic<uint8_t> bypass{0};  // every frame allowed ("framerate" switch)
  uint32_t limit = 0;              // guarded by lock

 private:
  void AddSample(uint32_t tick);

  FrameSample ring_[kRingSize] = {};
  uint32_t read_ = 0;
  uint32_t write_ = 0;
  uint32_t count_ = 0;
};

// Frame statistics of one stream (logged at stop, read by the statistics
// queries). Counters are atomics: each has one writing thread, readers are
// any thread.
class CFrameCount {
 public:
  // Clears the grab counters at start; the last sequence number becomes
  // all ones (no frame seen yet).
  void ResetGrabCounts() {
    grabOk = 0;
    grabRetry = 0;
    grabError = 0;
    sequenceGap = 0;
    lastSequence = 0xFFFFFFFFu;
  }

  std::atomic<uint32_t> grabOk{0};
  std::atomic<uint32_t> grabRetry{0};
  std::atomic<uint32_t> grabError{0};
  std::atomic<uint32_t> sequenceGap{0};
  std::atomic<uint32_t> lastSequence{0xFFFFFFFFu};
  std::atomic<uint32_t> frontOverflow{0};
  std::atomic<uint32_t> backOverflow{0};
  std::atomic<uint32_t> pipelineFrames{0};
  std::atomic<uint32_t> pipelineMicros{0};
  std::atomic<uint32_t> callbacks{0};
  std::atomic<uint32_t> imageEvents{0};
  std::atomic<uint32_t> pulledImages{0};
  std::atomic<uint32_t> stillEvents{0};
  std::atomic<uint32_t> pulledStills{0};
};

}  // namespace bcam
