// PlBase: the parameter layer of a camera.
//
// One PlBase per camera object holds every image, exposure and device setting
// between the camera object (BaseImpl) and what acts on the settings: the
// device part (a Cam, whose address the joining class writes into `device`
// right after this constructor) and the software pipeline (owned here, at
// most one of the two forms at a time). The constructor only records
// defaults from the model row and the process-wide settings; it never touches
// the device.
//
// Setter conventions for every operation of the layer: S_OK when a value was
// taken, S_FALSE when it equals the current value or the device is not ready
// yet (the value is only recorded), E_INVALIDARG out of range, E_NOTIMPL when
// the model or device lacks the feature, E_UNEXPECTED when a pipeline is
// needed and none exists, E_POINTER for a null output.
//
// No lock of its own: setters run on the caller's thread, the grab step on the
// grab thread, pipeline callbacks on the pipeline thread; shared values are
// plain stores of at most 32 bits (auto-exposure values go under the
// pipeline's auto-exposure lock).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "brisomatcam.h"
#include "camera/preset.h"

namespace bcam {

class Cam;
struct CamRect;
class Implcfg;
class Pipeline;
struct FrontBuffer;
struct ModelRow;
namespace port {
class Event;
}

// One defect-pixel entry of a sensor mode (14 bytes, read from the camera).
struct DefectEntry {
  uint8_t bytes[14];
};
static_assert(sizeof(DefectEntry) == 14);

// The defect pixels of one sensor mode.
struct DefectTable {
  uint16_t modeIndex = 0;
  uint16_t resolutionSlot = 0;  // binskip models: 0 for table 0, else (index - 1) / 2
  int32_t count = 0;
  uint8_t shifted = 0;          // set on the copies of the second bank
  DefectEntry* entries = nullptr;  // `count` entries, owned by the layer
};

// The per-frame runs of the software pipeline that the grab and delivery
// steps dispatch to.
enum class PipelineRun : uint8_t { Raw8, Mono8, Rgb8, Raw16, Mono16 };

// The values of the process-wide configuration a new layer copies.
struct PlGlobals {
  int32_t threadPriority = 1;
  int32_t realTime = 0;
  bool zeroPadding = false;
  bool thisMatrix = true;
  int32_t defTecTarget = -2733;  // 0.1 degC; below -2730 = unset
};
// The values of the global configuration now.
PlGlobals CurrentPlGlobals();

class PlBase : public Preset {
 public:
  static constexpr int kDefectBanks = 2;
  static constexpr int kDefectTables = 32;
  static constexpr int32_t kTecTargetUnsetBelow = -2730;

  // The model's public record (inside its model row) and the camera's store.
  PlBase(const VaskcamModelV2* model, Implcfg* store, const PlGlobals& globals = CurrentPlGlobals());
  PlBase(const PlBase&) = delete;
  PlBase& operator=(const PlBase&) = delete;

  // ---- Virtual operations, in slot order ----
  virtual ~PlBase();  // slot 0
  // slot 1: opens the device of a camera that opens on demand (USB).
  virtual HRESULT OpenDevice();
  // slot 2: speed level (force: write even when unchanged).
  virtual HRESULT tSetSpeed(uint16_t level, bool force);
  // slot 3: reads one frame: 1 a frame, 0 none yet, negative an error.
  virtual int32_t ReadFrame(FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop);
  virtual void InitIsp();                 // slot 4: switch on the camera's own ISP
  virtual bool IsDefectLate();            // slot 5: read the defect table at stream start
  virtual void PutLightFrequency(int32_t frequency);  // slot 6: 0, 1, 2
  virtual void OnDefectArea(const uint8_t* bytes, uint32_t count);  // slot 7
  virtual HRESULT GetFocusMotor(VaskcamFocusMotor* motor);          // slot 8
  virtual void SetPriority(int32_t priority);    // slot 9
  virtual void SetRealtime(int32_t mode);        // slot 10
  virtual void SetReservedEeprom(uint32_t length, uint32_t address);  // slot 11

