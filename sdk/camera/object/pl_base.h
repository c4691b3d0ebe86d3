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
// pipeline's auto-exposure lock; the speed level and the bin/skip flag are
// stored and read on the grab thread through relaxed atomic accesses).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "brisomatcam.h"
#include "camera/buffers/frame_buffers.h"
#include "camera/profiles/preset.h"
#include "kernels/defects/repair.h"

namespace bcam {

class Cam;
struct CamRect;
class Implcfg;
template <class T>
struct Pipeline;
struct PLConfigTV7;
struct PlSettings;
struct FrontBuffer;
struct ModelRow;
struct DateTime;
namespace port {
class Event;
}

// The defect pixels of one sensor mode (kernels/defects/repair.h); the
// second bank holds lists with the raw flag set.
using DefectTable = DefectList;

// The per-frame runs of the software pipeline that the grab and delivery
// steps dispatch to.
enum class PipelineRun : uint8_t { Raw8, Mono8, Rgb8, Raw16, Mono16 };

// What the single-frame path answers: the status (-1 before any read, the
// read result while reading, 1 a delivered frame, 0 stopped or not
// processed), the pixel format (20 none) and a copy of the frame header
// (zero until a frame is delivered).
struct SnapResult {
  int32_t status = -1;
  uint8_t pixelFormat = kPixelFormatNone;
  VaskcamFrameHeader header{};
};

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
  virtual void InitIsp();                                             // slot 4: switch on the camera's own ISP
  virtual bool IsDefectLate();                                        // slot 5: read the defect table at stream start
  virtual void PutLightFrequency(int32_t frequency);                  // slot 6: 0, 1, 2
  virtual void OnDefectArea(const uint8_t* bytes, uint32_t count);    // slot 7
  virtual HRESULT GetFocusMotor(VaskcamFocusMotor* motor);            // slot 8
  virtual void SetPriority(int32_t priority);                         // slot 9
  virtual void SetRealtime(int32_t mode);                             // slot 10
  virtual void SetReservedEeprom(uint32_t length, uint32_t address);  // slot 11

  // The size of the frame a still grab reads at `resolution`: the
  // resolution's own size; a network camera's is the size of its running
  // stream (binned and cropped to the region the stream was started with).
  virtual void StillFrameSize(uint8_t resolution, uint32_t& width, uint32_t& height) const;
  // Why a raw still at the streaming resolution cannot be had while the
  // stream is processed (null: it can).
  virtual const char* RawStillRefusal() const { return nullptr; }

  // ---- Pipeline seam: what the grab and delivery steps need of the
  // software pipeline object (pl_base_runs.cpp): the runs and entry points
  // of pipeline8 / pipeline16. Virtual so that a test layer can stand in
  // for the pipeline. ----
  // Whether the pipeline of that run exists.
  virtual bool HasPipeline(bool deep) const;
  // One per-frame run: frame data, 8-bit output (the 16-bit image for the
  // 16-bit output formats), 16-bit second output (16-bit runs with an 8-bit
  // output format only), region or none, bin factor, mode byte (the still
  // flag), frame header. True when the run went to its end, so every pixel
  // of the output is this frame's; false when no pipeline of the run's depth
  // exists or the pipeline's stop byte ended the run.
  virtual bool RunPipeline(PipelineRun run, uint8_t* data, uint8_t* out, void* second, const CamRect* region,
                           uint8_t bin, uint8_t mode, VaskcamFrameHeader* header);
  // Auto exposure and defect correction on a raw frame (deep: 16-bit form;
  // trailer: the bytes the device sent behind the samples).
  virtual void PipelineAutoExposure(bool deep, uint8_t* data, const CamRect* rect, VaskcamFrameHeader* header,
                                    uint32_t trailer);
  virtual void PipelineDefectFix(bool deep, const DefectTable* list, uint32_t width, uint32_t height, uint8_t* data,
                                 const CamRect* sensor);
  // The active pipeline's output flag word (rotation 0x8, 0x10, 0x20); 0
  // without a pipeline.
  virtual uint32_t PipelineOutputFlags() const;
  // The active pipeline's real-time switch.
  virtual bool PipelineRealTime() const;
  // The pipeline's stop byte: set by a flush while it parks the pipeline
  // loop, so a run in progress ends at its next step.
  virtual void SetPipelineAbort(bool on);
  // Whether a run of this kind writes the 16-bit second output: 16-bit runs
  // whose output format has 8-bit samples (a 16-bit output format takes the
  // 16-bit image in the output itself).
  bool SecondOutputUsed(bool deepRun) const;
  // False when the active pipeline was built for frames of another size
  // than width x height (the size it runs on when a frame has no region).
  bool PipelineFits(uint32_t width, uint32_t height) const;
  // Pipeline set-up and configuration steps run by start and stop.
  // The device's open check (first_open_check.cpp): the kept open result;
  // the first call opens the device (network and grabber devices through
  // bOpen with `frontExchange`, USB devices through OpenDevice).
  virtual HRESULT CheckOpen();
  // Every stream start, through the model's resolution hook (USB) or the
  // back-end: the device becomes ready, the pipeline is (re)built for
  // resolution r and the resolution-bound settings go to the device.
  virtual void InitPipeLineStep1(uint8_t resolution);
  // Every stream start after the device is open: the recorded device
  // settings go to the device in a fixed order and the pipeline starts.
  virtual void InitPipeLineStep2();
  // Stream start with the current format excluded at the resolution: the
  // format becomes the one stored for it, else the valid default.
  virtual void EpfPixelFormat(uint32_t resolution);
  // Writes the layer's settings, the pipeline's and the black balance to
  // the store's tree (config_flush.cpp).
  virtual void FlushCfg();
  // The precise frame rate again after a start: E_NOTIMPL without it.
  virtual HRESULT ResetPrecise();
  // The reference rectangles to the device's ISP (pl_base_isp.cpp): all
  // three as the model measures them, or one (0 auto exposure, 1 white
  // balance, 2 black balance) mapped into the device's window.
  virtual void SendAuxRects();
  void SendAERect();
  void SendAWBRect();
  void SendABBRect();
  void SendAuxRect(int which);
  // A tone table (bytes up to depth 8, else 16-bit entries) to the ISP at
  // the model's tone-table depth, when the camera keeps one.
  void SendIspGamma(const void* table);
  // The model's tone-table depth: its look-up-table depth, else its
  // maximum bit depth.
  uint8_t IspToneDepth() const;
  // Stops the pipeline's band workers at stop.
  virtual void StopPipeline();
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
  // The 8-bit run of the frame's kind; RGB888 and YUV frames are first
  // written into the output's padded rows as 3-byte pixels. True as
  // RunPipeline.
  // ConvertForRgbRun: that conversion of a w x h frame of an RGB888 or YUV
  // format into pixels of 3 bytes (rows padded, the padding written as 0) or
  // of 4 bytes (rgb32 output, the fourth byte 0).
  static void ConvertForRgbRun(uint8_t format, const uint8_t* data, uint8_t* out, uint32_t w, uint32_t h,
                               uint32_t channels);
  bool RunPipeline8(uint8_t* data, uint8_t* out, const CamRect* region, uint8_t bin, uint8_t mode,
                    VaskcamFrameHeader* header);

