// Snap, still capture and trigger: the slots snap, Trigger and trigger_sync,
// the snap service of the pipeline thread, the still grab, and the camera
// object's side of the event delivery (pull mode, window messages, the
// event thread's source).
#include <algorithm>
#include <cstring>

#include "camera/object/base_impl.h"
#include "camera/buffers/frame_buffers.h"
#include "camera/object/pl_base.h"
#include "camera/sync/event_message.h"
#include "camera/snap/trigger.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "kernels/demosaic/bayer.h"
#include "pipeline/core/pipeline_settings.h"
#include "usb/device/cam.h"
#include "usb/device/cusb.h"

namespace bcam {

namespace {

constexpr int kSnapCurrentResolution = -1;
constexpr int kSnapObjectStillResolution = static_cast<int>(0xEEEEEEEE);
constexpr HRESULT kRpcTimeout = static_cast<HRESULT>(0x8001011F);
constexpr int kFlushFrames = 2;
constexpr int kFlushAll = 3;

}  // namespace

bool BaseImpl::IsPullMode() const {
  const UserCallbacks& c = callbacks;
  bool push = c.push1 || c.push2 || c.push3 || c.pushBuffers;
  return !push && (c.pull || c.pullExt);
}

void BRISOMATCAM_CALL BaseImpl::HWND_CALLBACK(unsigned event, void* ctx) {
  auto* self = static_cast<BaseImpl*>(ctx);
  BCAM_LOG_VERBOSE("HWND_CALLBACK", "0x%x", event);
  PostEventMessage(self->window, self->message, event);
}

EventSource BaseImpl::EventThreadSource() {
  EventSource s;
  s.device = device_;
  s.checkOpen = [this] { return device_->IsOpen() ? BRISOMATCAM_S_OK : device_->hrOpen; };
  s.raise = [this](uint32_t code) { EvtCallback(code); };
  s.focusMotor = (model_->flag & MODEL_FLAG_FOCUSMOTOR) != 0;
  s.lastFocusPosition = &lastFocusPosition;
  if (lensController_ != nullptr)
    s.afEvent = [this](const uint8_t* packet, uint32_t length) { return OnAfEvent(packet, length); };
  s.abort = &abortEvent_;
  return s;
}

// ---- snap ----

HRESULT BRISOMATCAM_CALL BaseImpl::snap(int resolution, unsigned count, int raw, uint64_t tag) {  // 161
  if (count == 0) return BRISOMATCAM_E_INVALIDARG;
  if (!started) return BRISOMATCAM_E_UNEXPECTED;
  if (device_->triggerMode != 0) {
    BCAM_LOG_ERROR("snap", "cannot snap in trigger mode");
    return BRISOMATCAM_E_UNEXPECTED;
  }
  const unsigned current = layer_->resolutionIndex;
  unsigned r;
  if (resolution == kSnapCurrentResolution)
    r = current;
  else if (resolution == kSnapObjectStillResolution)
    r = model_->still > 0 ? stillResolution : current;
  else
    r = static_cast<unsigned>(resolution);
  if (r != current) {
    if (model_->still == 0) return BRISOMATCAM_E_NOTIMPL;
    if (r >= model_->still) return BRISOMATCAM_E_INVALIDARG;
  }
  if (raw != 0 && r == current && StreamModeValue() != 0) {
    if (const char* why = layer_->RawStillRefusal()) {
      BCAM_LOG_ERROR("snap", "cannot raw still, %s", why);
      return BRISOMATCAM_E_NOTIMPL;
    }
  }
  // A processed still the pipeline cannot make in the output format would
  // never come: refused now rather than answered S_OK.
  if (raw == 0 && !RawOutput()) {
    if (const char* why = layer_->StillRefusal(static_cast<uint8_t>(OutputFormatBits(layer_->rgbFormat)))) {
      BCAM_LOG_ERROR("snap", "cannot process, %s, format = %hhu, rgb = %u", why, layer_->pixelFormat,
                     layer_->rgbFormat);
      return BRISOMATCAM_E_NOTIMPL;
    }
  }
  SnapRequest q{};
  q.tag = tag;
  q.count = count;
  q.resolution = static_cast<uint8_t>(r);
  q.raw = raw != 0 ? 1 : 0;
  snapQueue.Push(q);
  return BRISOMATCAM_S_OK;
}

// Both read the camera's own settings in its store (the raw option's flags
// and the ISP setting), not keys of a configuration file.
uint8_t BaseImpl::StreamModeValue() const {
  if (cfg_ == nullptr) return 1;
  if (cfg_->ispenable == 1) return 1;
  if (cfg_->ispenable == -1) return 0;
  return layer_->RawOutputNow() && !layer_->RawSecondFormNow() ? 0 : 1;
}

uint8_t BaseImpl::RequestModeValue(const SnapRequest& r) const {
  // The device's ISP is on when the store's ISP setting lets it process.
  return r.raw && (model_->flag & MODEL_FLAG_ISP) && layer_->IspAllowed() ? 0 : 1;
}

bool BaseImpl::SnapProcess() {
  SnapInService& s = snapInService;
  if (!s.active) {
    SnapRequest r;
    while (snapQueue.TakeNext(r)) {
      if (r.count == 0) continue;
      s.request = r;
      s.active = true;
      s.stillGrab = !(r.resolution == layer_->resolutionIndex && StreamModeValue() == RequestModeValue(r));
      break;
    }
  }
  return s.active && s.stillGrab;
}

void BaseImpl::RunDueStillGrab() {
  if (!snapInService.active || !snapInService.stillGrab) return;
  snapInService.active = false;
  still_grab(snapInService.request);
}

int BaseImpl::SnapMarkFrame(FrontBuffer* frame) {
  SnapInService& s = snapInService;
  frameTag = 0;
  if (!s.active || s.stillGrab) return 0;
  frameTag = s.request.tag;
  frame->header.flag |= FRAME_FLAG_STILL;
  if (--s.request.count == 0) s.active = false;
  return s.request.raw ? 2 : 1;
}

void BaseImpl::SnapPutBack() {
  SnapInService& s = snapInService;
  if (!s.active || s.stillGrab) return;
  s.active = false;
  snapQueue.PutBack(s.request);
}

// ---- still grab ----

void BaseImpl::end_to_still_grab(uint8_t oldResolution, bool flush) {
  BCAM_LOG_DEBUG("end_to_still_grab", "oldRes = %hhu, ddrflush = %d", oldResolution, flush ? 1 : 0);
  SwitchStillRes(oldResolution, 0, 0);
  // A USB device that crops in hardware takes the video frame size back.
  if (usbDevice_ != nullptr && (model_->flag & MODEL_FLAG_ROI_HARDWARE) != 0) {
    uint32_t w, h;
    FrameSize(w, h);
    usbDevice_->SetFrameSize(w, h);
  }
  lastFrameTick = 0;
  lastAttemptTick = 0;
  interrupt_grab(false);
  if (flush && (model_->flag & MODEL_FLAG_DDR)) {
    BCAM_LOG_DEBUG("end_to_still_grab", "ddrflush");
    device_->bFlush();
  }
}

void BaseImpl::still_grab(const SnapRequest& q) {
  // A flush that parks this thread sets the still stop after its hold, so a
  // capture that begins now sees either the hold (and waits for the flush to
  // end, its request first in line) or, later, the stop.
  stillStop_.Reset();
  if (pipelineGate.State() == PauseGate::kHold) {
    snapQueue.PutBack(q);
    return;
  }
  BCAM_LOG_DEBUG("still_grab", "size = %hhu, num = %u", q.resolution, q.count);
  const uint32_t w = model_->res[q.resolution].width;
  const uint32_t h = model_->res[q.resolution].height;
  // At the streaming resolution the grab runs because the stream's
  // processing differs from the request's: the request's form is delivered
  // (a processed still of a raw stream is processed). At a still resolution
  // raw output keeps the still raw.
  const bool rawStill = q.resolution == layer_->resolutionIndex ? q.raw != 0 : (RawOutput() || q.raw);
  const uint8_t format = layer_->pixelFormat;
  const uint32_t outBits = OutputFormatBits(layer_->rgbFormat);
  BrisomatcamBitmapInfoHeader bmi{};
  bmi.biSize = sizeof bmi;
  bmi.biWidth = static_cast<int32_t>(w);
  bmi.biHeight = static_cast<int32_t>(h);
  bmi.biPlanes = 1;
  if (rawStill) {
    bmi.biBitCount = static_cast<uint16_t>(PixelFormatDepth(format));
    bmi.biCompression = BayerFourCC(layer_->bayer);
    bmi.biSizeImage = w * h * PixelFormatBytes(format);
  } else {
    bmi.biBitCount = static_cast<uint16_t>(outBits);
    bmi.biSizeImage = RowStride(w, outBits) * h;
  }

  if (!interrupt_grab(true)) return;
  const uint8_t old = layer_->resolutionIndex;
  const uint8_t x = StreamModeValue();
  const int isp = RequestModeValue(q);
  BCAM_LOG_DEBUG("still_grab", "res = %hhu, isp = %s, enter", q.resolution, isp ? "true" : "false");
  SwitchStillRes(q.resolution, 1, q.raw);
  const bool flush = isp != x && old == q.resolution;
  bool ended = false;
  const uint32_t w0 = model_->res[0].width, h0 = model_->res[0].height;
  const size_t bufferBytes =
      std::max({size_t{RowStride(w0, 64)} * h0, size_t{RowStride(h0, 64)} * w0, size_t{8} * w0 * h0});

  for (uint32_t i = 0; i < q.count; ++i) {
    if (grabGate.State() == PauseGate::kStop) break;
    void* output = nullptr;
    void* rawCopy = nullptr;
    void* second = nullptr;
    uint8_t* own = nullptr;  // a buffer of the object (still-data queue or new)
    int bits;
    if (callbacks.supplier) {
      callbacks.supplier(&output, &rawCopy, &second, callbacks.pushCtx);
      if (!output && !rawCopy && !second) continue;
      // The second output takes a 16-bit pipeline's still in 16-bit RGB;
      // else the output takes it in the output format, as video frames.
      const bool deepSecond = second != nullptr && layer_->HasPipeline(true);
      bits = deepSecond ? 48 : static_cast<int>(outBits);
      if (q.raw)
        output = nullptr;
      else if (deepSecond)
        output = second;
    } else {
      {
        std::lock_guard<std::mutex> hold(back_.mutex);
        auto& data = back_.queue(BackBuffers::StillData);
        if (!data.empty()) {
          own = data.front().data;
          data.pop_front();
        }
      }
      // The single-frame path writes every byte it delivers (the pixels
      // and the row padding), so a new buffer needs no clearing.
      if (!own) own = AllocFrame(bufferBytes);
      if (!own) continue;
      if (rawStill) {
        rawCopy = own;
        bits = 0;
      } else {
        output = own;
        bits = static_cast<int>(outBits);
      }
    }
    uint8_t stillFormat = kPixelFormatNone;
    FrameHeader header{};
    HRESULT r = GrabStill(output, rawCopy, isp, bits, &stillStop_, q.resolution, &stillFormat, &header);
    // A flush during the read ended it: the frames still owed are served
    // once the flush is over.
    const bool cut = r == 0 && stillStop_.IsSet() && grabGate.State() != PauseGate::kStop &&
                     pipelineGate.State() == PauseGate::kHold;
    if (q.count == 1) {
      end_to_still_grab(old, flush);
      ended = true;
    }
    bool delivered = false;
    if (r < 1) {
      BCAM_LOG_ERROR("still_grab", "ret = %d", static_cast<int>(r));
      if (r < 0) {
        BCAM_LOG_ERROR("GrabError", "%d", static_cast<int>(r));
        grabResult = static_cast<int32_t>(r);
        stopThread();
      }
    } else {
      BCAM_LOG_DEBUG("still_grab", "ret = %d", static_cast<int>(r));
      // The frame read has the size the model's still grab gives it (a
      // network camera's still is a frame of its stream).
      uint32_t sw = header.width != 0 ? header.width : w, sh = header.height != 0 ? header.height : h;
      const uint32_t rawBytes = sw * sh * PixelFormatBytes(format);
      if (!rawStill && (layer_->PipelineOutputFlags() & (kPlFlagRotate90 | kPlFlagRotate270))) std::swap(sw, sh);
      header.width = sw;
      header.height = sh;
      BrisomatcamBitmapInfoHeader shownBmi = bmi;
      shownBmi.biWidth = static_cast<int32_t>(sw);
      shownBmi.biHeight = static_cast<int32_t>(sh);
      shownBmi.biSizeImage = rawStill ? rawBytes : RowStride(sw, outBits) * sh;
      const void* shown = output ? output : rawCopy;
      if (callbacks.pushBuffers) {
        const auto extras = PushExtras(stillFormat, shownBmi.biCompression, q.tag);
        callbacks.pushBuffers(output, &shownBmi, 1, rawCopy, second, &header, extras.data(), callbacks.pushCtx);
      } else if (callbacks.push3) {
        callbacks.push3(shown, &header, 1, callbacks.pushCtx);
      } else if (callbacks.push2) {
        VaskcamFrameInfoV2 info;
        std::memcpy(&info, &header, sizeof info);
        callbacks.push2(shown, &info, 1, callbacks.pushCtx);
      } else if (callbacks.push1) {
        callbacks.push1(shown, &shownBmi, 1, callbacks.pushCtx);
      } else if (own) {
        BackBuffer record;
        record.data = own;
        record.header = header;
        record.pixelFormat = stillFormat;
        record.kind = 'S';
        record.raw = rawStill ? 1 : 0;
        back_.push_backbuffer(BackBuffers::Still, record);
        delivered = true;
        EvtCallback(EVENT_STILLIMAGE);
      }
    }
    if (own && !delivered) {  // back to the head of the still-data queue for the next still
      BackBuffer record;
      record.data = own;
      record.kind = 'S';
      std::lock_guard<std::mutex> hold(back_.mutex);
      back_.queue(BackBuffers::StillData).push_front(record);
    }
    if (cut) {
      SnapRequest rest = q;
      rest.count = q.count - i;
      snapQueue.PutBack(rest);
      break;
    }
    if (r < 0) break;
  }
  if (!ended) end_to_still_grab(old, flush);
}

// ---- trigger ----

HRESULT BRISOMATCAM_CALL BaseImpl::Trigger(unsigned short count) {  // 138
  BCAM_LOG_DETAIL("trigger", "%hu", count);
  if ((model_->flag & MODEL_FLAG_TRIGGER_SINGLE) && count > 1) {
    BCAM_LOG_ERROR("trigger", "single trigger, num = %hu", count);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (!started) {
    BCAM_LOG_ERROR("trigger", "unexpected");
    return BRISOMATCAM_E_UNEXPECTED;
  }
  if (!IsSoftwareTriggering(*device_)) {
    BCAM_LOG_ERROR("trigger", "must software trigger");
    return BRISOMATCAM_E_UNEXPECTED;
  }
  if (model_->flag & (MODEL_FLAG_TRIGGER_SOFTWARE | MODEL_FLAG_TRIGGER_EXTERNAL)) {
    HRESULT hr = device_->bSoftTrigger(count);
    if (hr < 0) {
      BCAM_LOG_ERROR("trigger", "failed, hr = 0x%08x", static_cast<unsigned>(hr));
      return hr;
    }
    if (count == 0) TriggerSyncCancel(*this);
    return hr;
  }
  flush(kFlushAll);
  pendingTriggers = EmulatedTriggerCount(count);
  if (softwareTrigger_) softwareTrigger_->Set();
  return BRISOMATCAM_S_OK;
}

// slot 186
HRESULT BRISOMATCAM_CALL BaseImpl::trigger_sync(unsigned waitMs, void* data, int bits, int rowPitch,
                                                VaskcamFrameHeader* header) {
  BCAM_LOG_DETAIL("trigger_sync", "waitms = %u, bits = %d, rowpitch = %d", waitMs, bits, rowPitch);
  if (!data) return BRISOMATCAM_E_POINTER;
  if (!started || !running) {
    BCAM_LOG_ERROR("trigger_sync", "unexpected");
    return BRISOMATCAM_E_UNEXPECTED;
  }
  if (!IsPullMode()) {
    BCAM_LOG_ERROR("trigger_sync", "must pull mode");
    return BRISOMATCAM_E_UNEXPECTED;
  }
  if (!IsSoftwareTriggering(*device_)) {
    BCAM_LOG_ERROR("trigger_sync", "must software trigger");
    return BRISOMATCAM_E_UNEXPECTED;
  }
  if (Settings().FlushTriggerSync) flush(kFlushFrames);
  TriggerSyncArm(*this);
  HRESULT hr = Trigger(1);
  if (hr < 0) {
    TriggerSyncDisarm(*this);
    return hr;
  }
  const ModelRow& row = Row();
  uint32_t t = TriggerSyncWaitMs(waitMs, layer_->AppliedExpoTime(), row.trigger_wait[0], row.trigger_wait[1]);
  TriggerSyncEnd end = TriggerSyncWait(*this, t);
  if (end == TriggerSyncEnd::Cancelled) return kTriggerSyncCancelled;
  if (end == TriggerSyncEnd::TimedOut) TriggerSyncDisarm(*this);  // the next frame raises its event again
  hr = pull_image(0, data, bits, rowPitch, header);
  if (hr < 0) {
    BCAM_LOG_ERROR("trigger_sync", "failed, hr = 0x%08x", static_cast<unsigned>(hr));
    if (hr == BRISOMATCAM_E_PENDING) return kRpcTimeout;
  }
  return hr;
}

}  // namespace bcam
