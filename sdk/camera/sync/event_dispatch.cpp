#include "camera/sync/event_dispatch.h"

#include <cstring>

#include "foundation/log/log.h"
#include "port/clock.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

constexpr uint8_t kEventPipe = 2;
constexpr uint32_t kEventPacketSize = 256;
constexpr int64_t kReadRetryMs = 2;

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Packet types of the event pipe and the codes they raise.
struct PacketCode {
  uint8_t type;
  uint32_t code;
  const char* log;  // null: raised without a log line
  bool withValue;   // the log line carries the 32-bit value of bytes 1-4
};
constexpr PacketCode kPacketCodes[] = {
    {1, EVENT_EXPO_START, "%s: expo start, %u", true},
    {2, EVENT_EXPO_STOP, "%s: expo stop, %u", true},
    {3, EVENT_TRIGGER_ALLOW, "%s: trigger allow", false},
    {4, EVENT_TRIGGER_IN, "%s: trigger in", false},
    {238, EVENT_HEARTBEAT, nullptr, false},
};
constexpr uint8_t kPacketIgnored = 255;
// A motorised lens's packets: a lens event (motor position and status) and a
// focus event (the frame's focus measure).
constexpr uint8_t kPacketLens = 3, kPacketFocus = 4;

}  // namespace

uint32_t EventCodeOfPacket(const uint8_t* p, uint32_t n) {
  if (n < 1 || p[0] == kPacketIgnored) return 0;
  for (const PacketCode& e : kPacketCodes) {
    if (e.type != p[0]) continue;
    if (e.log && LogDebugOn()) {
      if (e.withValue)
        LogPrintf(e.log, "thread_event", n >= 5 ? Le32(p + 1) : 0u);
      else
        LogPrintf(e.log, "thread_event");
    }
    return e.code;
  }
  BCAM_LOG_DEBUG("thread_event", "0x%hhx", p[0]);
  return 0;
}

EventDispatch::~EventDispatch() {
  RequestQueueStop();
  RequestEventStop();
  JoinQueueThread();
  JoinEventThread();
}

void EventDispatch::Deliver(uint32_t code, const void* data, uint32_t length, const PullTargets& t) {
  if (t.pullExt) {
    t.pullExt(code, data, length, t.ctx);
    return;
  }
  if (queueRun_.load()) {
    {
      std::lock_guard<std::mutex> hold(queueMutex_);
      queue_.push_back(code);
    }
    queueEvent_->Set();
    return;
  }
  if (t.pull) t.pull(code, t.ctx);
}

void EventDispatch::StartQueueThread(const PullTargets& targets) {
  JoinQueueThread();
  if (!queueEvent_) queueEvent_ = std::make_unique<port::Event>(port::Event::Mode::Auto, false);
  queueEvent_->Reset();
  queueRun_ = true;
  queueThread_ = std::thread([this, targets] {
    QueueLoop(targets);
    queueThreadId_.store(std::thread::id{});
  });
}

void EventDispatch::RequestQueueStop() {
  queueRun_ = false;
  if (queueEvent_) queueEvent_->Set();
}

void EventDispatch::JoinQueueThread() { Join(queueThread_); }

size_t EventDispatch::QueuedCount() {
  std::lock_guard<std::mutex> hold(queueMutex_);
  return queue_.size();
}

void EventDispatch::QueueLoop(PullTargets t) {
  queueThreadId_.store(std::this_thread::get_id());
  while (queueRun_.load()) {
    uint32_t code;
    {
      std::unique_lock<std::mutex> hold(queueMutex_);
      if (queue_.empty()) {
        hold.unlock();
        queueEvent_->Wait();
        continue;
      }
      code = queue_.front();
      queue_.pop_front();
    }
    if (t.pull)
      t.pull(code, t.ctx);
    else if (t.pullExt)
      t.pullExt(code, nullptr, 0, t.ctx);
  }
}

void EventDispatch::StartEventThread(EventSource source) {
  JoinEventThread();
  eventRun_ = true;
  // A thread that has ended gives up its id: the system may hand the same
  // id to a caller's thread, which must not count as the camera's own.
  eventThread_ = std::thread([this, s = std::move(source)]() mutable {
    EventLoop(std::move(s));
    eventThreadId_.store(std::thread::id{});
  });
}

void EventDispatch::RequestEventStop() { eventRun_ = false; }

void EventDispatch::JoinEventThread() { Join(eventThread_); }

void EventDispatch::EventLoop(EventSource s) {
  eventThreadId_.store(std::this_thread::get_id());
  uint8_t packet[kEventPacketSize];
  while (eventRun_.load()) {
    HRESULT hr = s.checkOpen ? s.checkOpen() : BRISOMATCAM_S_OK;
    if (hr >= 0) hr = s.device->bReadPipe(kEventPipe, packet, sizeof packet, s.abort);
    if (hr < 0) {
      BCAM_LOG_ERROR("thread_event", "hr = 0x%08x", static_cast<unsigned>(hr));
      if (hr == BRISOMATCAM_E_INVALIDARG) break;  // the device has no event pipe
      port::SleepMs(kReadRetryMs);
      continue;
    }
    if (!eventRun_.load()) break;
    uint32_t n = static_cast<uint32_t>(hr) < sizeof packet ? static_cast<uint32_t>(hr) : sizeof packet;
    if (n < 1 || packet[0] == kPacketIgnored) continue;
    const bool lensEvent = (packet[0] == kPacketLens || packet[0] == kPacketFocus) && s.afEvent && s.afEvent(packet, n);
    if (s.focusMotor) {
      uint16_t position = s.device->CheckFocusPos();
      BCAM_LOG_DEBUG("thread_event", "CheckFocusPos, %hu", position);
      if (s.lastFocusPosition && position != *s.lastFocusPosition) {
        *s.lastFocusPosition = position;
        if (s.raise) s.raise(EVENT_FOCUSPOS);
      }
      continue;
    }
    if (lensEvent) continue;
    uint32_t code = EventCodeOfPacket(packet, n);
    if (code != 0 && s.raise) s.raise(code);
  }
}

void EventDispatch::Join(std::thread& t) {
  if (!t.joinable()) return;
  if (t.get_id() == std::this_thread::get_id())
    t.detach();
  else
    t.join();
}

}  // namespace bcam
