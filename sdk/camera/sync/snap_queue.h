// The snap queue of a camera object: the still requests made by `snap`,
// served in order by the pipeline thread, with its mutex (a leaf lock) and
// the snap-pending flag that lets the pipeline thread look without locking.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

namespace bcam {

// One snap request (16 bytes).
struct SnapRequest {
  uint64_t tag;        // caller's value, handed to the push callback with buffers
  uint32_t count;      // frames wanted, at least 1
  uint8_t resolution;  // still-resolution index
  uint8_t raw;         // deliver unprocessed data
  uint8_t reserved[2];
};
static_assert(sizeof(SnapRequest) == 16);

class SnapQueue {
 public:
  // Appends a request and sets snap-pending (caller's thread).
  void Push(const SnapRequest& r);
  // When snap-pending is set, pops the first request; snap-pending then
  // tells whether more wait. False when nothing was taken.
  bool TakeNext(SnapRequest& out);
  // A partly served request goes back to the head (snap-pending set).
  void PutBack(const SnapRequest& r);
  // Empties the queue and clears snap-pending (start, stop).
  void Clear();
  bool Pending() const { return pending_.load() != 0; }
  size_t Size();

 private:
  std::mutex mutex_;
  std::deque<SnapRequest> queue_;  // guarded by mutex_
  std::atomic<uint8_t> pending_{0};
};

// The pipeline thread's request in service (touched only by that thread).
struct SnapInService {
  SnapRequest request{};
  bool active = false;     // a request is being served
  bool stillGrab = false;  // it needs a still grab (else: frames of the stream)
};

}  // namespace bcam
