// BaseImpl: the camera object behind every handle.
//
// One BaseImpl per open camera, whatever the back-end. It presents ICam (slots
// 0 to 196), its own destructor and four model hooks (197 to 201), and the
// sub-interfaces; it owns the frame buffers, the queues, the user's callbacks
// and the configuration store. A camera object is one allocation joining
// three parts (see camera/object/impl.h): this object, the back-end device (a Cam)
// and the parameter layer (a PlBase). The handle is the object's address,
// which is also the address of its ICam table pointer.
//
// Memory starts with the ten interface table pointers in this order: ICam,
// IStillImage, ISerialNumber, IInternal, IPreset, ImplCallback, IVersion,
// IST4, IUpdate, IAF; then the trigger-synchronous wait, the front-buffer
// store (1024 records: never put a camera object on the stack) and the
// members below.
//
// Slot bodies live by concern in the sub-folders of sdk/camera/ (object,
// buffers, stream, snap, params, open, device), each slot half beside its
// parameter-layer half; docs/architecture.md maps them.
//
// Threads and their owners:
//   caller's threads  every slot; start/stop/close create and join the workers
//                     (never from a worker: a join there detaches instead)
//   grab thread       thread_grab: device reads into free front buffers
//                     (USB cameras; network and grabber back-ends fill the
//                     front buffers from their own receive threads)
//   pipeline thread   thread_pipeline: filled front buffers into delivery
//                     records or push callbacks; every user callback except
//                     the camera events runs here
//   callback thread, event thread: the camera-event dispatch
// The grab gate parks the grab loop, the pipeline gate the pipeline loop;
// the busy gate counts callers inside a pull. Parking order: grab before
// pipeline; release order: pipeline before grab.
//
// Locks (all leaf locks): front-buffer mutex, back-buffer mutex (taken before
// the front mutex when a record's front buffer goes back), snap mutex,
// callback-queue mutex, trigger-synchronous mutex, the frame counter's lock,
// each gate's mutex, the AF event mutex. No operation holds two, except
// back-buffer then front-buffer, and the AF event mutex then the lens
// controller's event-slot lock (an AF event handed over). No lock is held
// while a user callback runs or while the device is called. The 8-bit state
// flags are written by one thread and read by others without a lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "brisomatcam.h"
#include "camera/buffers/back_buffers.h"
#include "camera/sync/base_impl_sync.h"
#include "camera/sync/event_dispatch.h"
#include "camera/buffers/front_buffers.h"
#include "camera/object/icam.h"
#include "camera/sync/pause_gate.h"
#include "camera/sync/snap_queue.h"
#include "port/event.h"

