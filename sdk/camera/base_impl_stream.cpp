// Streaming start and stop, pause and flush, the stored
// callbacks and the camera-event entry.
#include "camera/base_impl.h"
#include "camera/pl_base.h"
#include "foundation/log.h"
#include "foundation/model_flags.h"
#include "usb/cam.h"

namespace bcam {

HRESULT BRISOMATCAM_CALL BaseImpl::Flush() { return NotBuilt("Flush"); }                          // 115
// slot 158
HRESULT BRISOMATCAM_CALL BaseImpl::start(BrisomatcamPushCallback push1, BrisomatcamPushCallbackV2 push2,
                                         BrisomatcamPushCallbackV3 push3, void* unused,
                                         ::bcam::PushBufferCallback pushBuffers, ::bcam::PushBufferSupplier supplier,
                                         void* pushCtx, BrisomatcamPullCallback pull,
                                         BrisomatcamPullCallbackExt pullExt, void* pullCtx, void* window,
                                         unsigned message) {
  return NotBuilt("start");
}
HRESULT BRISOMATCAM_CALL BaseImpl::pause(int pause) { return NotBuilt("pause"); }  // 162

// Without worker threads only the object's own stream resources are given
// back here: the back-buffer queues (once no pull is inside), the front
// buffers and the push output.
HRESULT BRISOMATCAM_CALL BaseImpl::stop(int closing) {  // 159
  if (LogDebugOn()) LogPrintf("%s: <--", "stop");
  if (!IsAccessoryModelFlag(model_->flag) && started) {
    running = 0;
    eventLoop = 0;
    back_.WakeAll();
    busyGate_.Drain();
    back_.reset_backbuffer();
    fini_frontbuffer();
    if (LogDebugOn()) LogPrintf("%s: StopStream", "stop");
    StopStream();
    FreeFrame(pushOutput);
    pushOutput = nullptr;
    back_.free_backbuffer();
    snapQueue.Clear();
    pendingTriggers = 0;
    started = 0;
  }
  if (LogDebugOn()) LogPrintf("%s: -->", "stop");
  return BRISOMATCAM_S_OK;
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
  return device_->bSetHwEvent(static_cast<uint16_t>(event), enable != 0 ? 1 : 0);
}

// Every camera event passes here: counted and logged, then handed to the
// pull notification chosen at start (event_dispatch.h).
void BaseImpl::EvtCallback(uint32_t event, const void* data, uint32_t length) {
  if (event == EVENT_IMAGE) {
    uint32_t n = ++imageEvents;
    if (LogVerboseOn()) LogPrintf("%s: evt = 0x%x(image), cnt = %u", "EvtCallback", event, n);
  } else if (event == EVENT_STILLIMAGE) {
    uint32_t n = ++stillEvents;
    if (LogVerboseOn()) LogPrintf("%s: evt = 0x%x(still), cnt = %u", "EvtCallback", event, n);
  } else if (LogVerboseOn()) {
    LogPrintf("%s: evt = 0x%x, len = %u", "EvtCallback", event, length);
  }
  events.Deliver(event, data, length, PullNotification());
}

}  // namespace bcam
