// Pause and flush, the stored callbacks and the camera-event entry.
#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {
constexpr HRESULT kErrorBusy = HRESULT(0x800700AAu);
constexpr uint32_t kFlushDevice = 1, kFlushQueued = 2;
}  // namespace

HRESULT BRISOMATCAM_CALL BaseImpl::Flush() { return flush(kFlushDevice | kFlushQueued); }  // 115
// While paused the grab thread idles in 2-ms sleeps and the pipeline thread
// discards every filled frame.
HRESULT BRISOMATCAM_CALL BaseImpl::pause(int p) {  // 162
  if (!started) {
    BCAM_LOG_ERROR("pause", "unexpected, %d", p);
    return BRISOMATCAM_E_UNEXPECTED;
  }
  const uint8_t want = p != 0 ? 1 : 0;
  if (want == paused) {
    BCAM_LOG_DEBUG("pause", "sfalse, %d", p);
    return BRISOMATCAM_S_FALSE;
  }
  BCAM_LOG_DEBUG("pause", "%d", p);
  uint32_t idle = 0;
  if (!busy.compare_exchange_strong(idle, 1)) return kErrorBusy;
  if (want) interrupt_grab(true);
  paused = want;
  lastFrameTick = 0;
  lastAttemptTick = 0;
  device_->bPause(want);
  if (want) interrupt_grab(false);
  busy = 0;
  return BRISOMATCAM_S_OK;
}

// Both threads are parked for the whole flush and released afterwards
// whatever the flags: with bit 0 alone nothing is discarded but the stream
// must go on.
HRESULT BaseImpl::flush(uint32_t flags) {
  if (!started) return 0;
  BCAM_LOG_DETAIL("flush", "%d", int(flags));
  uint32_t front = 0, back = 0;
  if (!PushMode()) {
    uint32_t idle = 0;
    if (!busy.compare_exchange_strong(idle, 1)) return kErrorBusy;
    interrupt_grab(true);
    interrupt_pipeline(true);
    if (flags & kFlushQueued) {
      while (FrontBuffer* f = pop_front()) {
        release_front(f);
        ++front;
      }
    }
    if ((flags & kFlushDevice) && (model_->flag & MODEL_FLAG_DDR)) {
      BCAM_LOG_DEBUG("flush", "ddrflush");
      device_->bFlush();
    }
    if (flags & kFlushQueued) {
      std::lock_guard<std::mutex> hold(back_.mutex);
      std::deque<BackBuffer>& video = back_.queue(BackBuffers::Video);
      std::deque<BackBuffer>& pool = back_.queue(BackBuffers::Free);
      while (!video.empty()) {
        BackBuffer r = video.back();
        video.pop_back();
        release_front(r.front);
        r.front = nullptr;
        pool.push_back(r);
        ++back;
      }
    }
    interrupt_pipeline(false);
    interrupt_grab(false);
    busy = 0;
  }
  back_.WakeAll();
  BCAM_LOG_DEBUG("flush", "front = %u, back = %u", front, back);
  return HRESULT(front + back);
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_ExpoCallback(BrisomatcamExposureCallback callback, void* ctx) {  // 9
  callbacks.expo = callback;
  callbacks.expoCtx = ctx;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_ChromeCallback(BrisomatcamChromeCallback callback, void* ctx) {  // 56
  callbacks.chrome = callback;
  callbacks.chromeCtx = ctx;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_RawCallback(RawCallback callback, void* ctx) {  // 165
  callbacks.raw = callback;
  callbacks.rawCtx = ctx;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::DllSetHwEvent(unsigned event, int enable, unsigned argument) {  // 187
  return device_->bSetHwEvent(static_cast<uint16_t>(event), enable != 0 ? 1 : 0, argument);
}

// Every camera event passes here: counted and logged, then handed to the
// pull notification chosen at start (event_dispatch.h).
void BaseImpl::EvtCallback(uint32_t event, const void* data, uint32_t length) {
  if (NetworkAfEvent(event, data, length)) return;
  BCAM_LOG_VERBOSE("EvtCallback", "0x%04x", event);
  if (event == EVENT_IMAGE) {
    uint32_t n = ++imageEvents;
    BCAM_LOG_VERBOSE("EvtCallback", "evt = 0x%x(image), cnt = %u", event, n);
  } else if (event == EVENT_STILLIMAGE) {
    uint32_t n = ++stillEvents;
    BCAM_LOG_VERBOSE("EvtCallback", "evt = 0x%x(still), cnt = %u", event, n);
  } else if (LogVerboseOn()) {
    LogPrintf("%s: evt = 0x%x, len = %u", "EvtCallback", event, length);
  }
  events.Deliver(event, data, length, PullNotification());
}

}  // namespace bcam