namespace bcam {

class Cam;
struct CamTextList;
class CUsb;
class CIo;
class IFILTERWHEEL;
class iLensAutoFocus;
class LensSettle;
class Implcfg;
class PlBase;
struct ModelRow;

// A host's sample that pull_ax fills: its memory, its length, and the frame
// size its connection was made for (0 x 0: any size that fits).
struct AxSample {
  uint8_t* data = nullptr;
  uint32_t length = 0;
  uint32_t width = 0, height = 0;
};

// The user's callbacks and their contexts.
struct UserCallbacks {
  BrisomatcamPushCallback push1 = nullptr;
  BrisomatcamPushCallbackV2 push2 = nullptr;
  BrisomatcamPushCallbackV3 push3 = nullptr;
  PushBufferCallback pushBuffers = nullptr;
  PushBufferSupplier supplier = nullptr;
  void* pushCtx = nullptr;
  BrisomatcamPullCallback pull = nullptr;
  BrisomatcamPullCallbackExt pullExt = nullptr;
  void* pullCtx = nullptr;
  BrisomatcamExposureCallback expo = nullptr;
  void* expoCtx = nullptr;
  BrisomatcamChromeCallback chrome = nullptr;
  void* chromeCtx = nullptr;
  RawCallback raw = nullptr;
  void* rawCtx = nullptr;
  // The one-shot white-balance and black-balance callbacks are kept by the
  // parameter layer, which arms them.
};

#define BCAM_DECLARE_SLOT_OVERRIDE(slot, type, name, params, args) type BRISOMATCAM_CALL name params override;

class BaseImpl : public ImplBase,
                 public IStillImage,
                 public ISerialNumber,
                 public IInternal,
                 public IPreset,
                 public ImplCallback,
                 public IVersion,
                 public IST4,
                 public IUpdate,
                 public IAF,
                 public ImplTriggerSync,
                 public FrontBufferImpl {
 public:
  static constexpr int16_t kNoCachedTemperature = 1001;  // outside the valid range

  // The model's public record (inside its model row) and the camera's
  // configuration store, owned by the object from here on (may be null).
  BaseImpl(const VaskcamModelV2* model, Implcfg* cfg);
  ~BaseImpl() override;  // slot 197, replaced by the joining class
  BaseImpl(const BaseImpl&) = delete;
  BaseImpl& operator=(const BaseImpl&) = delete;

  // ---- ICam slots 0 to 196 ----
  HRESULT BRISOMATCAM_CALL QueryInterface(const Guid& iid, void** out) override;
  uint32_t BRISOMATCAM_CALL AddRef() override;
  uint32_t BRISOMATCAM_CALL Release() override;
  BCAM_ICAM_SLOTS(BCAM_DECLARE_SLOT_OVERRIDE)

  // ---- Model hooks 198 to 201 (StartStream, StopStream stay pure) ----
  HRESULT BRISOMATCAM_CALL SwitchStillRes(unsigned resolution, int enter, int raw) override;
  HRESULT BRISOMATCAM_CALL GrabStill(void* output, void* raw, int isp, int bits, void* abortEvent, unsigned resolution,
                                     uint8_t* pixelFormat, VaskcamFrameHeader* header) override;
  // The model's own defect state dropped, between clearing the defect
  // tables and reading them again (reset_Defect); no model keeps one by
  // default.
  virtual void ResetModelDefect() {}

  // ---- IStillImage ----
  HRESULT BRISOMATCAM_CALL put_StillSize(int width, int height) override;
  HRESULT BRISOMATCAM_CALL get_StillSize(int* width, int* height) override;
  HRESULT BRISOMATCAM_CALL put_eStillSize(unsigned index) override;
  HRESULT BRISOMATCAM_CALL get_eStillSize(unsigned* index) override;
  HRESULT BRISOMATCAM_CALL get_StillResolutionNumber() override;
  HRESULT BRISOMATCAM_CALL get_StillResolution(unsigned index, int* width, int* height) override;
  // ---- ISerialNumber ----
  HRESULT BRISOMATCAM_CALL get_SerialNumber(char* serial) override;
  HRESULT BRISOMATCAM_CALL get_ModelName(char* name) override;
  // ---- IInternal ----
  HRESULT BRISOMATCAM_CALL get_DefaultFrameRate() override;
  HRESULT BRISOMATCAM_CALL get_ResFrameRate(unsigned index) override;
  HRESULT BRISOMATCAM_CALL put_HistogramCallback(BrisomatcamHistogramCallback callback, void* ctx, int flags) override;
  HRESULT BRISOMATCAM_CALL put_ModeExpoTime(int trigger, unsigned time) override;
  HRESULT BRISOMATCAM_CALL get_ModeExpoTime(int trigger, unsigned* time) override;
  HRESULT BRISOMATCAM_CALL put_LutFlags(int flags) override;
  HRESULT BRISOMATCAM_CALL get_LutFlags(int* flags) override;
  // ---- IPreset ----
  HRESULT BRISOMATCAM_CALL get_PresetCount() override;
  HRESULT BRISOMATCAM_CALL get_PresetModelName(BrisomatcamChar* name) override;
  HRESULT BRISOMATCAM_CALL get_Preset(unsigned index, void* record) override;
  HRESULT BRISOMATCAM_CALL add_Preset(const BrisomatcamChar* name) override;
  HRESULT BRISOMATCAM_CALL apply_Preset(int index) override;
  HRESULT BRISOMATCAM_CALL update_Preset(unsigned index) override;
  HRESULT BRISOMATCAM_CALL put_Presets(const void* records, unsigned count) override;
  // apply_Preset(-1)'s reset of geometry and corrections to the model's
  // defaults; raises EVENT_FACTORY.
  void ResetToDefaults();
  // The data source's list replacement: put_Presets then clears byte 344
  // and bytes 352 to 367 of every record it stores (off: copied unchanged).
  void ClearPresetMarksOnReplace(bool on) { clearPresetMarks_ = on; }
  // ---- ImplCallback ----
  void OnExpoChanged() override;
  void OnTempTint(int temp, int tint) override;
  void OnWbInit(const int* gain) override;
  void OnChrome() override;
  void OnBlackBalance(const unsigned short* level) override;
  void OnFfcDone() override;
  void OnDfcDone() override;
  void OnFpncDone() override;
  // ---- IVersion ----
  HRESULT BRISOMATCAM_CALL get_FwVersion(char* version) override;
  HRESULT BRISOMATCAM_CALL get_HwVersion(char* version) override;
  HRESULT BRISOMATCAM_CALL get_ProductionDate(char* date) override;
  HRESULT BRISOMATCAM_CALL get_FpgaVersion(char* version) override;
  HRESULT BRISOMATCAM_CALL get_Revision(unsigned short* revision) override;
  // ---- IST4 ----
  HRESULT BRISOMATCAM_CALL ST4PlusGuide(unsigned direction, unsigned durationMs) override;
  HRESULT BRISOMATCAM_CALL ST4PlusGuideState() override;
  // ---- IUpdate ----
  HRESULT BRISOMATCAM_CALL fw_WriteMem(unsigned area, const void* data, unsigned length, unsigned address) override;
  HRESULT BRISOMATCAM_CALL fw_Busy(unsigned area) override;
  HRESULT BRISOMATCAM_CALL fw_Enter(unsigned value) override;
  HRESULT BRISOMATCAM_CALL fw_Device(unsigned a, unsigned b, unsigned c) override;
  HRESULT BRISOMATCAM_CALL fw_Leave() override;
  HRESULT BRISOMATCAM_CALL fw_ReadMem(unsigned area, void* buffer, unsigned length, unsigned address) override;
  HRESULT BRISOMATCAM_CALL fw_Erase(unsigned area, unsigned block) override;
  HRESULT BRISOMATCAM_CALL fw_Write(unsigned length, const void* image) override;
  HRESULT BRISOMATCAM_CALL fw_Read(unsigned length, void* image) override;
  HRESULT BRISOMATCAM_CALL fw_Program(unsigned action, const void* image, unsigned length) override;
  // The progress callback that fw_Program of a USB camera reports to (set
  // by the firmware update for the time of its call).
  void SetProgramProgress(BrisomatcamProgressCallback progress, void* user) {
    programProgress_ = progress;
    programUser_ = user;
  }
  // ---- IAF ----
  HRESULT af_Command(unsigned reg, unsigned value) override;
  HRESULT af_Query(unsigned reg, unsigned* value) override;
  HRESULT af_WriteData(unsigned address, const void* data, unsigned length) override;
  HRESULT af_ReadData(unsigned address, void* buffer, unsigned length) override;

  // ---- The object's parts ----
  // Set once by the joining class right after construction.
  void LinkParts(Cam* device, CUsb* usbDevice, PlBase* layer);
  HVaskcam Handle() { return reinterpret_cast<HVaskcam>(static_cast<ICam*>(this)); }
  static BaseImpl* FromHandle(HVaskcam h) { return static_cast<BaseImpl*>(reinterpret_cast<ICam*>(h)); }
  const VaskcamModelV2* Model() const { return model_; }
  const ModelRow& Row() const;
  Implcfg* Cfg() const { return cfg_; }
  Cam* Device() const { return device_; }
  CUsb* UsbDevice() const { return usbDevice_; }
  PlBase* Layer() const { return layer_; }
  // The device's I/O controller (cameras with I/O lines; not owned).
  void AttachIo(CIo* io) { io_ = io; }
  BackBuffers& Back() { return back_; }
  BusyGate& Busy() { return busyGate_; }
  port::Event& AbortEvent() { return abortEvent_; }
  // The stop event of a still capture's frame reads (the single-frame path
  // re-reads until it is set): set by the thread stop (stop, close, a fatal
  // error) and by a flush while it parks the pipeline loop; cleared when a
  // still capture begins.
  port::Event& StillStopEvent() { return stillStop_; }
  port::Event* SoftwareTriggerEvent() { return softwareTrigger_.get(); }

  // Raises a camera event towards the user's callbacks.
  void EvtCallback(uint32_t event, const void* data = nullptr, uint32_t length = 0);

  // Checks (and for 0, fills) the bits a pull asks for against the output
  // format: S_OK or E_INVALIDARG.
  static HRESULT CheckBits(int& bits, uint32_t outputFormat);

  // ---- Built branches of the option set (base_impl_options.cpp) ----
  // OPTION_RAW: 0 processed output, 1 raw output, -1 raw output with the
  // pipeline still run (other values are clamped; the raw-2 host flag turns
  // 1 into -1). Between the raw forms also while started; else E_UNEXPECTED
  // while started. S_FALSE when unchanged.
  HRESULT PutRawOption(int value);
  HRESULT GetRawOption(int* value) const;
  // OPTION_RGB: the output format 0..5 (rgb24, rgb48, rgb32, gray8, gray16,
  // rgb64): E_INVALIDARG outside; E_NOTIMPL for a 16-bit format on an
  // 8-bit model and a grey format on a colour model; S_FALSE when
  // unchanged; E_UNEXPECTED while started.
  HRESULT PutRgbOption(int value);
  HRESULT GetRgbOption(int* value) const;
  // OPTION_ISP (camera/colour/base_impl_isp.cpp): the configuration record's
  // ISP setting (1 on, -1 off, other values leave the choice to the
  // record), read by the device at its next start. E_NOTIMPL without a
  // hardware ISP, E_UNEXPECTED while started, S_FALSE when unchanged.
  HRESULT IspEnable(int32_t value);
  // The raw output mode as OPTION_RAW gives it.
  int RawOutputMode() const;
  // The option lock as a caller's thread takes it (empty on the camera's own threads).
  std::unique_lock<std::mutex> OptionHold();
  // The restart lock as start and stop take it on a caller's thread (empty
  // on the camera's own threads).
  std::unique_lock<std::mutex> RestartHold();
  // The two filter-wheel options of an accessory row.
  HRESULT PutAccessoryOption(uint32_t option, int32_t value);
  HRESULT GetAccessoryOption(uint32_t option, int32_t* value);

  // ---- First open (first_open.cpp) ----
  // Runs once at the end of construction: opens the device through the
  // layer's open check and restores the camera's stored settings.
  void FirstOpen();
  // The camera description lines (debug gate; not for accessories), in
  // three phases: the identity, the settings, the feature rows.
  void LogDescription();
  void LogDescriptionIdentity();
  void LogDescriptionSettings();
  void LogDescriptionFeatures();
  // RPC_E_WRONG_THREAD when the camera runs and the caller is one of its
  // grab, pipeline, callback-queue or event threads (operations that stop or
  // restart the stream refuse them); else S_OK.
  HRESULT CheckWrongThread() const;
  // Ids of the grab and pipeline threads, each written by the thread itself
  // when it begins (so the thread's own callbacks can test them safely).
  std::atomic<std::thread::id> grabThreadId{};
  std::atomic<std::thread::id> pipelineThreadId{};
  // USB cameras keep an SDK reserve (72..191) and a user area (192..) in
  // their EEPROM; network and grabber devices address it as it is.
  static constexpr uint32_t kEepromUserArea = 192;
  static constexpr uint32_t kEepromReserve = 72;

  // ---- Named values, configuration access, I/O lines (base_impl_named.cpp,
  //      base_impl_config.cpp, camera/device/base_impl_io.cpp) ----
  // A model default or capability by name, as the result itself;
  // E_INVALIDARG for a name it does not know.
  HRESULT get_ModelValue(const char* name);
  // The 64-byte transfer statistics of a USB camera.
  HRESULT ReadStat(void* out);
  // The current geometry into the store: preview and still size and the
  // binning choice, each where the model has more than one.
  void SaveGeometryCfg();
  // The first open's replay of the saved I/O-line settings.
  void RestoreIoLines();
  CIo* Io() const { return io_; }

  // ---- Streaming (stream_start.cpp) ----
  // Opens the device if needed and starts its stream (startCamera), then
  // builds the front buffers and starts the threads.
  HRESULT startStep(bool startCamera);
  // Stops and joins the threads, frees the front buffers, logs the statistics.
  void stopStep();
  HRESULT SetDdrRealtime();
  // Stop without closing: lets the lens settle first (at most 1000 ms).
  void WaitLensSettled();
  LensSettle* lensSettle = nullptr;  // the lens controller's settle access, set with it
  // ---- The lens controller (camera/lens/base_impl_lens.cpp) ----
  // Made after the first successful open of a motorised-lens model (unless
  // the store disables autofocus); stopped and freed at close.
  void MakeLensController();
  void DestroyLensController();
  // The controller, or null (no motorised lens, or none made yet).
  iLensAutoFocus* LensController() const { return lensController_; }
  // An AF event record from the camera's event path (code 3 lens, 4 focus),
  // handed to the lens controller: the USB event thread calls it with the
  // event pipe's packets, the event callback of a network camera with the
  // event byte put before the event's data. False when the camera has no
  // controller (the event then goes on as any other).
  bool OnAfEvent(const uint8_t* record, size_t length);
  // EvtCallback's share for a network camera: events 3 and 4 with data are
  // AF events; true when the controller took one.
  bool NetworkAfEvent(uint32_t event, const void* data, uint32_t length);
  // The USB device's last start step and its stream stop.
  HRESULT UsbStart(CUsb& usb);
  void UsbStop(CUsb& usb);
  // Push mode: a push callback is set, or no pull notification is.
  bool PushMode() const;
  bool RawOutput() const;
  // The current frame size: the resolution divided by the device's bin
  // factors, each made even.
  void FrameSize(uint32_t& width, uint32_t& height) const;

  // ---- Worker threads (grab_thread.cpp, pipeline_thread.cpp) ----
  void thread_grab();
  // Trigger mode without the model's own software or external trigger: the
  // library counts the pending triggers.
  bool EmulatedTrigger() const;
  // One attempt to read a frame into `buffer`: above 0 a frame, 0 none, below
  // 0 a fatal error.
  int32_t PriPreviewFrame(FrontBuffer* buffer, port::Event* abort);
  void thread_pipeline();
  // Makes every thread leave its loop (fatal grab error, failed still grab,
  // stopStep).
  void stopThread();
  bool interrupt_grab(bool enter);
  void interrupt_pipeline(bool enter);
  // Flags: bit 0 device frame memory, bit 1 queued frames. The number of
  // frames discarded, or 0x800700AA while another flush or pause runs.
  HRESULT flush(uint32_t flags);
  // Joins a thread; on the thread itself detaches it. Empty afterwards.
  static void JoinThread(std::thread& thread);
  bool OnGrabThread() const { return grabThread.get_id() == std::this_thread::get_id(); }
  bool OnPipelineThread() const { return pipelineThread.get_id() == std::this_thread::get_id(); }

  // ---- Frames taken on a host's thread (ax_pull.cpp) ----
  // Set by a capture filter on the camera it opens: the pipeline thread
  // leaves video frames to pull_ax, so none is lost to it.
  std::atomic<uint8_t> axPull{0};
  // One video frame into `sample`: 0 written (its time stamp in
  // microseconds to *stamp), 1 none now (after waiting for the next frame,
  // a hold or stop, or `wake`), BRISOMATCAM_E_FAIL after a grab error or when the frame
  // does not fit the sample (the frame is released, nothing is written).
  HRESULT pull_ax(const AxSample& sample, const port::Event* wake, uint64_t* stamp);
  uint32_t axPulled = 0;  // frames written by pull_ax (the host's thread only)
  // One still at the selected still resolution into `sample`, taken on the
  // caller's thread with the grab thread parked: 0 written, 1 none (the
  // read ended without a frame, or at `wake`), BRISOMATCAM_E_FAIL when the grab
  // cannot be interrupted, the still does not fit the sample (nothing is
  // written) or the capture failed (a grab error: the threads stop).
  HRESULT pull_axstill(const AxSample& sample, const port::Event* wake);

  // ---- Delivery (delivery.cpp) ----
  // The pipeline thread's hand-over of one filled front buffer.
  void HandFrame(FrontBuffer* f, bool snap);
  // Hand-over into record `r` with output `out` (and the supplier's buffers).
  // False when the frame was dropped for a bad geometry (released, counted).
  bool DeliverFrame(FrontBuffer* f, BackBuffer& r, uint8_t* out, void* rawCopy, void* second, bool snap);
  // The pipeline run of the frame's depth; true when it wrote the whole
  // output for this frame (false: no pipeline of that depth, or a flush's
  // stop byte ended the run).
  bool DoPipeLine(uint8_t* data, FrameHeader& header, uint8_t format, uint8_t* out, void* second, const CamRect* region,
                  uint8_t bin, bool snap);
  void DoCallback(FrontBuffer* f, const BackBuffer& r, const uint8_t* out, const BrisomatcamBitmapInfoHeader& bmp,
                  bool snap);
  // Geometry, crop, pre-processing and binning of a frame to deliver: the
  // delivered size and the region. False (frame untouched) when the frame's
  // geometry does not fit its buffer.
  bool PrepareDelivery(FrontBuffer* f, uint32_t& width, uint32_t& height, CamRect& region);
  // Unpacking of packed frames and the GMCY conversion, on the w x h samples
  // read out of the sensor.
  void UnpackFrame(FrontBuffer* f, uint32_t w, uint32_t h);
  // A raw snap served from the stream: handed over unprocessed with the snap
  // flag (pull mode: the front buffer becomes a raw still record).
  void DeliverRawSnap(FrontBuffer* f);
  // The bitmap header of a raw frame of w x h delivered from `region`.
  BrisomatcamBitmapInfoHeader RawBitmap(const FrontBuffer* f, uint32_t w, uint32_t h, const CamRect& region) const;
  // The raw-frame callback of a frame the rate limit left out.
  void LeaveOut(FrontBuffer* f);

  // ---- State (8-bit flags: one writer, lock-free readers) ----
  std::atomic<uint8_t> started{0};
  std::atomic<uint8_t> running{0};
  std::atomic<uint8_t> eventLoop{0};
  std::atomic<uint8_t> paused{0};
  std::atomic<int32_t> pendingTriggers{0};  // 0x7FFFFFFF: continuous
  uint8_t useCallbackThread = 0;
  uint8_t hardwareEvents = 0;
  uint8_t saveCfgAtStop = 1;
  uint32_t noFrameTimeoutMs = 0;  // 0 off, 1 automatic, else at least 500
  uint8_t stillResolution = 0;
  std::atomic<int32_t> grabResult{1};
  void* window = nullptr;
  uint32_t message = 0;
  uint16_t lastFocusPosition = 0;
  int16_t cachedTemperature = kNoCachedTemperature;
  uint32_t cachedTemperatureMs = 0;
  std::atomic<uint32_t> busy{0};  // one flush or pause at a time (compare-and-swap)
  // Serialises the option set's calls from the callers' threads (the
  // camera's own threads skip it: a restart may be joining them), then the
  // changes that stop and restart the stream; taken in this order.
  std::mutex optionLock;
  std::mutex restartLock;
  uint8_t* pushOutput = nullptr;  // aligned frame memory, owned
  size_t pushOutputBytes = 0;
  // Steady-clock milliseconds (32 bits) of the last frame and the last
  // attempt of the grab step; 0 = none since the start or the last pause.
  std::atomic<uint32_t> lastFrameTick{0};
  std::atomic<uint32_t> lastAttemptTick{0};
  // Frames dropped because their geometry does not fit their buffer.
  std::atomic<uint32_t> badFrames{0};
  // Frames the rate limit left out.
  std::atomic<uint32_t> limitedFrames{0};
  // Frames dropped because the pipeline wrote no output for them.
  std::atomic<uint32_t> unprocessedFrames{0};
  // The tag of the snap request that the frame in hand serves (pipeline
  // thread only, set by SnapMarkFrame; 0 for a video frame).
  uint64_t frameTag = 0;
  uint8_t frontOverflowLatch = 0;  // grab thread only
  PauseGate grabGate;
  PauseGate pipelineGate;
  // Owned by the caller that runs startStep/stopStep.
  std::thread grabThread;
  std::thread pipelineThread;
  uint8_t* scratch = nullptr;
  UserCallbacks callbacks;

  // ---- Events, snaps and triggers (event_dispatch.h, snap_queue.h, trigger.h;
  //      bodies in base_impl_stream.cpp (EvtCallback) and base_impl_snap.cpp) ----
  EventDispatch events;         // callback queue, callback-queue thread, event thread
  SnapQueue snapQueue;          // requests of `snap`, with the snap-pending flag
  SnapInService snapInService;  // the pipeline thread's request in service
  // The pull notification as the event delivery sees it.
  PullTargets PullNotification() const { return {callbacks.pull, callbacks.pullExt, callbacks.pullCtx}; }
  // Pull mode: a pull notification and no push callback.
  bool IsPullMode() const;
  // The window-message notification (the pull callback of a start with a
  // window; ctx is the object).
  static void BRISOMATCAM_CALL HWND_CALLBACK(unsigned event, void* ctx);
  // What the event thread reads from (the device, its open check, this
  // object's EvtCallback and focus position).
  EventSource EventThreadSource();
  // Snap service of the pipeline thread, at each pass: takes the next
  // request when none is in service and decides how it is served. Answers
  // true when a still grab is due (the caller releases the filled front
  // buffers, then calls RunDueStillGrab).
  bool SnapProcess();
  void RunDueStillGrab();
  // A filled front buffer while a request is served from the stream: marks
  // it as a still and counts it. 0: not a snap frame; 1: a processed snap
  // (hand over with the snap flag); 2: a raw snap (deliver raw).
  int SnapMarkFrame(FrontBuffer* frame);
  // No filled buffer: a partly served request goes back to the head.
  void SnapPutBack();
  void still_grab(const SnapRequest& request);
  void end_to_still_grab(uint8_t oldResolution, bool flush);
  // The stream mode value of a snap (1 processed, 0 raw) and of a request.
  uint8_t StreamModeValue() const;
  uint8_t RequestModeValue(const SnapRequest& request) const;
  // ---- end of events, snaps and triggers ----

  // ---- Geometry and camera information (base_impl_resolution.cpp,
  //      base_impl_camera_info.cpp) ----
  // Running, or a worker thread is still there: no geometry change.
  bool GeometryLocked() const;
  // The resolution change of put_eSize after its checks.
  void ChangeResolution(uint8_t index);
  // The region of interest the store keeps for the current geometry.
  void RestoreSavedRoi();
  // Stores a new region in the device (`store`) with the stream stopped
  // around it (base_impl_roi.cpp).
  HRESULT ApplyRoi(const char* name, const std::function<void(Cam&)>& store);
  // One temperature read with the one-second cache.
  HRESULT ReadTemperature(int16_t* temperature);
  // The device's binning-value and binning-method lists, read again on every
  // query into storage the object keeps (the texts handed out point there).
  const CamTextList& BinValues();
  const CamTextList& BinMethods();

 protected:
  // Answer of a slot whose feature this camera lacks (no lens controller,
  // no USB device part, no model hook): "notimpl" logged under its name,
  // E_NOTIMPL.
  static HRESULT Unsupported(const char* name);

 private:
  // One pull attempt (single try: report E_PENDING loudly).
  HRESULT PullOnce(bool still, void* data, int bits, int rowPitch, VaskcamFrameHeader* header, bool singleTry);
  HRESULT PullWait(bool still, unsigned waitMs, void* data, int bits, int rowPitch, VaskcamFrameHeader* header);
  HRESULT PullBuffer(bool still, BackBuffer& record, void* data, int bits, int rowPitch, VaskcamFrameHeader* header,
                     bool& took);
  // Reads a named version text through ReadPtr.
  HRESULT ReadVersionText(const char* key, char* out);
  HRESULT Uart(const char* name, const void* buffer, unsigned length, bool write);

  const VaskcamModelV2* model_;
  Implcfg* cfg_;  // owned
  bool clearPresetMarks_ = false;
  Cam* device_ = nullptr;
  CUsb* usbDevice_ = nullptr;
  BrisomatcamProgressCallback programProgress_ = nullptr;
  void* programUser_ = nullptr;
  PlBase* layer_ = nullptr;
  CIo* io_ = nullptr;
  IFILTERWHEEL* filterWheel_ = nullptr;
  iLensAutoFocus* lensController_ = nullptr;  // made by the first open of a lens model
  // The controller as the event path sees it: set with lensController_,
  // cleared under afEventMutex_ (a leaf lock) before the controller goes, so
  // an event in flight on a receive thread never reaches a freed controller.
  std::mutex afEventMutex_;
  iLensAutoFocus* afEventTarget_ = nullptr;  // guarded by afEventMutex_
  BackBuffers back_;
  BusyGate busyGate_;
  port::Event abortEvent_{port::Event::Mode::Manual, false};
  port::Event stillStop_{port::Event::Mode::Manual, false};
  // Wakes the pipeline thread while video frames are left to pull_ax.
  port::Event axWake_{port::Event::Mode::Auto, false};
  std::unique_ptr<port::Event> softwareTrigger_;
  std::shared_ptr<CamTextList> binValues_;  // made on first use
  std::shared_ptr<CamTextList> binMethods_;
};

#undef BCAM_DECLARE_SLOT_OVERRIDE

}  // namespace bcam