  // ---- Single-frame path of still capture (pl_base_snap.cpp) ----
  // Reads one frame of resolution r into the snap buffer (re-reading while
  // the device has none, until `stop` is set), unpacks and defect-corrects
  // it, copies it raw into `raw` when given, and into `rgb` when given: a
  // copy with bits 0, else processed by the pipeline into rows padded to 4
  // bytes. The model's still grab (GrabStill) runs it while the grab loop
  // is parked.
  SnapResult& SnapProcess(SnapResult& result, uint8_t* rgb, uint8_t* raw, uint8_t selector, uint8_t bits,
                          port::Event* stop, uint8_t resolution);
  // Why the single-frame path cannot process a frame of the current pixel
  // format into `bits` per pixel (no pipeline of its depth, 16-bit samples
  // from the 8-bit pipeline, grey from a colour frame), or null when it can.
  const char* StillRefusal(uint8_t bits) const;

  // ---- Image adjustments held by the pipeline (pl_base_adjust.cpp) ----
  // Sets or clears flip bits (FLIP_HORIZONTAL, FLIP_VERTICAL) of the active
  // pipeline: S_FALSE when they already were so, E_UNEXPECTED without one.
  HRESULT SetFlip(uint8_t bits, bool on);
  // The flip bits of the active pipeline: false without one.
  bool GetFlip(uint8_t* bits) const;
  // The negative output bit: S_OK also when unchanged; E_UNEXPECTED without
  // a pipeline. GetNegative: false without a pipeline.
  HRESULT SetNegative(bool on);
  bool GetNegative(bool* on) const;
  // The application's demosaic and process callbacks: kept for pipelines
  // built later and given to the active one; a null callback removes it.
  void SetDemosaicCallback(BrisomatcamDemosaicCallback callback, void* ctx);
  void SetProcessCallback(BrisomatcamProcessCallback callback, void* ctx);

