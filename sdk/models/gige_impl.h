// The camera object of a GigE camera.
//
//   GImpl    the device half (Cam) and the I/O interface (CIo) over the
//            camera's control connection GCam: open, the frame and event
//            paths, start and stop, the parameter map, storage, UART, I/O
//            lines and named values. It owns no socket and no thread.
//   PlGige   the parameter layer: the defect-table cache lives on the
//            connection (it outlives camera objects), the grab priority and
//            the real-time flag reach the running stream engine.
//   ImplG    Impl<GImpl, PlGige>, built by new_gcam; the start and stop
//            hooks, the front-buffer hooks of a network camera and the
//            still grab (the next frame of the running stream).
//
// After bClose every operation that needs the connection answers
// E_UNEXPECTED (or its empty answer).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "brisomatcam.h"
#include "camera/buffers/frame_buffers.h"
#include "usb/io/io_controller.h"
#include "camera/object/pl_base.h"
#include "foundation/ids/camera_id.h"
#include "gige/camera/rules.h"
#include "gige/camera/param_map.h"
#include "usb/device/cam.h"

namespace bcam {

class GCam;
class Implcfg;

class GImpl : public Cam, public CIo {
 public:
  GImpl(std::shared_ptr<GCam> cam, const VaskcamModelV2* model, Implcfg* cfg);
  ~GImpl() override;

  // The parameter layer joined to this device (set by ImplG).
  PlBase* layer = nullptr;

  // ---- Open, stream, close ----
  HRESULT bOpen(const FrontBufferExchange& exchange) override;
  void bClose() override;
  HRESULT bStream(FrontBuffer* buffers, int32_t count) override;
  HRESULT bRequeue(FrontBuffer* const* buffers, uint32_t count) override;
  bool interrupt_grab(bool enter) override;
  HRESULT bPreStart() override;
  uint64_t GetCaps() override;
  bool IsOpen() override { return true; }
  int64_t GetExtraFrontBuffers() override;
  HRESULT bWriteRoi(const CamRect& rect) override;
  HRESULT bCalcRoiN(const CamRect* list, uint32_t count, CamRect* combined) override;
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;

  // The start and stop hooks of the joined camera object.
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookStopStream();
  // The still grab of the joined camera object: the layer's single-frame
  // path over a frame of the running stream (TakeStreamFrame).
  HRESULT HookGrabStill(void* output, void* raw, int isp, int bits, void* abortEvent, unsigned resolution,
                        uint8_t* pixelFormat, VaskcamFrameHeader* header);

  // ---- Stills of the running stream ----
  // Lets the engine (parked by the still grab) run until it completes a
  // frame, copies that frame with its decoded trailer into `record` (the
  // frame is not delivered as video) and parks the engine again. 1 a frame;
  // 0 none before `stop` was set (or, without a stop event, within a
  // while); E_UNEXPECTED without a running stream.
  int32_t TakeStreamFrame(FrontBuffer* record, port::Event* stop);
  // The frame size of the running stream (0 x 0 before the first start).
  void StreamFrameSize(uint32_t& width, uint32_t& height) const;

