// Camera events: their codes, their delivery to the caller's pull
// notification, the callback-queue thread and the event thread that reads
// the device's event pipe.
//
// Delivery of one event (first that applies): the pull callback with data is
// called on the raising thread; else, while the callback-queue thread runs,
// the code is queued for it; else the plain pull callback is called on the
// raising thread. Without a notification the event is dropped.
//
// Threads and locks. The callback-queue thread takes codes in order from the
// queue (its mutex is a leaf lock, never held while a callback runs) and
// waits on the queue's auto-reset event when it is empty. The event thread
// reads packets of at most 256 bytes from pipe 2 and raises their codes;
// on a camera with a lens controller it hands the AF event packets (types 3
// and 4) to the controller instead, on the event thread, in pipe order.
// Each thread is owned by this object: started by the stream start, asked
// to end by the thread stop (Request*Stop) and joined by the stop step
// (Join*: detached instead when called on that very thread). Codes not yet
// delivered stay queued for the next start.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "brisomatcam.h"
#include "port/event.h"

namespace bcam {

class Cam;

enum : uint32_t {
  EVENT_EXPOSURE = 0x1,          // exposure time or gain changed
  EVENT_CHROME = 0x3,            // colour or monochrome changed
  EVENT_IMAGE = 0x4,             // a video frame is queued for pull_image
  EVENT_STILLIMAGE = 0x5,        // a still is queued for pull_stillimage
  EVENT_WB_INIT = 0x6,           // white balance initialised
  EVENT_BLACK_BALANCE = 0x8,     // black balance done
  EVENT_FFC_DONE = 0x9,          // flat-field correction done
  EVENT_DFC_DONE = 0xA,          // dark-field correction done
  EVENT_ROI_CHANGED = 0xB,       // region of interest changed by the device
  EVENT_FPNC_DONE = 0xF,         // fixed-pattern-noise correction done
  EVENT_ERROR = 0x80,            // the stream ended with an error
  EVENT_DISCONNECTED = 0x81,     // the stream ended with the frame-read result -2
  EVENT_NOFRAMETIMEOUT = 0x82,   // no frame within the no-frame time-out
  EVENT_FOCUSPOS = 0x84,         // focus position changed
  EVENT_NOPACKETTIMEOUT = 0x85,  // no packet arrived for a frame
  EVENT_EXPO_START = 0x4000,     // hardware: exposure started
  EVENT_EXPO_STOP = 0x4001,      // hardware: exposure stopped
  EVENT_TRIGGER_ALLOW = 0x4002,  // hardware: ready for a trigger
  EVENT_HEARTBEAT = 0x4003,      // hardware: device code 238
  EVENT_TRIGGER_IN = 0x4004,     // hardware: trigger input received
  EVENT_FACTORY = 0x8001,        // settings reset to the factory state
};

// The pull notification chosen at start.
struct PullTargets {
  BrisomatcamPullCallback pull = nullptr;
  BrisomatcamPullCallbackExt pullExt = nullptr;
  void* ctx = nullptr;
};

// What the event thread needs of its camera.
struct EventSource {
  Cam* device = nullptr;
  std::function<HRESULT()> checkOpen;     // the device open check
  std::function<void(uint32_t)> raise;    // EvtCallback(code)
  bool focusMotor = false;                // poll the focus position instead of decoding
  uint16_t* lastFocusPosition = nullptr;  // kept by the camera object
  void* abort = nullptr;                  // handed to the pipe read

  // A motorised lens's AF event packet (type 3 lens, 4 focus) to its lens
  // controller; set only for a camera with a controller. True when taken:
  // the packet then raises no camera event.
  std::function<bool(const uint8_t*, uint32_t)> afEvent;
};

// Event code of one event-pipe packet (first byte: its type); 0 for none.
uint32_t EventCodeOfPacket(const uint8_t* packet, uint32_t length);

class EventDispatch {
 public:
  EventDispatch() = default;
  ~EventDispatch();
  EventDispatch(const EventDispatch&) = delete;
  EventDispatch& operator=(const EventDispatch&) = delete;

  // Delivery step of EvtCallback.
  void Deliver(uint32_t code, const void* data, uint32_t length, const PullTargets& targets);

  // Callback-queue thread. Start creates the queue's event the first time
  // and resets it; the thread calls the pull callback (or the one with data,
  // with no data) for each queued code.
  void StartQueueThread(const PullTargets& targets);
  void RequestQueueStop();
  void JoinQueueThread();
  bool QueueThreadRunning() const { return queueRun_.load(); }
  size_t QueuedCount();

  // Event thread.
  void StartEventThread(EventSource source);
  void RequestEventStop();
  void JoinEventThread();
  bool EventThreadRunning() const { return eventThread_.joinable(); }
  // Whether the caller is the callback-queue or the event thread (each
  // records its id when it begins).
  bool OnOwnThread() const {
    const std::thread::id self = std::this_thread::get_id();
    return queueThreadId_.load() == self || eventThreadId_.load() == self;
  }

 private:
  void QueueLoop(PullTargets targets);
  void EventLoop(EventSource source);
  static void Join(std::thread& t);

  std::mutex queueMutex_;
  std::deque<uint32_t> queue_;               // guarded by queueMutex_
  std::unique_ptr<port::Event> queueEvent_;  // made at the first start that needs it
  std::atomic<bool> queueRun_{false};
  std::thread queueThread_;
  std::atomic<bool> eventRun_{false};
  std::thread eventThread_;
  std::atomic<std::thread::id> queueThreadId_{};
  std::atomic<std::thread::id> eventThreadId_{};
};

}  // namespace bcam
