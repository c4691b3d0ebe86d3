// The pipeline thread, the common thread stop, the two interrupts and the
// thread joins.
//
// The pipeline thread takes filled front buffers (the newest with real-time
// delivery in video mode, else the oldest) and hands each over for delivery
// (delivery.cpp). It waits at most 1000 ms for the next frame so that it
// rechecks its gate at least once a second.
#include "camera/object/base_impl.h"
#include "camera/snap/trigger.h"
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "port/thread.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {
constexpr int64_t kPipelineWaitMs = 1000;
constexpr int32_t kGrabDisconnected = -2;
constexpr uint32_t kEventError = 0x80;
constexpr uint32_t kEventDisconnected = 0x81;
}  // namespace

void BaseImpl::thread_pipeline() {
  BCAM_LOG_DEBUG("thread_pipeline", "%p, <--", static_cast<void*>(this));
  port::SetCurrentThreadPriorityLevel(layer_->grabPriority);
  while (grabResult >= 0) {
    if (!pipelineGate.Check()) break;
    const bool stillGrab = SnapProcess();
    if (paused || stillGrab) {
      // A network camera's still is the next frame of its running stream:
      // the frames before it stay queued as video.
      if (paused || (model_->flag & MODEL_FLAGS_NETWORK) == 0)
        while (FrontBuffer* f = pop_front()) release_front(f);
      if (stillGrab) RunDueStillGrab();
      // A flush that cut the still capture waits for this thread to park.
      if (!pipelineGate.Running()) continue;
      frameFilled.Wait(kPipelineWaitMs);
      continue;
    }
    if (axPull) {
      // Video frames are left to the host's thread (pull_ax); this thread
      // serves the snaps, and wakes for a hold or a stop.
      axWake_.Wait(kPipelineWaitMs);
      continue;
    }
    const bool latest = layer_->realTime != 0 && device_->triggerMode == 0;
    FrontBuffer* f = latest ? take_latest() : pop_front();
    if (f != nullptr) {
      const int snap = SnapMarkFrame(f);
      if (snap == 2)
        DeliverRawSnap(f);
      else
        HandFrame(f, snap == 1);
      continue;
    }
    SnapPutBack();
    frameFilled.Wait(kPipelineWaitMs);
  }
  if (grabResult < 0) {
    // One empty push callback tells a push host that the stream ended.
    if (callbacks.pushBuffers)
      callbacks.pushBuffers(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, callbacks.pushCtx);
    else if (callbacks.push3)
      callbacks.push3(nullptr, nullptr, 0, callbacks.pushCtx);
    else if (callbacks.push2)
      callbacks.push2(nullptr, nullptr, 0, callbacks.pushCtx);
    else if (callbacks.push1)
      callbacks.push1(nullptr, nullptr, 0, callbacks.pushCtx);
    EvtCallback(grabResult == kGrabDisconnected ? kEventDisconnected : kEventError);
  }
  BCAM_LOG_DEBUG("thread_pipeline", "%p, -->", static_cast<void*>(this));
}

void BaseImpl::stopThread() {
  if (LogDebugOn()) LogText("stopThread");
  eventLoop = 0;
  running = 0;
  busy = 0;
  pipelineGate.Stop();
  grabGate.Stop();
  axWake_.Set();
  pendingTriggers = 0;
  bufferFree.Set();
  frameFilled.Set();
  if (softwareTrigger_) softwareTrigger_->Set();
  TriggerSyncCancel(*this);
  back_.WakeAll();
  events.RequestQueueStop();
  events.RequestEventStop();
  abortEvent_.Set();
  stillStop_.Set();
}

bool BaseImpl::interrupt_grab(bool enter) {
  if (model_->flag & (MODEL_FLAGS_NETWORK | MODEL_FLAGS_GRABBER)) return device_->interrupt_grab(enter);
  if (!grabThread.joinable()) return true;
  if (OnGrabThread()) {
    BCAM_LOG_DEBUG("interrupt_grab", "ignore, wrong thread");
    return false;
  }
  if (!enter) {
    BCAM_LOG_DEBUG("interrupt_grab", "leave");
    grabGate.Resume();
    return true;
  }
  BCAM_LOG_DEBUG("interrupt_grab", "<--, enter");
  grabGate.Hold();
  abortEvent_.Set();  // a pending device read returns
  bufferFree.Set();
  if (softwareTrigger_ && device_->triggerMode != 0) softwareTrigger_->Set();
  grabGate.WaitParked();
  abortEvent_.Reset();
  BCAM_LOG_DEBUG("interrupt_grab", "-->, enter");
  return true;
}

void BaseImpl::interrupt_pipeline(bool enter) {
  if (!pipelineThread.joinable()) return;
  if (OnPipelineThread()) {
    BCAM_LOG_DEBUG("interrupt_pipeline", "ignore, wrong thread");
    return;
  }
  if (!enter) {
    BCAM_LOG_DEBUG("interrupt_pipeline", "leave");
    layer_->SetPipelineAbort(false);
    pipelineGate.Resume();
    return;
  }
  BCAM_LOG_DEBUG("interrupt_pipeline", "<--, enter");
  pipelineGate.Hold();
  frameFilled.Set();
  axWake_.Set();
  back_.WakeAll();
  // A run in progress ends at its next step, a still capture's re-read at
  // its next look at the stop event (it is served again after the flush).
  layer_->SetPipelineAbort(true);
  stillStop_.Set();
  pipelineGate.WaitParked();
  BCAM_LOG_DEBUG("interrupt_pipeline", "-->, enter");
}

void BaseImpl::JoinThread(std::thread& thread) {
  if (!thread.joinable()) return;
  if (thread.get_id() == std::this_thread::get_id())
    thread.detach();
  else
    thread.join();
  thread = std::thread();
}

}  // namespace bcam