  // ---- Tone and colour (pl_base_tone.cpp): the entry points of the camera
  //      methods and the option set. Range failures answer E_INVALIDARG
  //      with the "out of range" line, a missing pipeline E_UNEXPECTED. ----
  // Hue -180..180, saturation 0..255, brightness -255..255 of a colour model
  // (E_NOTIMPL on a monochrome one); S_OK.
  HRESULT SetHue(int32_t hue);
  HRESULT SetSaturation(int32_t saturation);
  HRESULT SetBrightness(int32_t brightness);
  // Contrast -255..255 / gamma 20..MaxGamma: S_FALSE when both were so.
  HRESULT SetContrast(int32_t contrast);
  HRESULT SetGamma(int32_t gamma);
  // The active pipeline's tone settings; false without a pipeline.
  bool GetToneSettings(int32_t* hue, int32_t* saturation, int32_t* brightness, int32_t* contrast, int32_t* gamma) const;
  // Monochrome output of a colour model (E_NOTIMPL on a monochrome one).
  HRESULT SetMonochrome(bool on);
  bool GetMonochrome(bool* on) const;
  // The application's tables (kept by address): E_POINTER when the model is
  // deeper than 8 bits and exactly one is null; the curves E_NOTIMPL on a
  // model without curve support.
  HRESULT SetLinear(const uint8_t* table8, const uint16_t* table16);
  HRESULT SetCurve(const uint8_t* curve8, const uint16_t* curve16);
  // The colour matrix (null: the model's when ThisMatrix is on, else the
  // identity), then ApplyColorMatrix; E_NOTIMPL on a monochrome model.
  HRESULT SetColorMatrix(const double* matrix);
  // The matrix switch ("colormatix"): ApplyColorMatrix when it changes.
  void SetMatrixSwitch(uint8_t on);
  // The layer's matrix, row-normalised, to the pipeline (the identity with
  // the switch off); nothing for a model without a matrix or without a
  // pipeline.
  void ApplyColorMatrix();
  // Level range per channel (low and high bytes of the values).
  HRESULT SetLevelRange(const uint16_t* low, const uint16_t* high);
  HRESULT GetLevelRange(uint16_t* low, uint16_t* high) const;
  // ---- Level range (pl_base_level_range.cpp) ----
  // Mode 0 (the given levels) or 1 (measured once); on a camera that applies
  // the range itself also 2 (measured continuously), 0xFFFE (the full
  // range) and 0xFFFF (re-sent), with an optional measuring rectangle inside
  // the current frame (all zero: the whole frame).
  HRESULT SetLevelRangeV2(uint16_t mode, const CamRect* rect, const uint16_t* low, const uint16_t* high);
  // Mode and rectangle (cameras applying the range themselves) and the
  // pipeline's levels (zeros without one); every place may be null.
  HRESULT GetLevelRangeV2(uint16_t* mode, CamRect* rect, uint16_t* low, uint16_t* high) const;
  // One automatic level range from the histograms of the latest frame (not
  // on a camera applying the range itself).
  void LevelRangeAuto();
  // The device's levels of one frame from its trailer of `length` bytes (the
  // bytes after the samples): nothing unless the trailer carries valid
  // levels; then the pipeline takes them, event 12 goes out, and in mode 1
  // the second such frame stores them as the manual range.
  void ApplyLevelRangeTrailer(const uint8_t* trailer, uint32_t length);
  // The trailer bytes a frame read of this model asks for (0 without one).
  uint32_t LevelRangeTrailerBytes() const;
  bool HardwareLevelRange() const;
  // The pipeline's pairs (0..255 without a pipeline), under its settings lock.
  void GetLevelRangeBytes(uint8_t low[4], uint8_t high[4]) const;
  void SetPipelineLevels(const uint8_t low[4], const uint8_t high[4]);
  HRESULT CheckLevelRangeRect(const CamRect* rect) const;
  // The manual range the trailer step keeps for the store (the pipeline
  // thread never writes the store itself): written by the next level-range
  // setter or the configuration flush, on the caller's thread.
  void StoreLevelRangeSave();
  std::atomic<uint32_t> levelSaveLow{0};
  std::atomic<uint32_t> levelSaveHigh{0};
  std::atomic<bool> levelSavePending{false};
  // The step-enable byte of the pipeline (bit 2: the linear table); the
  // pipeline rebuilds its tone tables. E_UNEXPECTED without a pipeline.
  HRESULT SetLutSwitch(uint8_t mode);
  HRESULT SetLutFlags(uint8_t flags) { return SetLutSwitch(flags); }
  uint8_t GetLutSwitch() const;
  // Demosaic method of video (kind 1), still (2) or both (0).
  HRESULT GetDemosaic(int32_t kind, int32_t* method) const;
  HRESULT SetDemosaic(uint8_t method, int32_t kind);
  // The output is turned by 90 or 270 degrees (false without a pipeline).
  bool IsRotatedQuarter() const;
  // The model offers one of the pixel formats 14 to 18.
  bool HasHdrFormat() const;

