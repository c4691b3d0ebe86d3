#include "camera/buffers/back_buffers.h"

#include "camera/buffers/front_buffers.h"
#include "foundation/log/log.h"

namespace bcam {

void BackBuffers::init_backbuffer(const BackBufferInit& init) {
  const bool raw = init.rawOutput;
  const uint32_t count = raw ? uint32_t(front_.BufferCount()) : front_.backEndLength;
  const uint32_t size = raw ? 0 : BackBufferBytes(init.width, init.height, OutputFormatBits(init.outputFormat));
  std::lock_guard<std::mutex> hold(mutex);
  for (uint32_t i = 0; i < count; ++i) {
    BackBuffer r;
    if (!raw) {
      r.data = AllocFrame(size);
      if (r.data == nullptr) {
        BCAM_LOG_ERROR("init_backbuffer", "out of memory, i = %u, size = %u", i, size);
        break;
      }
    }
    queues_[Free].push_back(r);
  }
  BCAM_LOG_DEBUG("init_backbuffer", "num = %u, backend = %d, size = %u, free = %u", count, int(front_.backEndLength),
                 size, unsigned(queues_[Free].size()));
}

std::optional<BackBuffer> BackBuffers::pop_backbuffer(const std::function<bool()>& stopped) {
  const uint32_t before = front_.backOverflow;
  bool waited = false;
  for (;;) {
    // The stop is looked at under the lock: WakeAll takes it after the stop
    // is set, so a stop cannot slip in between this look and the wait.
    std::unique_lock<std::mutex> hold(mutex);
    if (stopped && stopped()) return std::nullopt;
    std::deque<BackBuffer>& pool = queues_[Free];
    if (!pool.empty()) {
      BackBuffer r = pool.back();
      pool.pop_back();
      backLatch_ = 0;
      hold.unlock();
      const uint32_t now = front_.backOverflow;
      if (waited && now != before && LogErrorOn()) LogPrintf("%s: back buffer overflow, %u", "pop_backbuffer", now);
      return r;
    }
    if (backLatch_ == 0) {
      backLatch_ = 1;
      ++front_.backOverflow;
    }
    waited = true;
    cv.wait(hold);
  }
}

void BackBuffers::reset_backbuffer() {
  if (LogDebugOn()) LogText("reset_backbuffer");
  {
    std::lock_guard<std::mutex> hold(mutex);
    for (BackBuffer& r : queues_[Video]) {
      front_.release_front(r.front);
      r.front = nullptr;
      queues_[Free].push_back(r);
    }
    queues_[Video].clear();
    for (BackBuffer& r : queues_[Still]) {
      front_.release_front(r.front);
      r.front = nullptr;
      if (r.kind == 'S') {
        FreeFrame(r.data);
      } else if (r.kind == 'B') {
        queues_[Free].push_back(r);
      }  // 'N': the record was its front buffer; dropped
    }
    queues_[Still].clear();
    BCAM_LOG_DEBUG("reset_backbuffer", "backend = %d, free = %u", int(front_.backEndLength),
                   unsigned(queues_[Free].size()));
  }
  cv.notify_one();
}

void BackBuffers::push_backbuffer(Queue q, const BackBuffer& r) {
  {
    std::lock_guard<std::mutex> hold(mutex);
    queues_[q].push_back(r);
  }
  if (q == Free) cv.notify_one();
}

void BackBuffers::recycle(const BackBuffer& r) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> hold(mutex);
    front_.release_front(r.front);
    BackBuffer back = r;
    back.front = nullptr;
    if (back.kind == 'S') {
      if (back.data) queues_[StillData].push_front(back);
    } else if (back.kind == 'B') {
      queues_[Free].push_back(back);
      wake = true;
    }
  }
  if (wake) cv.notify_one();
}

void BackBuffers::free_backbuffer() {
  std::lock_guard<std::mutex> hold(mutex);
  for (std::deque<BackBuffer>& q : queues_) {
    for (BackBuffer& r : q) FreeFrame(r.data);
    q.clear();
  }
}

void BackBuffers::WakeAll() {
  { std::lock_guard<std::mutex> hold(mutex); }
  cv.notify_all();
}

size_t BackBuffers::Size(Queue q) {
  std::lock_guard<std::mutex> hold(mutex);
  return queues_[q].size();
}

}  // namespace bcam
