// The grab thread of a USB camera: reads raw frames from the device into
// free front buffers and queues them for the pipeline thread.
//
// It blocks only in the device read (ended by the abort-wait event), on the
// buffer-free event when every buffer is full, or on the software-trigger
// event in library-emulated trigger mode; the paused state idles in 2-ms
// sleeps of the clock.
#include <atomic>
#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera/object/pl_base_constants.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "port/clock.h"
#include "port/thread.h"
#include "usb/device/cam.h"
#include "usb/device/cusb.h"

namespace bcam {

namespace {

constexpr uint32_t kAutomaticTimeout = 1;

// The sample limits of the formats the raw check knows; 0 for the others.
uint32_t RawLimit(uint8_t format) {
  switch (format) {
    case 1:
      return 1024;  // RAW10
    case 2:
      return 4096;  // RAW12
    case 3:
      return 16384;  // RAW14
    case 13:
      return 2048;  // RAW11
    default:
      return 0;
  }
}

void AssertRawSamples(const FrontBuffer* b, uint32_t fullWidth, uint32_t fullHeight) {
  const uint32_t limit = RawLimit(b->pixelFormat);
  if (limit == 0) return;
  uint32_t w = fullWidth, h = fullHeight;
  if (b->roiFlag) {
    w = uint32_t(b->roi.right - b->roi.left);
    h = uint32_t(b->roi.bottom - b->roi.top);
  }
  if (uint64_t(w) * h * 2 > b->capacity) return;
  const uint16_t* s = reinterpret_cast<const uint16_t*>(b->data);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint16_t v = s[size_t(y) * w + x];
      if (v >= limit) {
        BCAM_LOG_ERROR("AssertRaw", "%hu >= %hu", v, uint16_t(limit));
        break;
      }
    }
  }
}

}  // namespace

bool BaseImpl::EmulatedTrigger() const {
  return device_->triggerMode != 0 && (model_->flag & (MODEL_FLAG_TRIGGER_SOFTWARE | MODEL_FLAG_TRIGGER_EXTERNAL)) == 0;
}

void BaseImpl::thread_grab() {
  BCAM_LOG_DEBUG("thread_grab", "%p, <--", static_cast<void*>(this));
  port::SetCurrentThreadPriorityLevel(layer_->grabPriority);
  // A USB camera starts from a clean bulk-in pipe, unless its layer reads the
  // defect table at stream start.
  if (usbDevice_ != nullptr && !layer_->IsDefectLate()) usbDevice_->ResetPipe();
  for (;;) {
    bool leave = false;
    while (paused) {
      if (!grabGate.Check()) {
        leave = true;
        break;
      }
      port::SleepMs(2);
    }
    if (leave || !grabGate.Check()) break;

    const bool emulated = EmulatedTrigger();
    if (emulated && pendingTriggers.fetch_sub(1) - 1 < 0) {
      if (softwareTrigger_) softwareTrigger_->Wait(port::kWaitForever);
      continue;
    }
    FrontBuffer* b = take_free(nullptr);
    if (b != nullptr) {
      frontOverflowLatch = 0;
      const int32_t r = PriPreviewFrame(b, &abortEvent_);
      if (r < 0) {
        return_free(b);
        BCAM_LOG_ERROR("GrabError", "%d", r);
        grabResult = r;
        stopThread();
        break;
      }
      if (r > 0) {
        // Frames a host's thread takes (pull_ax) queue up to the buffer
        // count: a moment of a busy host loses none of them.
        push_filled(b, layer_->realTime != 0 && device_->triggerMode == 0 && axPull == 0);
      } else {
        return_free(b);
        if (emulated) pendingTriggers.fetch_add(1);
      }
      continue;
    }
    if (emulated) pendingTriggers.fetch_add(1);
    if (!frontOverflowLatch) {
      frontOverflowLatch = 1;
      const uint32_t n = ++frontOverflow;
      BCAM_LOG_ERROR("thread_grab", "front buffer overflow, %u", n);
    }
    bufferFree.Wait(port::kWaitForever);
  }
  BCAM_LOG_DEBUG("thread_grab", "%p, -->", static_cast<void*>(this));
}

int32_t BaseImpl::PriPreviewFrame(FrontBuffer* b, port::Event* abort) {
  BCAM_LOG_DETAIL("PriPreviewFrame", "<--");
  const uint32_t now = port::TickMs();
  layer_->PrepareFrame(b);
  uint32_t w, h;
  FrameSize(w, h);
  // A device that reads a window of the sensor sends frames of that size.
  const uint32_t readW = b->sensorFlag ? uint32_t(b->sensor.right - b->sensor.left) : w;
  const uint32_t readH = b->sensorFlag ? uint32_t(b->sensor.bottom - b->sensor.top) : h;
  int32_t r = layer_->GrabFrame(b, readW, readH, abort);
  if (r == 1) {
    layer_->RunAutoExposure(b);
    lastFrameTick = now;
    lastAttemptTick = now;
  }
  if (r >= 1) {
    if (Settings().AssertRaw) AssertRawSamples(b, w, h);
    if (b->header.flag & FRAME_FLAG_SEQ) {
      const uint32_t seq = b->header.seq;
      const uint32_t last = lastSequence;
      if (last < seq - 1) sequenceGap = seq - last - 1;
      lastSequence = seq;
    }
    const uint32_t ok = ++grabOk;
    BCAM_LOG_DETAIL("PriPreviewFrame", "-->, %d, grab ok = %u", r, ok);
    return r;
  }
  if (r == kNoPacket) {
    EvtCallback(CAM_EVENT_NO_PACKET);
    r = 0;
  }
  if (r < 0) {
    const uint32_t n = ++grabError;
    BCAM_LOG_ERROR("PriPreviewFrame", "-->, %d, grab err = %u", r, n);
    return r;
  }
  lastAttemptTick = now;
  if (lastFrameTick == 0) {
    lastFrameTick = now;
  } else if (!paused && device_->triggerMode == 0) {
    uint32_t timeout =
        std::atomic_ref<uint32_t>(noFrameTimeoutMs).load(std::memory_order_relaxed);  // set by the option set
    if (timeout == kAutomaticTimeout) timeout = (layer_->expoMax & 0x7FFFFFFFu) / 500 + 2000;
    if (timeout != 0 && now - lastFrameTick > timeout) {
      BCAM_LOG_ERROR("PriPreviewFrame", "no frame timeout, timeout = %u", timeout);
      EvtCallback(CAM_EVENT_NO_FRAME);
    }
  }
  const uint32_t n = ++grabRetry;
  BCAM_LOG_DETAIL("PriPreviewFrame", "-->, %d, grab retry = %u", r, n);
  return r;
}

}  // namespace bcam
