/*
 * Runs one watcher thread that waits on the events of started reads and passes each result to its
 * sink. Watch stores the sink under the mutex and wakes the thread, which rebuilds its wait list
 * from the non-null sinks. Each watch gives at most one completion.
 */
#include "platform/windows/usb/transport/overlapped_reads.h"

#include "foundation/log/log.h"

namespace bcam {

OverlappedReads::OverlappedReads(Fetch fetch) : fetch_(std::move(fetch)) {}

OverlappedReads::~OverlappedReads() {
  Stop();
  for (HANDLE& e : events_) {
    if (e) CloseHandle(e);
    e = nullptr;
  }
  if (wake_) CloseHandle(wake_);
}

bool OverlappedReads::Start() {
  if (thread_.joinable()) return true;
  for (HANDLE& e : events_)
    if (!e && !(e = CreateEventW(nullptr, TRUE, FALSE, nullptr))) return false;
  if (!wake_ && !(wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr))) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = false;
    for (auto& s : sinks_) s = nullptr;
  }
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (...) {
    return false;
  }
  return true;
}

// Must not be called from a sink: the watcher would join itself.
void OverlappedReads::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  SetEvent(wake_);
  thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& s : sinks_) s = nullptr;
}

OVERLAPPED* OverlappedReads::Prepare(uint32_t slot) {
  OVERLAPPED* o = &records_[slot];
  *o = OVERLAPPED{};
  o->hEvent = events_[slot];
  // The event is manual-reset and the watcher's wait leaves it signalled, so the previous read's
  // signal is cleared here.
  ResetEvent(o->hEvent);
  return o;
}

void OverlappedReads::Watch(uint32_t slot, UsbCompletionSink& sink) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sinks_[slot] = &sink;
  }
  // Without the wake, a watcher already waiting would not see the new slot. A read that finished
  // before this point is not lost, as its event stays signalled.
  SetEvent(wake_);
}

bool OverlappedReads::AnyWatched() const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto* s : sinks_)
    if (s) return true;
  return false;
}

void OverlappedReads::Run() {
  HANDLE handles[kSlots + 1];
  uint32_t slots[kSlots + 1];
  for (;;) {
    DWORD n = 0;
    handles[n++] = wake_;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (quit_) return;
      for (uint32_t s = 0; s < kSlots; ++s) {
        if (!sinks_[s]) continue;
        // `slots` runs parallel to `handles`, with index 0 left to the wake event. With slots 2
        // and 5 watched, handles is {wake, event 2, event 5}, slots[1] is 2, slots[2] is 5 and n
        // is 3.
        slots[n] = s;
        handles[n++] = events_[s];
      }
    }
    const DWORD w = WaitForMultipleObjects(n, handles, FALSE, INFINITE);
    if (w == WAIT_OBJECT_0) continue;
    if (w < WAIT_OBJECT_0 + 1 || w >= WAIT_OBJECT_0 + n) {
      BCAM_LOG_ERROR("OverlappedReads", "errno = %u, wait", unsigned(GetLastError()));
      std::lock_guard<std::mutex> lock(mutex_);
      if (quit_) return;
      continue;
    }
    // Every signalled slot, lowest first; each delivered outside the lock.
    for (DWORD i = w - WAIT_OBJECT_0; i < n; ++i) {
      if (i != w - WAIT_OBJECT_0 && WaitForSingleObject(handles[i], 0) != WAIT_OBJECT_0) continue;
      const uint32_t s = slots[i];
      UsbCompletionSink* sink;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (quit_) return;
        sink = sinks_[s];
        // Cleared before Complete runs, so that the sink can submit the same slot again from
        // inside its call.
        sinks_[s] = nullptr;
      }
      if (!sink) continue;
      const UsbIoResult r = fetch_(&records_[s]);
      sink->Complete(s, r);
    }
  }
}

}  // namespace bcam