  // ---- Sharpening, vignetting, pseudo colour (pl_base_sharpen.cpp,
  //      pl_base_vignetting.cpp, pl_base_pseudo.cpp) ----
  // The packed unsharp-mask value (strength bits 0-15 up to 500, radius
  // 16-23 up to 10 with 0 meaning 2, threshold 24-31): S_FALSE unless forced
  // when all three are in effect; recorded and stored, then the pipeline's
  // unsharp mask or a device that sharpens itself.
  HRESULT SetUsmValue(uint32_t packed, bool force);
  // The same from the three values (stream start forces the layer's).
  virtual void SetUSM(uint16_t strength, uint8_t radius, uint8_t threshold, bool force);
  // The vignetting switch (the maps built anew at each switching on), the
  // amount in radians and the mid point; E_UNEXPECTED without a pipeline.
  HRESULT SetVignetting(bool on);
  HRESULT SetVignetAmount(double amount);
  HRESULT SetVignetMidPoint(double midPoint);
  // Enable byte, amount, mid point of the active pipeline; false without.
  bool GetVignetting(bool* on, double* amount, double* midPoint) const;
  // Pseudo colour: colours 0..0xFFFFFF, the map selector -1..26; S_FALSE
  // when in effect, E_NOTIMPL on a grey output, E_UNEXPECTED without a
  // pipeline.
  HRESULT SetPseudoStart(uint32_t colour);
  HRESULT SetPseudoEnd(uint32_t colour);
  HRESULT SetPseudoEnable(int32_t mode);
  // The colour (without bit 31) or the selector: E_UNEXPECTED without a
  // pipeline.
  HRESULT GetPseudo(int which, int32_t* value) const;

  // Frees every defect table's entries.
  void DefectClear();
  // ---- Preset records (pl_base_preset.cpp) ----
  // Replaces the list with the stored profile of the store's white-balance
  // mode: 0, -1 without one, -5 for a bad blob, -6/-7/-8 for another model
  // (the list stays empty on every failure). SavePgt writes the list back
  // (an empty value for an empty list): 0, or -1 when no blob was built.
  int LoadPgt();
  int SavePgt();
  // A copy of the record at `index`; an all-zero record outside the list.
  PresetRecord GetPresetRecord(uint32_t index) const;
  // The model's default record, a capture of the current settings (name
  // empty), and the validation against this camera at `resolution`.
  void DefaultPreset(PresetRecord& record);
  void CapturePreset(PresetRecord& record);
  void FixPresetRecord(PresetRecord& record, uint8_t resolution);
  // Applies the record at `index` (-1: the default record): 0, or -1 when
  // nothing was applied (no pipeline, an empty name, no such record). The
  // layer's pixel format becomes the record's; the caller rebuilds the
  // pipeline for it.
  int ApplyPreset(int32_t index);

  const ModelRow& Row() const;

  // ---- Exposure time and gain (pl_base_exposure.cpp) ----
  // Two values each: the pipeline's (what the user set or auto exposure
  // chose) and the applied one (last written to the device). The setters
  // change the pipeline under its auto-exposure lock, then bring the device
  // in line; every change reaches `notifyExpoChanged`.
  bool GainSupported() const;  // model gain minimum below its maximum
  bool HasSensorKind() const;  // one of the three sensor-kind flags
  bool HasActivePipeline() const { return pipeline8 != nullptr || pipeline16 != nullptr; }
  HRESULT ExpoTime(bool force);
  HRESULT ExpoGain(uint16_t gain, bool force);
  HRESULT ExpoBoth(uint16_t gain);  // S_FALSE when neither value changed
  HRESULT CallExpoTime();
  HRESULT CallExpoGain();
  virtual HRESULT CallExpoBoth();
  HRESULT PSetExpoTime(uint32_t time);
  HRESULT PSetExpoGain(uint16_t gain);
  HRESULT SetExpoTime(uint32_t time);
  HRESULT SetExpoGain(uint16_t gain);
  // The pipeline's exposure time as the device applies it.
  HRESULT GetRealExpoTime(uint32_t* time);
  // The pipeline's current exposure time and gain; false without a pipeline.
  bool PipelineExpo(uint32_t* time, uint16_t* gain) const;
  // The per-mode time kept in the store ("TriggerModeTime" / "VideoModeTime"):
  // true when a stored time was taken into `time`.
  bool ReadModeExpoTime(bool trigger, uint32_t& time);
  // The pipeline's exposure time (clamped to its range, under its
  // auto-exposure lock; settling restarts): false without a pipeline.
  bool SetPipelineExpoTime(uint32_t time);