  // ---- Pipeline seam: what the grab and delivery steps need of the
  // software pipeline object; without one (the defaults) nothing runs. ----
  // Whether the pipeline of that run exists.
  virtual bool HasPipeline(bool deep) const;
  // One per-frame run: frame data, 8-bit output, 16-bit (second) output,
  // region or none, bin factor, mode byte, frame header.
  virtual void RunPipeline(PipelineRun run, uint8_t* data, uint8_t* out, void* second, const CamRect* region,
                           uint8_t bin, uint8_t mode, VaskcamFrameHeader* header);
  // Auto exposure and defect correction on a raw frame (deep: 16-bit form).
  virtual void PipelineAutoExposure(bool deep, uint8_t* data, const CamRect* rect, VaskcamFrameHeader* header);
  virtual void PipelineDefectFix(bool deep, const DefectTable* list, uint32_t width, uint32_t height,
                                 uint8_t* data, const CamRect* sensor);
  // The active pipeline's output flag word (rotation 0x8, 0x10, 0x20).
  virtual uint32_t PipelineOutputFlags() const;
  // The active pipeline's real-time switch.
  virtual bool PipelineRealTime() const;
  // The pipeline's abort switch (set while the pipeline loop is parked).
  virtual void SetPipelineAbort(bool on);
  // Pipeline set-up and configuration steps run by start and stop; the
  // defaults accept the current set-up as it is.
  virtual HRESULT CheckOpen();            // the device's open check
  virtual HRESULT InitPipeLineStep1();    // before the first start
  virtual HRESULT InitPipeLineStep2();    // after the device stream started
  virtual bool EpfPixelFormat();          // picks a format for the resolution
  virtual void FlushCfg();                // writes the layer's settings to the store
  virtual void ResetPrecise();            // the precision reset after a start
  virtual void SendAuxRects();            // the reference rectangles to the device's ISP
  virtual void StopPipeline();            // stops the pipeline's band workers at stop
  // Whether the device gives the layer's pixel format at the resolution.
  bool CheckPixelFormat() const;

  // ---- Grab step (pl_base_grab.cpp) ----
  // The current frame size: the resolution divided by the device's bin
  // factors, each made even.
  void CurrentFrameSize(uint32_t& width, uint32_t& height) const;
  void PrepareFrame(FrontBuffer* buffer);
  int32_t GrabFrame(FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop);
  void RunAutoExposure(FrontBuffer* buffer);
  void FixDefects(FrontBuffer* buffer);
  // The defect list of a resolution (selector 0: the device-stored table's
  // shifted copy when there is one); null when empty.
  const DefectTable* GetDefectList(uint8_t resolution, uint8_t selector);
  // Zero offset, software binning, zero padding, in place.
  void PreProcessRaw(FrontBuffer* buffer, int32_t width, int32_t height);
  void RunPipeline8(uint8_t* data, uint8_t* out, const CamRect* region, uint8_t bin, uint8_t mode,
                    VaskcamFrameHeader* header);
  // The single-frame path of still capture (SnapProcess) belongs to the snap
  // service and joins these steps there.

  // Frees every defect table's entries.
  void DefectClear();
  // Loads the stored preset profiles into the list.
  void LoadPgt();

  const ModelRow& Row() const;

  // ---- Data, in declaration order; constructor defaults in pl_base.cpp ----
  const uint8_t* linear8 = nullptr;  // caller's tables, kept by address
  const uint16_t* linear16 = nullptr;
  const uint8_t* curve8 = nullptr;
  const uint16_t* curve16 = nullptr;
  uint8_t coolingBusy = 0;
  uint32_t rgbFormat = 0;        // 0 rgb24, 1 rgb48, 2 rgb32, 3 gray8, 4 gray16, 5 rgb64
  uint8_t bgrOrder = 1;
  uint8_t modelGainsOn = 1;
  uint8_t colorMatrixOn = 1;
  uint8_t multithread = 1;
  uint8_t upsideDown = 1;
  uint8_t deviceReady = 0;
  uint8_t hardwareStatistics = 0;
  uint8_t deviceOffsets = 0;
  uint8_t formatOffered[20] = {};  // one flag per pixel-format code
  uint8_t formatCount = 0;
  uint8_t preciseFrameRate = 0;
  uint8_t zeroPadding = 0;
  char serialNumber[32] = {};
  uint16_t blackLevel = 0;
  uint16_t aeMaxGain = 0;
  uint16_t aeMinGain = 0;
  int16_t levelRangeMode = 0;
  int16_t levelRangeSaveCount = 0;
  int32_t serialNumberLength = 0;
  uint32_t expoMin = 0;
  uint32_t expoMax = 0;
  uint32_t expoDef = 0;
  int32_t modelWbGain[3] = {};
  int32_t grabPriority = 0;
  uint32_t appliedExpoTime = 0;
  uint32_t triggerModeExpoTime = 0;
  uint32_t videoModeExpoTime = 0;
  uint32_t aeMaxTime = 0;
  uint32_t aeMinTime = 0;
  int32_t levelRangeRect[4] = {};  // left, top, right, bottom
  uint32_t lowPowerExpoTime = 0;
  uint32_t frameCounter = 0;
  double colorMatrix[9] = {};
  std::vector<uint32_t> sequencerLists[4];
  DefectTable defects[kDefectBanks][kDefectTables];

