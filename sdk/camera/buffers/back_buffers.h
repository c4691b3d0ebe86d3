// The back-buffer queues of a camera object: the pool of delivery records
// of pull mode and the queues that hold delivered frames and stills.
//
//   queue       filled by                                  emptied by
//   Free        start (the pool), every pull, flush, reset  the pipeline thread (most recent first)
//   Video       the pipeline thread, at the tail            pull_image, from the head
//   Still       the pipeline thread and the still grab      pull_stillimage, from the head
//   StillData   pull_stillimage (data of a pulled 'S'), head the still grab, from the head
//
// Locks. `mutex` guards the four queues and the back latch; `cv` is
// signalled by every return of a record to the free queue and by the thread
// stop (WakeAll). Records carry front links: they are released into the
// front store while `mutex` is held, so the ORDER is this mutex first, the
// front mutex inside (see front_buffers.h); never the reverse.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "camera/buffers/frame_buffers.h"

namespace bcam {

class FrontBufferImpl;

// What init_backbuffer sizes the pool from.
struct BackBufferInit {
  bool rawOutput = false;  // records get no data: frames stay in their front buffers
  uint32_t width = 0;      // current frame size (resolution / bin factors, even)
  uint32_t height = 0;
  uint32_t outputFormat = 0;  // 0..5, see OutputFormatBits
};

class BackBuffers {
 public:
  enum Queue { Free = 0, Video = 1, Still = 2, StillData = 3 };

  explicit BackBuffers(FrontBufferImpl& front) : front_(front) {}
  ~BackBuffers() { free_backbuffer(); }
  BackBuffers(const BackBuffers&) = delete;
  BackBuffers& operator=(const BackBuffers&) = delete;

  // Fills the free queue (pull mode, after a successful start).
  void init_backbuffer(const BackBufferInit& init);
  // The pipeline thread's take of a free record: waits while none is free;
  // nothing once `stopped` answers true (checked before each try).
  std::optional<BackBuffer> pop_backbuffer(const std::function<bool()>& stopped);
  // Every queued record back to the pool (at stop, after the threads ended).
  void reset_backbuffer();
  // Appends a record at the tail of a queue.
  void push_backbuffer(Queue q, const BackBuffer& r);
  // A pulled record: front link released, 'S' data to the head of the
  // still-data queue, a 'B' record back to the pool (waking one waiter).
  void recycle(const BackBuffer& r);
  // Frees the data of every record of every queue and empties them (stop).
  void free_backbuffer();
  // Wakes every waiter of pop_backbuffer (thread stop).
  void WakeAll();

  // Access for the delivery code; caller holds `mutex`.
  std::deque<BackBuffer>& queue(Queue q) { return queues_[q]; }
  size_t Size(Queue q);  // takes `mutex`

  std::mutex mutex;
  std::condition_variable cv;

 private:
  FrontBufferImpl& front_;
  std::deque<BackBuffer> queues_[4];
  uint8_t backLatch_ = 0;
};

}  // namespace bcam
