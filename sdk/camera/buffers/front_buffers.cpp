#include "camera/buffers/front_buffers.h"

#include <vector>

#include "foundation/log/log.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {
constexpr uint8_t kInFree = 1;
constexpr uint8_t kInFilled = 2;
}  // namespace

FrontBufferImpl::FrontBufferImpl() {
  filled_.next = filled_.prev = &filled_;
  freeList_.next = freeList_.prev = &freeList_;
}

FrontBufferImpl::~FrontBufferImpl() { fini_frontbuffer(); }

void FrontBufferImpl::LinkHead(FrontBuffer* head, FrontBuffer* b) {
  b->next = head->next;
  b->prev = head;
  head->next->prev = b;
  head->next = b;
  b->list = head == &freeList_ ? kInFree : kInFilled;
}

void FrontBufferImpl::LinkTail(FrontBuffer* head, FrontBuffer* b) {
  b->prev = head->prev;
  b->next = head;
  head->prev->next = b;
  head->prev = b;
  b->list = head == &freeList_ ? kInFree : kInFilled;
}

void FrontBufferImpl::Unlink(FrontBuffer* b) {
  b->prev->next = b->next;
  b->next->prev = b->prev;
  b->next = b->prev = nullptr;
  b->list = 0;
}

void FrontBufferImpl::HandBack(FrontBuffer* const* list, uint32_t n) {
  if (n != 0 && device != nullptr) device->bRequeue(list, n);
}

int FrontBufferImpl::init_frontbuffer(const FrontBufferSizeInput& in, uint32_t extra, bool rawOutput) {
  BCAM_LOG_DEBUG("init_frontbuffer", "esize = %u, eformat = %hhu(%s), bin = %hhux%hhu, extra = %u",
                 unsigned(in.resolution), in.format, PixelFormatName(in.format), in.binH, in.binV, extra);
  if (number_ != 0) fini_frontbuffer();
  const uint32_t size = FrontBufferBytes(in);
  uint64_t want = uint64_t(extra) + frontEndLength + (rawOutput ? backEndLength : 0);
  if (want > kMaxBuffers) want = kMaxBuffers;
  BCAM_LOG_DEBUG("init_frontbuffer", "num = %d, size = %u", int(want), size);

  std::lock_guard<std::mutex> hold(frontMutex);
  filled_.next = filled_.prev = &filled_;
  freeList_.next = freeList_.prev = &freeList_;
  number_ = 0;
  free_ = 0;
  for (int i = 0; i < int(want); ++i) {
    FrontBuffer& b = records_[i];
    b = FrontBuffer{};
    b.allocation = AllocFrame(size);
    if (b.allocation == nullptr) {
      BCAM_LOG_ERROR("init_frontbuffer", "out of memory, i = %d, size = %u", i, size);
      break;
    }
    b.data = b.allocation;
    b.capacity = size;
    LinkTail(&freeList_, &b);
    ++free_;
    ++number_;
  }
  return number_;
}

void FrontBufferImpl::fini_frontbuffer() {
  std::lock_guard<std::mutex> hold(frontMutex);
  BCAM_LOG_DEBUG("fini_frontbuffer", "num = %d, free = %d", number_, free_);
  if (number_ == 0) return;
  for (int i = 0; i < number_; ++i) FreeFrame(records_[i].allocation);
  for (FrontBuffer& b : records_) b = FrontBuffer{};
  filled_.next = filled_.prev = &filled_;
  freeList_.next = freeList_.prev = &freeList_;
  number_ = 0;
  free_ = 0;
}

FrontBuffer* FrontBufferImpl::pop_front() {
  std::lock_guard<std::mutex> hold(frontMutex);
  if (Empty(&filled_)) return nullptr;
  FrontBuffer* b = filled_.next;
  Unlink(b);
  return b;
}

FrontBuffer* FrontBufferImpl::take_latest() {
  std::vector<FrontBuffer*> lent;
  FrontBuffer* last = nullptr;
  {
    std::lock_guard<std::mutex> hold(frontMutex);
    if (Empty(&filled_)) return nullptr;
    while (filled_.next != filled_.prev) {
      FrontBuffer* b = filled_.next;
      Unlink(b);
      LinkHead(&freeList_, b);
      ++free_;
      if (zeroCopy && lent.size() < size_t(kMaxBuffers)) lent.push_back(b);
    }
    last = filled_.next;
    Unlink(last);
  }
  HandBack(lent.data(), uint32_t(lent.size()));
  return last;
}