  // Notifications the camera object installs at stream start; each may be empty.
  std::function<void(uint32_t event, uint32_t length, const void* data)> notifyEvent;
  std::function<void()> notifyExpoChanged;
  std::function<void()> notifyChromeChanged;
  std::function<void(int, int, int)> notifyFfcDone;
  std::function<void(int, int, int)> notifyDfcDone;
  std::function<void(int, int, int)> notifyFpncDone;

  BrisomatcamTempTintCallback awbOnce = nullptr;  // one-shot, cleared when called
  void* awbOnceCtx = nullptr;
  BrisomatcamHistogramCallback histogram = nullptr;
  void* histogramCtx = nullptr;
  int32_t histogramKind = 0;
  BrisomatcamWhiteBalanceCallback awbInit = nullptr;  // one-shot
  void* awbInitCtx = nullptr;
  BrisomatcamBlackBalanceCallback abbOnce = nullptr;  // one-shot
  void* abbOnceCtx = nullptr;
  BrisomatcamHistogramCallbackV2 histogramV2 = nullptr;
  void* histogramV2Ctx = nullptr;
  BrisomatcamDemosaicCallback demosaic = nullptr;
  void* demosaicCtx = nullptr;
  BrisomatcamProcessCallback process = nullptr;
  void* processCtx = nullptr;

  const VaskcamModelV2* model;
  Implcfg* store;
  Cam* device = nullptr;  // written by the joining class

  uint8_t resolutionIndex = 0;
  uint8_t bayer = 0;
  uint8_t pixelFormat = 0;
  uint8_t defectLoaded = 0;
  uint8_t highFullwell = 0;
  uint8_t denoise = 0;
  uint8_t bandwidth = 100;
  uint8_t overclock = 0;
  uint8_t bitRange = 0;
  uint8_t timestampMode = 0;
  uint8_t cds = 0;
  uint8_t tailLight = 1;
  uint8_t lane = 0;
  uint8_t antiBlooming = 0;
  uint8_t globalReset = 0;
  uint8_t lowPower = 0;
  uint8_t blackLevelAuto = 0;
  uint8_t readoutMode = 0;
  uint8_t triggerCancelMode = 0;
  uint8_t mechanicalShutter = 0;
  uint8_t sharpenRadius = 2;
  uint8_t sharpenThreshold = 0;
  uint16_t sharpenStrength = 0;
  uint16_t fanSpeed = 0;
  uint16_t heat = 0;
  uint16_t speedLevel = 0;
  uint16_t appliedGain = 0;
  uint16_t hdrDefaults[3] = {};  // K, B, threshold
  uint16_t hdrK = 0;
  uint16_t hdrB = 0;
  uint16_t hdrThreshold = 0;
  uint16_t voltageBias = 0;
  uint16_t voltageBiasDefault = 0;
  uint16_t tecVoltageMax = 0;
  uint16_t lightSource = 0;
  int32_t realTime = 0;
  uint32_t ddrDepth = 0;
  uint32_t preciseFrameRateValue = 0;
  uint32_t tecOn = 0;
  uint32_t skip = 0;
  uint32_t testPattern = 0;
  int32_t tecTarget = 0;
  uint8_t* snapBuffer = nullptr;  // aligned frame memory, owned
  uint8_t zeroOffsetRequest = 0;
  uint8_t zeroOffsetActive = 0;
  uint8_t aeInTrigger = 0;        // run auto exposure in a trigger mode too
  uint8_t streaming = 0;          // streaming flags of the layer, cleared at stop
  Pipeline* pipeline8 = nullptr;  // at most one is set
  Pipeline* pipeline16 = nullptr;
};

// Bits per sample of a pixel format (0 outside the codes).
uint8_t PixelFormatDepth(uint8_t format);

// Black level of a model in units of its deepest raw format, from its 8-bit
// default: x256 with RAW16, else x64 with RAW14, x16 with RAW12/RAW12PACK,
// x8 with RAW11, x4 with RAW10/RAW10PACK; unchanged with none of these.
uint16_t ScaledBlackLevel(uint16_t level8, uint64_t modelFlags);

}  // namespace bcam
