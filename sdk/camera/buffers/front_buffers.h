// The front-buffer store of a camera object (FrontBufferImpl): up to 1024
// raw frame buffers, a FIFO list of filled buffers and a list of free ones.
//
// Producers: the grab thread (USB) or a back-end's receive threads (through
// the exchange of MakeExchange()). Consumer: the pipeline thread. A buffer is
// always in exactly one place: the free list, the filled list, a thread
// that holds it, a back-buffer record's front link, or the device (zero copy).
//
// Locks. frontMutex guards the two lists, the counts and the front latch.
// It is a leaf lock with one exception: a front buffer is given back to the
// free list while the back-buffer lock is held (records are recycled with
// their front links), so the ORDER is back-buffer mutex first, front mutex
// inside; frontMutex is never held while taking the back-buffer mutex.
// Device calls (zero-copy hand-backs) and event signals happen after
// frontMutex is released.
//
// Events: bufferFree (auto-reset, initially set) is set whenever a buffer
// goes back to the free list without zero copy; frameFilled (auto-reset,
// initially clear) whenever a filled buffer is queued.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "camera/buffers/frame_buffers.h"
#include "camera/buffers/frame_rate.h"
#include "port/event.h"

namespace bcam {

class Cam;

class FrontBufferImpl : public CFrameRate, public CFrameCount {
 public:
  static constexpr int kMaxBuffers = 1024;
  static constexpr uint32_t kDefaultFrontEnd = 4;
  static constexpr uint32_t kDefaultBackEnd = 3;

  FrontBufferImpl();
  ~FrontBufferImpl();
  FrontBufferImpl(const FrontBufferImpl&) = delete;
  FrontBufferImpl& operator=(const FrontBufferImpl&) = delete;

  // Allocates the buffers of a stream: extra + front-end length (+ back-end
  // length with raw output, whose back records keep their front buffers).
  // Answers the number allocated (fewer when memory ran out).
  int init_frontbuffer(const FrontBufferSizeInput& size, uint32_t extra, bool rawOutput);
  // Frees them (every stop and the destructor).
  void fini_frontbuffer();

  FrontBuffer* pop_front();            // oldest filled buffer, or null
  FrontBuffer* take_latest();          // newest filled; the older ones go free first
  void release_front(FrontBuffer* b);  // used buffer back, by the return rule
  void return_free(FrontBuffer* b);    // taken, not filled: back to the head
  void push_filled(FrontBuffer* b, bool dropOlder);
  // A taken filled buffer back to the head of the filled list (not counted in again).
  void requeue_filled(FrontBuffer* b);
  FrontBuffer* take_free(FrontBuffer* wanted);  // wanted, or the first free

  // The exchange operations offered to back-ends.
  FrontBuffer* get_front(FrontBuffer* wanted);
  void put_front(FrontBuffer* b, bool filled);
  int32_t free_count();
  FrontBufferExchange MakeExchange();

  int32_t BufferCount() const { return number_; }
  FrontBuffer* Record(int i) { return &records_[i]; }
  // Buffers of each list, for statistics and tests.
  int FilledCount();

  // Set by the owner.
  uint32_t frontEndLength = kDefaultFrontEnd;  // 2..1024, not while started
  uint32_t backEndLength = kDefaultBackEnd;    // 2..1024, not while started
  // Buffers are lent to the device (bRequeue). Set once the device's
  // stream runs, while its receive threads may already return buffers.
  std::atomic<uint8_t> zeroCopy{0};
  Cam* device = nullptr;                           // target of zero-copy hand-backs
  std::function<void(FrontBuffer*)> prepareFrame;  // before a back-end read
  std::function<bool()> dropOlderOnPut;            // real time and no trigger

  std::mutex frontMutex;
  port::Event bufferFree{port::Event::Mode::Auto, true};
  port::Event frameFilled{port::Event::Mode::Auto, false};

 private:
  void LinkHead(FrontBuffer* head, FrontBuffer* b);
  void LinkTail(FrontBuffer* head, FrontBuffer* b);
  static void Unlink(FrontBuffer* b);
  static bool Empty(const FrontBuffer* head) { return head->next == head; }
  void GiveBack(FrontBuffer* b, bool atHead);
  void HandBack(FrontBuffer* const* list, uint32_t n);
  FrontBuffer* TakeFreeLocked(FrontBuffer* wanted);

  FrontBuffer records_[kMaxBuffers];
  int32_t number_ = 0;
  int32_t free_ = 0;
  FrontBuffer filled_;  // list heads (sentinels)
  FrontBuffer freeList_;
  uint8_t frontLatch_ = 0;
};

}  // namespace bcam