  // ---- Auto-exposure settings (pl_base_auto_exposure.cpp) ----
  virtual HRESULT SetAutoExpoEnable(int32_t mode);
  HRESULT SetAutoExpoTarget(uint8_t target);
  HRESULT SetAeThreshold(int32_t threshold);
  HRESULT SetAeThldTrigger(int32_t threshold);
  HRESULT SetExpoTimeDamp(uint16_t damp);
  HRESULT SetExpoGainDamp(uint16_t damp);
  HRESULT SetAePolicy(uint8_t policy);
  HRESULT SetOverPolicy(uint32_t policy);
  HRESULT GetAePolicy(uint8_t* policy) const;
  HRESULT GetOverPolicy(int32_t* policy) const;
  HRESULT SetAutoExpoRange(uint32_t maxTime, uint32_t minTime, uint16_t maxGain, uint16_t minGain);
  HRESULT SetMaxAutoExpoTimeGain(uint32_t time, uint16_t gain);
  HRESULT SetMinAutoExpoTimeGain(uint32_t time, uint16_t gain);
  HRESULT PL_SetLightFrquency(uint8_t frequency);
  // Puts the AE limits into the controller, each only where it fits the
  // exposure and gain ranges (0 keeps a limit); false without a pipeline.
  bool PL_SetAutoExpoRange(uint32_t maxTime, uint32_t minTime, uint16_t maxGain, uint16_t minGain);
  // The auto-exposure mode, target and light frequency of the pipeline;
  // false without a pipeline.
  bool PipelineAutoExpo(int32_t* mode, uint8_t* target, uint8_t* frequency) const;
  // Reference rectangles: 0 auto exposure, 1 white balance, 2 black balance.
  // The check of every rectangle setter: E_UNEXPECTED without a pipeline,
  // E_INVALIDARG outside the output frame or 4 pixels or less across.
  HRESULT CheckAuxRect(const CamRect& rect) const;
  // One rectangle: S_FALSE when unchanged, else stored and marked changed.
  HRESULT SetOneAuxRect(int which, const CamRect& rect);
  // All three take the rectangle (each marked only when it differs); S_OK.
  HRESULT SetAuxRect(const CamRect& rect);
  HRESULT GetAuxRect(int which, CamRect* rect) const;
  // Start-time step: takes valid stored "AeMaxTime" / "AeMaxGain" values and
  // applies the maxima (SetMaxAutoExpoTimeGain). Only with a store tree.
  virtual void RestoreAeMaxima();

  // ---- Speed, precise frame rate, bandwidth, bin/skip (pl_base_speed.cpp) ----
  uint32_t PreciseMin() const;
  uint32_t PreciseMax() const;
  uint32_t GetPreciseMax() const { return PreciseMax(); }
  uint32_t FixPrecise(uint32_t value) const;
  // The precise frame rate a start sends when none is recorded yet:
  // FixPrecise(0), 90 percent of the device's maximum (0 would leave the
  // exposure time unwritten).
  virtual uint32_t DevicePreciseDefault();
  virtual void SetPrecise(uint32_t value);
  HRESULT SetPreciseLoose(uint32_t value);
  virtual void SetBandwidth(uint8_t value, bool precise);
  HRESULT SetBandwidthLoose(uint8_t value);
  HRESULT SetBinSkipMode(uint32_t skipMode);