  // ---- The parameter map ----
  HRESULT bDeviceReset(uint32_t a, uint32_t b, uint32_t c) override;
  HRESULT bIspEn(uint8_t on) override;
  HRESULT bSetExpoTime(uint32_t us) override;
  HRESULT bSetExpoGain(uint16_t gain) override;
  HRESULT bSetExpoBoth(uint32_t us, uint16_t gain) override;
  HRESULT bSetSpeed(uint16_t level) override;
  HRESULT bSetTrigger(uint8_t previousMode) override;
  HRESULT bSoftTrigger(uint16_t count) override;
  HRESULT bSetLed(uint16_t index, uint16_t state, uint16_t period) override;
  HRESULT bSetBinSkipMode() override;
  HRESULT bSetHeat(uint16_t level) override;
  HRESULT bSetTecEnable(uint8_t on) override;
  HRESULT bSetTecTarget(int16_t target) override;
  HRESULT bSetFanSpeed(uint16_t speed) override;
  HRESULT bSetConversionGain(uint8_t mode) override;
  HRESULT bSetBlackLevel(uint16_t level) override;
  HRESULT bGetSensorTemperature(int16_t* temperature) override;
  HRESULT bSetLowNoise(uint8_t on) override;
  HRESULT bIspSetWB(const int32_t* gains) override;
  HRESULT bIspSetBB(const uint16_t* offsets) override;
  HRESULT bIspSetMatrix(const double* matrix) override;
  HRESULT bIspSetAWBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) override;
  HRESULT bIspSetAERect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) override;
  HRESULT bIspSetABBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) override;
  HRESULT bIspSetGamma(const void* table, uint8_t depth) override;
  HRESULT bPause(uint8_t pause) override;
  HRESULT bFlush() override;
  HRESULT bSetRealtime(uint8_t mode) override;
  uint32_t GetMaxFrameRate() override;
  uint32_t GetMinFrameRate() override;
  HRESULT bSetFrameRate(uint32_t precise) override;
  HRESULT bSetBandwidth(uint8_t percent, uint8_t precise) override;
  HRESULT bSetSharpen(uint16_t strength, uint16_t radius, uint16_t threshold) override;
  HRESULT bSetDenoise(uint8_t on, uint8_t level) override;
  HRESULT bSetHwPercent(uint8_t percent) override;
  HRESULT bSetAntiShutter(uint8_t on) override;
  HRESULT bSetExposurePostDelay(uint32_t delay) override;
  HRESULT bSetExposurePreDelay(uint32_t delay) override;
  HRESULT bSetLinePostDelay(uint32_t delay) override;
  HRESULT bSetLinePreDelay(uint32_t delay) override;
  CamWordList* GetIspTable(CamWordList* table) override;
  HRESULT bGetPower(uint32_t* power) override;
  HRESULT bGlobalReset(uint8_t on) override;
  HRESULT bGetSequencerMode(uint8_t* on) override;
  HRESULT bSetSequencerMode(uint8_t on) override;
  HRESULT bSetSequencerNumber(uint8_t n) override;
  HRESULT bSetSequencerExpoTime(uint8_t index, uint32_t us) override;
  HRESULT bSetSequencerGain(uint8_t index, uint16_t gain) override;
  HRESULT bGetHwEvent(uint16_t type) override;
  HRESULT bSetHwEvent(uint16_t type, uint8_t on, uint32_t argument) override;
  HRESULT bSetTestPattern(uint8_t pattern) override;
  HRESULT bGetChamberHT(int32_t* humidity, int32_t* temperature) override;
  HRESULT bGetEnvHT(int32_t* humidity, int32_t* temperature) override;
  HRESULT bGetTecVoltage() override;
  HRESULT bSetTecVoltageMax(uint16_t volts) override;
  HRESULT bSetLightSource(uint16_t level) override;
  HRESULT bSetHdr(uint16_t k, uint16_t b) override;
  HRESULT bSetHdrThreshold(uint16_t threshold) override;
  HRESULT bSetHdrGain(uint16_t a, uint16_t b) override;
  HRESULT bSetOverClock(uint8_t level) override;
  HRESULT bSetBitRange(uint8_t range) override;
  HRESULT bSetModeSeqTimestamp(uint8_t mode) override;
  uint8_t GetOverClockMax() override;
  HRESULT bResetSensor() override;
  HRESULT bResetSeqTimestamp() override;
  CamFormatList* GetExcludedFormats(uint8_t resolution, CamFormatList* list) override;
  CamFormatList* GetExtraFormats(CamFormatList* list) override;
  HRESULT bSetXY(int32_t x, int32_t y) override;
  HRESULT bResetDefect() override;
  HRESULT bSetLowPower(uint8_t on) override;
  HRESULT bRawCommand(uint16_t command, uint16_t value) override;
  HRESULT bRawRead(uint16_t reg, uint16_t* value) override;
  HRESULT bSetDefectCorrection(uint8_t on) override;
  HRESULT bSetReadoutMode(uint8_t mode) override;
  HRESULT bSetTailLight(uint8_t on) override;
  HRESULT bSetCds(uint8_t mode) override;
  HRESULT bSetTriggerCancelMode(uint8_t mode) override;
  HRESULT bSetMechanicalShutter(uint8_t value) override;
  uint32_t GetLineTime() override;
  uint32_t GetLineLength() override;
  HRESULT bSetLineLength(uint32_t length) override;
  HRESULT bGetUptime(uint32_t* uptime) override;
  HRESULT bSetLane(uint8_t lane) override;
  void GetLanes(CamByteList* list) override;
  HRESULT bSetVoltageBias(uint16_t bias) override;
  int32_t GetGpsStatus() override;
  HRESULT bSetAntiBlooming(uint8_t level) override;
  HRESULT bSetDynamicDefect(uint16_t t1, uint16_t t2) override;
  HRESULT bSetAEMode(uint8_t mode) override;
  HRESULT bSetAETarget(uint16_t target) override;
  HRESULT bSetAEPolicy(uint8_t policy) override;
  HRESULT bSetAETime(uint32_t minimum, uint32_t maximum) override;
  HRESULT bSetAEGain(uint16_t minimum, uint16_t maximum) override;
  HRESULT bSetAEThreshold(uint16_t threshold) override;
  HRESULT bSetAEPeak(uint16_t peak) override;
  HRESULT bSetAEDamp(uint8_t time, uint8_t gain) override;
  HRESULT bSetAEOverThreshold(uint16_t threshold) override;
  HRESULT bSetAEOverPolicy(uint8_t policy) override;
  HRESULT bSetHz(uint8_t frequency) override;

  // ---- Storage, serial line, named values ----
  HRESULT bReadDefectBuf(uint32_t length, void* buffer) override;
  HRESULT bReadDefect(std::vector<uint8_t>& table) override;
  HRESULT bWriteDefect(uint32_t length, const void* data) override;
  HRESULT bRdEEPROM(uint32_t address, void* buffer, uint32_t length) override;
  HRESULT bWrEEPROM(uint32_t address, const void* data, uint32_t length) override;
  HRESULT bGetEEPROMSize() override;
  HRESULT bRwcFlash(uint32_t action, uint32_t address, uint32_t length, void* buffer) override;
  HRESULT bWriteUart(const void* data, uint16_t length) override;
  HRESULT bReadUart(void* buffer, uint16_t length) override;
  HRESULT GetNamedValue(const char* name, void* out) override;
  HRESULT PutNamedValue(const char* name, const char* text, int32_t number) override;
  // The named read with the size of `out` (GetNamedValue takes each
  // name's own size).
  HRESULT GetNamedValueSized(const char* name, void* out, uint32_t size);

  // ---- CIo ----
  HRESULT Control(unsigned line, unsigned type, int value, int* out) override;
  HRESULT RestoreTriggerSource(unsigned source) override;
  HRESULT WriteUart(const uint8_t* data, uint16_t length) override;
  HRESULT ReadUart(uint8_t* buffer, uint16_t length) override;

  // ---- For the layer ----
  void StoreDefectCache(const uint8_t* bytes, uint32_t length);
  void EngineOption(uint32_t option, int32_t value);
  // Engine option 0x40000009 when the packet driver runs in real time.
  void SendRealtimeOption();
  std::shared_ptr<GCam> Connection() const { return cam_; }
  int32_t WaitOverride() const { return waitOverride_; }

 private:
  // The connection, or null after close.
  GCam* C() const { return cam_.get(); }
  GigeGateInput Gate();
  HRESULT Put(GigeSlot slot, std::initializer_list<uint32_t> values);
  GigeTimingState Timing();
  uint32_t CurrentWaitPercent();
  void OnFrame(FrontBuffer* b, uint32_t length, bool driver);
  void OnEvent(uint32_t event, const uint8_t* data, size_t length);
  HRESULT ReadNotification(uint32_t para, int32_t* out);
  // A completed frame taken for a waiting still; false when none waits.
  bool TakeForStill(const FrontBuffer* b, uint32_t length);

  std::shared_ptr<GCam> cam_;
  const GigeDescription* desc_ = nullptr;
  uint64_t caps_ = 0;  // of the description, which never changes
  Implcfg* cfg_;
  FrontBufferExchange exchange_;
  int32_t waitOverride_ = -1;
  uint32_t streamWidth_ = 0, streamHeight_ = 0;  // of the last start

  // A still waiting for the next completed frame. Lock: a leaf, taken on
  // the engine's thread (a frame ends) and the pipeline thread (the still
  // grab).
  struct StillTake {
    std::mutex mutex;
    std::condition_variable taken;
    FrontBuffer* record = nullptr;  // null: no still waits
    bool done = false;
  };
  StillTake still_;
};

class PlGige : public PlBase {
 public:
  using PlBase::PlBase;
  ~PlGige() override = default;

  GImpl* gige = nullptr;  // set by ImplG

  void OnDefectArea(const uint8_t* bytes, uint32_t count) override;
  void SetPriority(int32_t priority) override;
  void SetRealtime(int32_t mode) override;  // A still is a frame of the running stream.
  int32_t ReadFrame(FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop) override;
  void StillFrameSize(uint8_t resolution, uint32_t& width, uint32_t& height) const override;
  // The camera's own processor makes the stream: no raw frame in it.
  const char* RawStillRefusal() const override;
};

// The factory of a GigE id ("~sid", "ip:", "sn:", "name:", "mac:"): the
// camera's handle, or null when the back-end does not run or knows no such
// camera.
HVaskcam new_gcam(const IdText& id, const IdText& options);
// 0x800700AA when another host holds the camera, 0 when it is free,
// E_INVALIDARG when the back-end does not run or knows no such camera.
HRESULT GigeIsBusy(const IdText& id);
// Makes new_gcam the open path of GigE ids.
void InstallGigeOpen();

}  // namespace bcam