void FrontBufferImpl::GiveBack(FrontBuffer* b, bool atHead) {
  if (b == nullptr) return;
  {
    std::lock_guard<std::mutex> hold(frontMutex);
    if (b->list != 0) return;  // already in a list: never link a buffer twice
    if (atHead)
      LinkHead(&freeList_, b);
    else
      LinkTail(&freeList_, b);
    ++free_;
  }
  if (zeroCopy)
    HandBack(&b, 1);
  else
    bufferFree.Set();
}

// Return rule: most recently used first when the front-end queue is longer
// than 4, otherwise the buffers rotate.
void FrontBufferImpl::release_front(FrontBuffer* b) { GiveBack(b, frontEndLength > 4); }

void FrontBufferImpl::return_free(FrontBuffer* b) { GiveBack(b, true); }

void FrontBufferImpl::push_filled(FrontBuffer* b, bool dropOlder) {
  {
    std::lock_guard<std::mutex> count(lock);
    AddIn(static_cast<uint32_t>(NowMs()));
  }
  std::vector<FrontBuffer*> lent;
  {
    std::lock_guard<std::mutex> hold(frontMutex);
    if (dropOlder) {
      while (!Empty(&filled_)) {
        FrontBuffer* old = filled_.next;
        Unlink(old);
        LinkHead(&freeList_, old);
        ++free_;
        if (zeroCopy && lent.size() < size_t(kMaxBuffers)) lent.push_back(old);
      }
    }
    if (b->list == 0) LinkTail(&filled_, b);
  }
  HandBack(lent.data(), uint32_t(lent.size()));
  frameFilled.Set();
}

void FrontBufferImpl::requeue_filled(FrontBuffer* b) {
  {
    std::lock_guard<std::mutex> hold(frontMutex);
    if (b->list == 0) LinkHead(&filled_, b);
  }
  frameFilled.Set();
}

FrontBuffer* FrontBufferImpl::TakeFreeLocked(FrontBuffer* wanted) {
  FrontBuffer* b = nullptr;
  if (wanted != nullptr) {
    if (wanted->list == kInFree) b = wanted;
  } else if (!Empty(&freeList_)) {
    b = freeList_.next;
  }
  if (b == nullptr) return nullptr;
  Unlink(b);
  --free_;
  frontLatch_ = 0;
  return b;
}

FrontBuffer* FrontBufferImpl::take_free(FrontBuffer* wanted) {
  std::lock_guard<std::mutex> hold(frontMutex);
  return TakeFreeLocked(wanted);
}

FrontBuffer* FrontBufferImpl::get_front(FrontBuffer* wanted) {
  FrontBuffer* b = nullptr;
  uint32_t overflows = 0;
  {
    std::lock_guard<std::mutex> hold(frontMutex);
    b = TakeFreeLocked(wanted);
    if (b == nullptr && frontLatch_ == 0) {
      frontLatch_ = 1;
      overflows = ++frontOverflow;
    }
  }
  if (b != nullptr) {
    if (prepareFrame) prepareFrame(b);
  } else if (overflows != 0 && LogErrorOn()) {
    LogPrintf("%s: front buffer overflow, %u", "get_front", overflows);
  }
  return b;
}

void FrontBufferImpl::put_front(FrontBuffer* b, bool filled) {
  if (b == nullptr) return;
  if (!filled)
    return_free(b);
  else
    push_filled(b, dropOlderOnPut ? dropOlderOnPut() : false);
}

int32_t FrontBufferImpl::free_count() {
  std::lock_guard<std::mutex> hold(frontMutex);
  return free_;
}

int FrontBufferImpl::FilledCount() {
  std::lock_guard<std::mutex> hold(frontMutex);
  int n = 0;
  for (FrontBuffer* b = filled_.next; b != &filled_; b = b->next) ++n;
  return n;
}

FrontBufferExchange FrontBufferImpl::MakeExchange() {
  FrontBufferExchange x;
  x.freeCount = [this] { return free_count(); };
  x.acquire = [this](FrontBuffer* wanted) { return get_front(wanted); };
  x.done = [this](FrontBuffer* b, bool filled) { put_front(b, filled); };
  return x;
}

}  // namespace bcam