  // The speed level and the bin/skip flag change on a caller's thread while
  // the grab thread reads them (a unit's window write, the defect list of a
  // frame): every store after construction and every read off the caller's
  // thread goes through these relaxed atomic accesses. The window-pending
  // flag that a change sets orders them for the grab thread.
  uint16_t SpeedLevelNow() const {
    return std::atomic_ref<uint16_t>(const_cast<uint16_t&>(speedLevel)).load(std::memory_order_relaxed);
  }
  void StoreSpeedLevel(uint16_t level) {
    std::atomic_ref<uint16_t>(speedLevel).store(level, std::memory_order_relaxed);
  }
  uint32_t SkipNow() const {
    return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(skip)).load(std::memory_order_relaxed);
  }
  void StoreSkip(uint32_t s) { std::atomic_ref<uint32_t>(skip).store(s, std::memory_order_relaxed); }

  // ---- Correction status (pl_base_correction_status.cpp) ----
  // The flat-field, dark-field and fixed-pattern status: -1 drops the table
  // (a geometry change leaves it unfit), 1 and 0 switch a ready table on and
  // off, 0xFF000001..0xFF0000FF set the frames of a capture. E_UNEXPECTED
  // without a pipeline.
  HRESULT SetFfcStatus(int32_t status);
  HRESULT SetDfcStatus(int32_t status);
  HRESULT SetFpncStatus(int32_t status);

  // ---- Calibrations, correction files, dynamic defects (pl_base_correction.cpp) ----
  // Arms a capture of the kind (0 flat field, 1 dark field, 2 fixed
  // pattern) in the pipeline; E_UNEXPECTED without one.
  HRESULT OnceCorrection(uint8_t kind);
  // The size of the frames the pipeline sees: the ROI when one is set, else
  // the resolution by the device's bin factors, then by the software bin
  // factor, each made even.
  void GetCorrectionSize(int32_t& width, int32_t& height) const;
  // The kind's table to or from a file of the correction size.
  HRESULT CorrectionExport(uint8_t kind, const BrisomatcamChar* path);
  HRESULT CorrectionImport(uint8_t kind, const BrisomatcamChar* path);
  // The dynamic-defect percentages (0..100 each); a camera that repairs
  // dynamic defects itself gets them too. Get: T1 x 65536 + T2, 0 without a
  // pipeline.
  HRESULT SetDynamicDefect(uint16_t t1, uint16_t t2);
  uint32_t GetDynamicDefect() const;
  // Fills the first defect bank from the camera's defect area
  // (camera/corrections/defect_area.h), one table per sensor mode, after
  // clearing both banks; false, and no table, when the area fails to parse.
  bool OnReadDefect(const uint8_t* area, size_t length);
  // ---- Defect tables and switches (camera/corrections/pl_base_defect.cpp) ----
  // Makes the second bank's copy of the resolution's table moved by the
  // device's pixel offsets, once (selector 0 only).
  void ShiftDefectTable(uint8_t resolution, uint8_t selector);
  // Defect correction by the device (capability CAM_CAP_DEVICE_DEFECT, once
  // it is ready) and by the pipeline (its defect bit): both, the device
  // only, the pipeline only. E_UNEXPECTED without a pipeline (software) or
  // without a ready device able to (hardware).
  HRESULT SetDefectEanble(uint8_t on);
  HRESULT SetDefectHW(uint8_t on);
  HRESULT SetDefectSW(uint8_t on);
  HRESULT SetDefectSoftware(uint8_t on);

  // ---- Data, in declaration order; constructor defaults in pl_base.cpp ----
  const uint8_t* linear8 = nullptr;  // caller's tables, kept by address
  const uint16_t* linear16 = nullptr;
  const uint8_t* curve8 = nullptr;
  const uint16_t* curve16 = nullptr;
  uint8_t coolingBusy = 0;
  uint32_t rgbFormat = 0;  // 0 rgb24, 1 rgb48, 2 rgb32, 3 gray8, 4 gray16, 5 rgb64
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
  uint8_t preciseFrameRate = 0;  // copy of MODEL_FLAG_PRECISE_FRAMERATE
  // The precise frame rate is the chosen way of setting the rate: on with
  // the model flag, chosen again by the precise-frame-rate and bandwidth
  // options, switched off by a speed level (put_Speed).
  uint8_t preciseMode = 0;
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
  // The applied exposure time and gain change on callers' threads and on
  // the grab thread (auto exposure): compared and set under
  // appliedExpoMutex, a leaf lock never held across a device call.
  uint32_t appliedExpoTime = 0;
  uint32_t triggerModeExpoTime = 0;
  uint32_t videoModeExpoTime = 0;
  uint32_t aeMaxTime = 0;
  uint32_t aeMinTime = 0;
  int32_t levelRangeRect[4] = {};  // left, top, right, bottom
  uint32_t lowPowerExpoTime = 0;
  uint32_t frameCounter = 0;
  double colorMatrix[9] = {};
  // A network camera's three description values aux1 to aux3, copied
  // unchanged at creation (0 for the other cameras).
  uint16_t descriptionAux[3] = {};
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
  uint32_t histogramRequest = 0;                      // request word of the installed histogram callback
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
  uint16_t speedLevel = 0;  // caller stores and grab-thread reads: SpeedLevelNow / StoreSpeedLevel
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
  uint32_t skip = 0;  // 1 skip, 0 bin; caller stores and grab-thread reads: SkipNow / StoreSkip
  uint32_t testPattern = 0;
  int32_t tecTarget = 0;
  uint8_t* snapBuffer = nullptr;  // aligned frame memory, owned
  size_t snapBufferBytes = 0;
  uint8_t zeroOffsetRequest = 0;
  uint8_t zeroOffsetActive = 0;
  uint8_t aeInTrigger = 0;                 // run auto exposure in a trigger mode too
  uint8_t streaming = 0;                   // streaming flags of the layer, cleared at stop
  Pipeline<uint8_t>* pipeline8 = nullptr;  // at most one is set
  Pipeline<uint16_t>* pipeline16 = nullptr;

  // ---- First open (pl_base_first_open.cpp) ----
  // Extra formats of the device, the pixel offsets, the early defect read.
  void PlbFirstOpen1();
  // The settings the store remembers, the pixel format, the pipeline, in
  // phases: binning, settings, pixel format, pipeline, rate and balance, and
  // for network and grabber devices the settings sent.
  void PlbFirstOpen2();
  struct FirstOpenLimits {
    CamByteList lanes;
    uint16_t laneCount;
    uint8_t overclockMax;
  };
  void PlbRestoreBinning(Implcfg& cfg);
  FirstOpenLimits PlbDeviceLimits() const;
  void PlbRestoreSettings(Implcfg& cfg, uint64_t caps, const FirstOpenLimits& limits);
  void PlbRestorePixelFormat();
  void PlbRestoreRateAndBalance(Implcfg& cfg);
  void PlbSendSettings(uint64_t caps, const FirstOpenLimits& limits);

  // ---- Pipeline set-up (pl_base_pipeline.cpp) ----
  // The pipeline's creation record for the current settings.
  void FillPipelineConfig(PLConfigTV7& config, const PlSettings* saved);
  // Builds the pipeline of the current pixel format (saved: a settings
  // block to start from, or null).
  void PLNew(const PlSettings* saved);
  // Rebuilds the pipeline when format f or another build parameter changed;
  // true when it did.
  bool PLInit(uint8_t format, bool presetLoad);
  void SwitchPipeline(uint8_t format, bool presetLoad, bool started);
  void SetRGB(uint32_t format);
  // Stops and deletes the pipeline (both forms).
  void DeletePipeline();
  // The active pipeline's settings block (8-bit first), or null.
  PlSettings* ActiveSettings() const;
  // Whether the store's ISP setting allows the camera's own processing.
  bool IspAllowed() const;
  // The store's raw flags: raw output, and its second form (the pipeline
  // still runs). The second form may change while streaming (OPTION_RAW),
  // so it is read and written atomically.
  bool RawOutputNow() const;
  bool RawSecondFormNow() const;
  // Bytes of one raw frame of width x height in the buffer's format.
  static uint32_t CalcFrameBytes(const FrontBuffer* buffer, uint32_t width, uint32_t height);
  // Whether the device delivers format f at resolution r.
  bool IsFormatUsable(uint8_t format, uint8_t resolution) const;
  // Whether the device excludes formats at any preview resolution.
  bool DeviceExcludesFormats() const;

  // ---- Pixel-format changes (pixel_format.cpp) ----
  void PutPixelFormat(uint8_t format, bool started);
  void PresetPixelFormat(uint8_t oldFormat);
  bool IsHighBitFormat() const;
  // The model's default format when offered, else the lowest offered, else 0.
  uint8_t ValidDefaultFormat() const;

  // ---- Black balance per pixel format and the colour matrix rows
  //      (pl_base_black_balance.cpp) ----
  // White and black balance (pl_base_white_balance.cpp).
  HRESULT SetTempTint(int32_t temperature, int32_t tint);
  HRESULT GetTempTint(int32_t* temperature, int32_t* tint) const;
  HRESULT SetWhiteBalanceGain(const int32_t* gains);
  HRESULT GetWhiteBalanceGain(int32_t* gains) const;
  HRESULT ArmWhiteBalance(bool gainForm);
  HRESULT ArmBlackBalance();
  HRESULT SetBlackBalance(const uint16_t* offsets);
  HRESULT GetBlackBalance(uint16_t* offsets) const;
  uint32_t BlackBalanceMaximum() const;
  void SetInitWbGain(const uint16_t* gains);
  void SetModelGains(uint8_t on);
  void ApplyWhiteBalanceGain();
  HRESULT SetShowAeRect(bool on);
  HRESULT GetShowAeRect(int32_t* on) const;
  void LoadBlackBalance(uint8_t format, uint16_t* offsets) const;
  void SaveBlackBalance(const uint16_t* offsets, uint8_t format);
  static void NormalizeMatrixRows(double* matrix);

  // ---- Settings whose own code lands with their units: the start-time
  //      set-up and the first open call each at its place with the value
  //      the layer holds; the defaults do nothing (the cooling, heat and
  //      light defaults answer E_NOTIMPL). ----
  virtual void lSetDenoise(uint8_t level);
  virtual void SetupIsp();
  // Reads the camera's stored defect area once (pl_base_defect.cpp): the
  // loaded flag is set when its tables were read; the bytes go to the
  // model's defect-area hook (OnDefectArea) in any case.
  virtual void InitDefect();
  virtual void ApplyBlackLevel();
  virtual HRESULT SetTecTarget(int32_t target);
  virtual HRESULT SetFan(uint16_t speed);
  virtual HRESULT SetTec(uint32_t on);
  virtual HRESULT SetHeat(uint16_t level);
  virtual HRESULT SetLightSource(uint16_t level);
  virtual void PlCG(uint8_t value);
  virtual void RestoreLevelRange();
  virtual void PushHistogramRequest();

  // ---- Sensor, cooling, HDR, sequencer, trigger and image settings that the
  //      option set reaches (pl_base_sensor_switches.cpp, pl_base_cooling.cpp,
  //      pl_base_hdr_sequencer.cpp, pl_base_sensor_settings.cpp). Each checks
  //      the feature, records the value and hands it to the device once it is
  //      ready (1 before); callers bound the values. ----
  uint8_t GetLowNoise() const;
  HRESULT PL_SetLowNoise(uint8_t pipelineValue, uint8_t deviceArgument);
  HRESULT SetHighFullwell(uint8_t value);
  HRESULT SetLowPower(uint8_t value);
  HRESULT SetReadoutMode(uint8_t value);
  HRESULT SetTriggerCancelMode(uint8_t value);
  HRESULT SetMechanicalShutter(uint8_t value);
  HRESULT SetTecVoltageMax(uint32_t volts);
  // The cooling-target limits after the global overrides.
  int32_t TecTargetMin() const;
  int32_t TecTargetMax() const;
  HRESULT SetHdrKb(int32_t kb);  // K << 16 | B, or -1 for the model's defaults
  HRESULT PSetHdrKb(uint16_t k, uint16_t b);
  HRESULT SetHdrThreshold(int32_t threshold);  // -1: the model's default
  HRESULT SetSequencerNumber(uint32_t n);
  HRESULT SetSequencerExpotime(uint32_t index, uint32_t time);
  HRESULT SetSequencerExpogain(uint32_t index, uint16_t gain);
  // The recorded sequencer exposure times (list element k as entry k + 1)
  // sent to a ready device again, after a new precise frame rate; the
  // device's answers are not looked at.
  void ResendSequencerTimes();
  HRESULT SetTimedTriggerNum(uint32_t n);
  HRESULT SetTimedTriggerLow(uint32_t index, uint32_t low);
  HRESULT SetTimedTriggerHigh(uint32_t index, uint32_t high);
  HRESULT SetSelfTrigger(const VaskcamSelfTrigger& settings);
  HRESULT GetBlackLevel(uint32_t* level) const;
  HRESULT SetBlackLevelNative(uint32_t level);
  HRESULT SetBlackLevel(int32_t level);
  HRESULT ApplyBlackLevelNow();
  uint32_t BlackLevelLimit() const;
  HRESULT GetRotate(int32_t* angle) const;
  HRESULT PL_SetRotate(uint32_t angle);
  uint8_t GetCG() const;
  HRESULT PL_SetCG(uint8_t value);
  HRESULT SetCG(uint8_t value);  // the device write of PL_SetCG
  uint8_t GetCurve() const;
  HRESULT SetDenoise(uint8_t level);
  HRESULT SetAePercent(uint8_t percent);
  HRESULT SetAntiShutter(uint8_t value);
  void SetByteOrder(uint8_t bgr);
  HRESULT SetTestPattern(uint32_t pattern);
  HRESULT SetGlobalReset(uint32_t on);
  HRESULT SetOverclock(uint8_t level);
  HRESULT SetBitRange(uint8_t range);
  HRESULT SetModeSeqTimestamp(uint8_t mode);
  HRESULT SetCDS(uint8_t mode);
  HRESULT SetTaillight(uint8_t on);
  HRESULT SetAntiBlooming(uint8_t level);
  HRESULT SetVoltageBias(uint16_t bias);
  HRESULT SetBlacklevelAuto(uint8_t on);
  HRESULT SetMotorNumber(uint32_t n);
  HRESULT SetMotorPos(uint32_t index, int32_t position);
  HRESULT SetZeroOffset(uint8_t on);
  HRESULT GetLane(uint32_t* place) const;
  HRESULT SetLane(int32_t index);
  // Re-applies the exposure time kept for the device's current mode (trigger
  // or video); only with a store tree.
  void ReapplyModeExpoTime();
  // Device operations outside the device's slot table: E_NOTIMPL unless a
  // model's layer routes them to its device (the self trigger of a unit with
  // an I/O controller) or a test layer stands in.
  virtual HRESULT DeviceTimedTriggerNum(uint32_t n);
  virtual HRESULT DeviceTimedTrigger(uint32_t index, const DateTime& date);
  virtual HRESULT DeviceSelfTrigger(const VaskcamSelfTrigger& settings);
  virtual HRESULT DeviceMotorNumber(uint32_t n);
  virtual HRESULT DeviceMotorPos(uint32_t index, int32_t position);
  // The analogue offset applied to the sensor ("~adoffset" with 2 bytes).
  virtual HRESULT DeviceAdOffset(uint16_t) { return BRISOMATCAM_E_NOTIMPL; }
  std::vector<uint64_t> timedTriggers;
  std::vector<int32_t> motorPositions;
  VaskcamSelfTrigger selfTrigger{};
  uint8_t selfTriggerSet = 0;
  uint8_t antiShutterValue = 0;
  // Busy mark of the cooler's on/off calls (exchanged atomically).
  std::atomic<uint8_t> coolingBusyMark{0};

  // Tells a network device whether to use its long heartbeat time-out
  // (option 0x5a: 0 follow the debugger, 1 off, 2 on); the device's answer.
  HRESULT SetGigeTimeoutForDebugger();

  // ---- Layer state of the set-up ----
  FrontBufferExchange frontExchange;  // handed to network/grabber devices at open
  uint8_t gigeTimeoutOption = 0;
  std::atomic<uint8_t> temperatureReading{0};  // one temperature read at a time
  mutable std::mutex appliedExpoMutex;
  uint32_t AppliedExpoTime() const {
    std::lock_guard<std::mutex> hold(appliedExpoMutex);
    return appliedExpoTime;
  }
};

// Bits per sample of a pixel format (0 outside the codes).
uint8_t PixelFormatDepth(uint8_t format);

// Black level of a model in units of its deepest raw format, from its 8-bit
// default: x256 with RAW16, else x64 with RAW14, x16 with RAW12/RAW12PACK,
// x8 with RAW11, x4 with RAW10/RAW10PACK; unchanged with none of these.
uint16_t ScaledBlackLevel(uint16_t level8, uint64_t modelFlags);

}  // namespace bcam
