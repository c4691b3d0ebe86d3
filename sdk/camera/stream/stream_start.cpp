// Streaming start and stop: start, startStep, SetDdrRealtime, stopStep,
// stop and close. A restart around a change of geometry or mode is stopStep
// then startStep(false): buffers and threads are rebuilt, the device is not
// reopened. These run on a caller's thread, never on the camera's own
// threads (a join there would detach instead of waiting).
#include <atomic>
#include <functional>
#include <new>
#include <system_error>

#include "camera/object/base_impl.h"
#include "camera/open/camera_eeprom.h"
#include "camera/device/lens_settle.h"
#include "camera/stream/stream_stat.h"
#include "camera/snap/trigger.h"
#include "camera/object/pl_base.h"
#include "camera/stream/stream_cpu_policy.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "port/clock.h"
#include "usb/device/cam.h"
#include "usb/device/cusb.h"

namespace bcam {

namespace {

// Starts a worker, which first records its id in `id`; false when the
// system refused a thread.
bool StartThread(std::thread& t, std::atomic<std::thread::id>& id, void (BaseImpl::*body)(), BaseImpl* self,
                 const char* name) {
  try {
    t = std::thread([&id, body, self] {
      id.store(std::this_thread::get_id());
      (self->*body)();
      id.store(std::thread::id{});  // an ended thread's id may be given to another thread
    });
    return true;
  } catch (const std::system_error& e) {
    BCAM_LOG_ERROR(name, "thread, %s", e.what());
    return false;
  }
}

void JoinLogged(const char* which, const std::function<void()>& join) {
  BCAM_LOG_DETAIL("stopStep", "begin to join %s thread", which);
  join();
  BCAM_LOG_DETAIL("stopStep", "finish to join %s thread", which);
}

}  // namespace

// slot 158
HRESULT BRISOMATCAM_CALL BaseImpl::start(BrisomatcamPushCallback push1, BrisomatcamPushCallbackV2 push2,
                                         BrisomatcamPushCallbackV3 push3, void* unused,
                                         ::bcam::PushBufferCallback pushBuffers, ::bcam::PushBufferSupplier supplier,
                                         void* pushCtx, BrisomatcamPullCallback pull,
                                         BrisomatcamPullCallbackExt pullExt, void* pullCtx, void* window,
                                         unsigned message) {
  if (LogDebugOn()) LogText("start");
  const uint64_t flags = model_->flag;
  if (IsAccessoryModelFlag(flags)) return BRISOMATCAM_S_FALSE;
  auto restart = RestartHold();
  if (started) {
    BCAM_LOG_ERROR("start", "already start, unexpected");
    return BRISOMATCAM_E_UNEXPECTED;
  }
  const HRESULT hropen = device_->hrOpen;
  if (hropen < 0 && hropen != BRISOMATCAM_E_UNEXPECTED) {
    BCAM_LOG_ERROR("start", "hropen = 0x%08x", unsigned(hropen));
    return hropen;
  }
  if (!layer_->CheckPixelFormat()) {
    if (cfg_ != nullptr && cfg_->god) {
      layer_->EpfPixelFormat(layer_->resolutionIndex);
    } else {
      BCAM_LOG_ERROR("start", "checkepf failed, pixelformat = %s, res = %hhu", PixelFormatName(layer_->pixelFormat),
                     layer_->resolutionIndex);
      return BRISOMATCAM_E_NOTIMPL;
    }
  }
  CFrameRate::Reset();
  ResetGrabCounts();
  started = 1;
  if (usbDevice_ != nullptr) usbDevice_->controlTimeoutCount = 0;

  callbacks.push1 = push1;
  callbacks.push2 = push2;
  callbacks.push3 = push3;
  callbacks.pushBuffers = pushBuffers;
  callbacks.supplier = supplier;
  callbacks.pushCtx = pushCtx;
  if (pull != nullptr || pullExt != nullptr) {
    callbacks.pull = pull;
    callbacks.pullExt = pullExt;
    callbacks.pullCtx = pullCtx;
    this->window = nullptr;
    this->message = 0;
  } else {
    callbacks.pull = nullptr;
    callbacks.pullExt = nullptr;
    callbacks.pullCtx = nullptr;
    if (window != nullptr) {
      // Window messages: the event dispatch's notification becomes the pull
      // callback, with this object as its context.
      this->window = window;
      this->message = message;
      callbacks.pull = &BaseImpl::HWND_CALLBACK;
      callbacks.pullCtx = this;
    }
  }
  const bool pushing = push1 || push2 || push3 || pushBuffers;
  if (!pushing && (callbacks.pull || callbacks.pullExt || this->window)) {
    callbacks.expo = nullptr;
    callbacks.expoCtx = nullptr;
    callbacks.chrome = nullptr;
    callbacks.chromeCtx = nullptr;
  }
  // Every start begins without the exposure-rectangle overlay (no pipeline
  // yet: nothing to clear).
  layer_->SetShowAeRect(false);
  layer_->notifyEvent = [this](uint32_t event, uint32_t length, const void* data) { EvtCallback(event, data, length); };
  layer_->notifyExpoChanged = [this] { OnExpoChanged(); };
  layer_->notifyChromeChanged = [this] { OnChrome(); };
  layer_->notifyFfcDone = [this](int, int, int) { OnFfcDone(); };
  layer_->notifyDfcDone = [this](int, int, int) { OnDfcDone(); };
  layer_->notifyFpncDone = [this](int, int, int) { OnFpncDone(); };
  device_->eventSink = [this](uint32_t event, const void* data, uint32_t length) { EvtCallback(event, data, length); };

  const HRESULT hr = startStep(true);
  if (hr < 0) {
    if (restart.owns_lock()) restart.unlock();
    stop(0);
    BCAM_LOG_ERROR("start", "failed, hr = 0x%08x", unsigned(hr));
  } else {
    if (!PushMode()) {
      uint32_t w, h;
      FrameSize(w, h);
      back_.init_backbuffer(BackBufferInit{RawOutput(), w, h, layer_->rgbFormat});
      // The pipeline thread runs already and may wait for its first record.
      back_.WakeAll();
    }
    BCAM_LOG_DEBUG("start", "ok, hr = 0x%08x", unsigned(hr));
  }
  return hr;
}

HRESULT BaseImpl::startStep(bool s) {
  BCAM_LOG_DEBUG("startStep", "startcamera = %s", TrueFalse(s));
  const uint64_t flags = model_->flag;
  snapQueue.Clear();
  pendingTriggers = 0;
  lastFrameTick = 0;
  lastAttemptTick = 0;
  ResetGrabCounts();
  frontOverflowLatch = 0;

  uint32_t w, h;
  FrameSize(w, h);
  const ModelRow& row = Row();
  const uint8_t r = layer_->resolutionIndex < 16 ? layer_->resolutionIndex : 0;
  FrontBufferSizeInput size{flags,
                            r,
                            layer_->pixelFormat,
                            model_->res[r].width,
                            model_->res[r].height,
                            model_->res[0].width,
                            model_->res[0].height,
                            row.frame_bytes,
                            device_->binH,
                            device_->binV};
  const int64_t extra = device_->GetExtraFrontBuffers();
  if (init_frontbuffer(size, extra > 0 ? uint32_t(extra) : 0, RawOutput()) == 0) {
    BCAM_LOG_ERROR("startStep", "no front buffer");
    return BRISOMATCAM_E_OUTOFMEMORY;
  }
  FreeFrame(scratch);
  scratch = nullptr;
  if (flags & (MODEL_FLAG_GMCY12 | MODEL_FLAG_GMCY8)) {
    scratch = AllocFrame(size_t(w) * h * ((flags & MODEL_FLAG_GMCY12) ? 2 : 1));
    if (scratch == nullptr) {
      BCAM_LOG_ERROR("startStep", "no scratch buffer");
      return BRISOMATCAM_E_OUTOFMEMORY;
    }
  }
  bufferFree.Set();
  frameFilled.Reset();
  if (softwareTrigger_) softwareTrigger_->Reset();
  TriggerSyncReset(*this);
  abortEvent_.Reset();

  const bool usb = IsUsbModelFlag(flags);
  if (s) {
    StreamCpuPolicy(this, true, flags, cfg_ != nullptr ? cfg_->cpulatency : 0);
    const HRESULT hropen = layer_->CheckOpen();
    if (hropen < 0) {
      BCAM_LOG_ERROR("startStep", "hropen = 0x%08x", unsigned(hropen));
      return hropen;
    }
    HRESULT hr = StartStream(r, hropen);
    if (hr < 0) {
      BCAM_LOG_ERROR("startStep", "startcamera = 0x%08x", unsigned(hr));
      return hr;
    }
    SetDdrRealtime();
    layer_->InitPipeLineStep2();
    if (usb && !(device_->roiDevice == CamRect{})) {
      device_->roiPending = 0;
      device_->WriteRoiState();
      if (flags & MODEL_FLAG_ISP) layer_->SendAuxRects();
    }
    hr = device_->bPreStart();
    if (hr < 0) {
      BCAM_LOG_ERROR("startStep", "firstpush = 0x%08x", unsigned(hr));
      return hr;
    }
    if (usbDevice_ != nullptr) {
      hr = UsbStart(*usbDevice_);
      if (hr < 0) return hr;
    }
  }
  const bool grabber = (flags & MODEL_FLAGS_GRABBER) != 0;
  bool armed = grabber;
  if (device_->roiPending) {
    device_->roiPending = 0;
    device_->WriteRoiState();
    armed = grabber || !s;
  }
  eventLoop = 1;
  running = 1;
  grabResult = 1;

  // The still grab also reads this gate (a network camera has no grab
  // thread, but its stills end with a stop).
  grabGate.Reset();
  if (usb) {
    if (!StartThread(grabThread, grabThreadId, &BaseImpl::thread_grab, this, "startStep"))
      return BRISOMATCAM_E_OUTOFMEMORY;
  }
  pipelineGate.Reset();
  const bool anyCallback = callbacks.push1 || callbacks.push2 || callbacks.push3 || callbacks.pushBuffers ||
                           callbacks.pull || callbacks.pullExt || window != nullptr;
  if (anyCallback && !StartThread(pipelineThread, pipelineThreadId, &BaseImpl::thread_pipeline, this, "startStep"))
    return BRISOMATCAM_E_OUTOFMEMORY;
  if (useCallbackThread && (callbacks.pull || callbacks.pullExt)) events.StartQueueThread(PullNotification());
  if (usb && hardwareEvents && (flags & MODEL_FLAG_EVENT_HARDWARE)) {
    VaskcamFocusMotor motor{};
    if ((flags & MODEL_FLAG_FOCUSMOTOR) && layer_->GetFocusMotor(&motor) >= 0)
      lastFocusPosition = uint16_t(motor.position);
    events.StartEventThread(EventThreadSource());
  }

  const HRESULT b = device_->bStream(Record(0), BufferCount());
  if (!usb) {
    zeroCopy = b == 1 ? 1 : 0;
    BCAM_LOG_DEBUG("startStep", "cycl = %s", TrueFalse(zeroCopy != 0));
  }
  if (armed) layer_->ResetPrecise();
  BCAM_LOG_DEBUG("startStep", "hr = 0x%08x", unsigned(b));
  if (b < 0) return b;
  busyGate_.Reset();
  return BRISOMATCAM_S_OK;
}

// Polls the lens state every 10 ms after the settle command until the lens
// has settled, the device's request failures grew by more than one (the
// lens does not answer), or 1000 ms passed.
void BaseImpl::WaitLensSettled() {
  auto failures = [this] { return usbDevice_ != nullptr ? usbDevice_->controlTimeoutCount.load() : 0u; };
  const uint32_t old = failures();
  BCAM_LOG_DEBUG("stop", "begin to wait af, old = %u", old);
  lensSettle->LensCommand(LensSettle::kSettleCommand);
  const int64_t begin = port::NowMs();
  while (lensSettle->LensState() != LensSettle::kSettledState && failures() - old <= 1) {
    if (port::NowMs() - begin > 1000) {
      BCAM_LOG_ERROR("stop", "end to wait af, timeout");
      break;
    }
    port::SleepMs(10);
  }
  BCAM_LOG_DEBUG("stop", "end to wait af, old = %u, new = %u", old, failures());
}

// The USB device's own last start steps: the trigger-mix command (trigger
// mode 2 on devices that mix software and external triggers), then the
// stream start of its command set.
HRESULT BaseImpl::UsbStart(CUsb& usb) {
  if ((usb.GetCaps() & CAM_CAP_TRIGGER_MIX) && device_->triggerMode == 2) {
    const HRESULT hr = usb.TriggerMix();
    if (hr < 0) {
      BCAM_LOG_ERROR("startStep", "triggermix = 0x%08x", unsigned(hr));
      return hr;
    }
  }
  const HRESULT hr = usb.IsNewProtocol() ? usb.bNewStart() : usb.bLegacyInit(3);
  if (hr < 0 && LogErrorOn()) LogPrintf("%s: usbstart = 0x%08x", "startStep", unsigned(hr));
  return hr;
}

// The USB device's stream stop: the newer command set has its own request;
// older devices switch fan and cooler off and close the USB stream.
void BaseImpl::UsbStop(CUsb& usb) {
  const uint64_t flags = model_->flag;
  if (usb.IsNewProtocol()) {
    usb.bNewStop();
    return;
  }
  if (flags & MODEL_FLAG_FAN) usb.bSetFanSpeed(0);
  if ((flags & MODEL_FLAG_TEC_CONTROL) && (flags & MODEL_FLAG_TEC)) usb.bSetTecEnable(0);
  usb.CloseUSB();
}

HRESULT BaseImpl::SetDdrRealtime() {
  if ((model_->flag & MODEL_FLAG_DDR) == 0) return BRISOMATCAM_E_NOTIMPL;
  const int32_t rt = layer_->realTime;
  const bool on =
      layer_->ddrDepth == 1 || (device_->triggerMode == 0 && (rt == 1 || rt == -1 || layer_->PipelineRealTime()));
  BCAM_LOG_DEBUG("SetDdrRealtime", "%d", on ? 1 : 0);
  return device_->bSetRealtime(on ? 1 : 0);
}

void BaseImpl::stopStep() {
  BCAM_LOG_DEBUG("stopStep", "<--");
  device_->bStream(nullptr, 0);
  stopThread();
  JoinLogged("grab", [this] { JoinThread(grabThread); });
  JoinLogged("pipeline", [this] { JoinThread(pipelineThread); });
  JoinLogged("callback", [this] { events.JoinQueueThread(); });
  // A pending read of the event pipe returns once the pipe is fed.
  if (events.EventThreadRunning() && IsUsbModelFlag(model_->flag) && layer_->CheckOpen() >= 0) device_->bFeedPipe(2);
  JoinLogged("event", [this] { events.JoinEventThread(); });
  if (!PushMode()) busyGate_.Drain();
  back_.reset_backbuffer();
  fini_frontbuffer();
  if (LogErrorOn()) {
    if (IsUsbModelFlag(model_->flag)) {
      // The direct-retry and bad-packet counters are the USB device's.
      const uint32_t directRetry = usbDevice_ != nullptr ? uint32_t(usbDevice_->grabRetryCount.load()) : 0u;
      const uint32_t badPacket = usbDevice_ != nullptr ? usbDevice_->badPacketCount.load() : 0u;
      LogPrintf("%s: grab ok = %u, retry = %u, err = %u, sequencegap = %u, directretry = %u, badpacket = %u",
                "stopStep", grabOk.load(), grabRetry.load(), grabError.load(), sequenceGap.load(), directRetry,
                badPacket);
    }
    if (model_->flag & MODEL_FLAGS_NETWORK) {
      CamStreamStat stat{};
      if (device_->GetNamedValue("stat", &stat) >= 0)
        LogPrintf("%s: eth recv = %llu, backwardlost = %llu, forwardlost = %llu, total = %u, discard = %u, ack = %u",
                  "stopStep", static_cast<unsigned long long>(stat.received),
                  static_cast<unsigned long long>(stat.backwardLost), static_cast<unsigned long long>(stat.forwardLost),
                  stat.total, stat.discarded, stat.acknowledged);
    }
    LogPrintf(
        "%s: evt image = %u, pull image ok = %u, evt still = %u, pull still ok = %u, pipeline = %u, "
        "callback = %u, front(grab) overflow = %u, back(pipeline) overflow = %u",
        "stopStep", imageEvents.load(), pulledImages.load(), stillEvents.load(), pulledStills.load(),
        pipelineFrames.load(), CFrameCount::callbacks.load(), frontOverflow.load(), backOverflow.load());
  }
  FreeFrame(scratch);
  scratch = nullptr;
  BCAM_LOG_DEBUG("stopStep", "-->");
}

// A restart around a change on another caller's thread ends before a start
// or a stop goes on (they would otherwise meet half-way). The camera's own
// threads never wait for it: that restart may be joining them.
std::unique_lock<std::mutex> BaseImpl::RestartHold() {
  const std::thread::id self = std::this_thread::get_id();
  if (grabThreadId.load() == self || pipelineThreadId.load() == self || events.OnOwnThread()) return {};
  return std::unique_lock<std::mutex>(restartLock);
}

HRESULT BRISOMATCAM_CALL BaseImpl::stop(int closing) {  // 159
  BCAM_LOG_DEBUG("stop", "<--");
  const auto restart = RestartHold();
  if (!IsAccessoryModelFlag(model_->flag) && started) {
    if (!closing && lensSettle != nullptr) WaitLensSettled();
    stopStep();
    StreamCpuPolicy(this, false, model_->flag, cfg_ != nullptr ? cfg_->cpulatency : 0);
    SaveGeometryCfg();
    layer_->FlushCfg();
    if (LogDebugOn()) LogText("Fini");
    layer_->streaming = 0;
    layer_->StopPipeline();
    if (saveCfgAtStop && cfg_ != nullptr && cfg_->HasTree()) {
      CameraEeprom eeprom(*this);
      cfg_->dump(cfg_->backend == 'e' ? &eeprom : nullptr);
    }
    BCAM_LOG_DEBUG("stop", "StopStream");
    StopStream();
    if (usbDevice_ != nullptr) UsbStop(*usbDevice_);
    FreeFrame(pushOutput);
    pushOutput = nullptr;
    pushOutputBytes = 0;
    if (LogDebugOn()) {
      LogPrintf("%s: still front buffer, %u", "stop", unsigned(back_.Size(BackBuffers::StillData)));
      LogPrintf("%s: free back buffer, %u", "stop", unsigned(back_.Size(BackBuffers::Free)));
      LogPrintf("%s: used back buffer, %u", "stop", unsigned(back_.Size(BackBuffers::Video)));
      LogPrintf("%s: still back buffer, %u", "stop", unsigned(back_.Size(BackBuffers::Still)));
    }
    back_.free_backbuffer();
    snapQueue.Clear();
    pendingTriggers = 0;
    started = 0;
  }
  BCAM_LOG_DEBUG("stop", "-->");
  return BRISOMATCAM_S_OK;
}

void BRISOMATCAM_CALL BaseImpl::close() {  // 160
  BCAM_LOG_DEBUG("close", "<--");
  if (IsAccessoryModelFlag(model_->flag)) {
    if (usbDevice_ != nullptr) usbDevice_->CloseUSB();
  } else {
    stop(1);
  }
  DestroyLensController();
  if (usbDevice_ != nullptr) {
    if (usbDevice_->IsNewProtocol() || (LogFlagsNow() & LOG_LENIENT) != 0) usbDevice_->CloseUSB();
    usbDevice_->DelHandle();
  } else if (device_ != nullptr) {
    device_->bClose();
  }
  delete this;  // the joining class's destructor frees the whole allocation
  BCAM_LOG_DEBUG("close", "-->");
}

}  // namespace bcam
