// KjUCamera: a camera of the camera SDK, reached through the loader table.
//
// Open: by the record's id; the rows are set top-down in R,G,B order (the
// SDK's default is bottom-up B,G,R) before pull mode starts with a callback.
// The road of a frame: the SDK calls back on one of its threads; the
// callback only queues one pull to the camera on the GUI thread, and queues
// nothing more while that pull is pending (frames are coalesced, the queue
// cannot grow when the GUI is slower). The pull takes the newest frame as
// RGB24 into one of two images of QImage::Format_RGB888 (bytesPerLine() is
// the row pitch), which the camera's live view then shows; the other image, released
// by the view, takes the next frame, so a frame costs no allocation.
// The SDK's stream events (an error, the camera disconnected) are queued
// the same way and sent to the dock as error events.
//
// With the RGB48 output format (onCurFormatIndexChanged(1)) the stream runs
// at the model's deepest pixel format and the pull takes 64-bit frames
// (R, G, B and a fourth sample of 16 bits) into a QImage::Format_RGBX64
// frame kept for files; the live view shows its 24-bit copy (the samples'
// top eight bits of the model's bit depth).
// A snapshot asks the SDK for a still at the still-resolution index; the
// still event is queued as a frame is, the still is pulled on the GUI thread
// and handed on as imageCaptured (deep in RGB48). A still that has not come
// within kStillTimeoutMs ends the snapshot with captureFailed.
//
// Exposure (sdk_camera_exposure.cpp): the exposure entries are read from
// the SDK's range calls at open (the defaults: the SDK's own), the stored
// ones written back; every value the panels send is kept inside its range
// before it reaches the SDK. The SDK's exposure event (auto exposure moved
// the time or the gain) is queued as a frame is and becomes events 12 and
// 11 for the dock when the time or the gain differ from the last known.
// The exposure region is the SDK's, in the delivered picture's coordinates,
// as the live view shows and drags it.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

#include <QImage>

#include "brisomatcam.h"
#include "camera/camera.h"
#include "files/avi_writer.h"

struct SdkFunctions;

class KjUCamera : public KjCamera {
  Q_OBJECT

 public:
  explicit KjUCamera(const VaskcamDeviceV2& device, QObject* parent = nullptr);
  ~KjUCamera() override;

  int camType() const override { return 1; }
  int openDevice() override;
  void closeDevice() override;
  QString displayName() const override;
  QString deviceId() const override;
  QString fpsInfo() const override;
  double getResolutionRatio(unsigned index) const override;
  void enableQuickSave(bool on) override;
  QVector<QSize> resolutionList() const override { return resolutions_; }

  void getRects(QRect& abb, QRect& ae, QRect& awb) const override;
  bool isEXPROISupp() const override { return handle_ != nullptr; }
  // White balance: a colour model (temperature or gains); by region when
  // the SDK holds a white-balance region.
  bool isWBSupp() const override {
    return handle_ && (current_[ParamId::WhiteBalanceTemp].flag || current_[ParamId::WhiteBalanceR].flag);
  }
  bool isWBROISupp() const override { return handle_ && awbRegion_; }

  void onPanelHideStatusChanged(int code) override;
  void onAuxRectChanged(QRect rect, eAuxRectType type) override;
  void onAuxRectChangedFini(QRect rect, eAuxRectType type) override;
  void onAutoExpStateChanged(int state) override;
  void onExpTgtValueChanged(int value) override;
  void onExpTimeValueChanged(int value) override;
  void onExpGainValueChanged(int value) override;
  void onGainClicked(int mode, bool checked) override;
  void onLightFrequencyClicked(int code, bool checked) override;

  // The look (sdk_camera_look.cpp).
  void onWBClicked(bool checked) override;
  void onWBDftClicked(bool checked) override;
  void onWBTempValueChanged(int value) override;
  void onWBTintValueChanged(int value) override;
  void onWBRValueChanged(int value) override;
  void onWBGValueChanged(int value) override;
  void onWBBValueChanged(int value) override;
  void onColorDftClicked(bool checked) override;
  void onHueValueChanged(int value) override;
  void onSatValueChanged(int value) override;
  void onBriValueChanged(int value) override;
  void onContrastValueChanged(int value) override;
  void onGammaValueChanged(int value) override;
  void onColorModeClicked(int mode, bool colour) override;
  void onHFlipClicked(bool on) override;
  void onVFlipClicked(bool on) override;
  void onSharpDftClicked() override;
  void onSharpValueChanged(int word) override;
  void onSharpnessValueChanged(int word) override;
  void onDenoiseValueChanged(int value) override;
  void onMiscDftClicked() override;
  void onEnableLowNoise(int on) override;
  void onSetAntiShutter(int state) override;
  void onShutterCbbIndexChanged(int index) override;
  void onToneMappingCbbIndexChanged(int index) override;
  void onDebayerCbbIndexChanged(int index) override;

  // The histogram, levels and black offsets (sdk_camera_hist.cpp).
  void installHistCb(HistCallback callback, void* context) override;
  void announceSettings() override;
  void onLevelChanged(ushort* low, ushort* high) override;
  void onCurHistChanneltIndexChanged(int index) override;
  void onHistDftClicked(bool checked) override;
  void onHistAutoClicked(bool checked) override;
  void onBBClicked(bool checked) override;
  void onBBRedValueChanged(int value) override;
  void onBBGreenValueChanged(int value) override;
  void onBBBlueValueChanged(int value) override;
  void onBBGrayValueChanged(int value) override;
  void onBlackBlanceValueChanged(int value) override;

  // The data's form and speed (sdk_camera_format.cpp).
  QStringList binningValues() const override { return binValues_; }
  QStringList binningMethods() const override { return binMethods_; }
  void onShowPixelFormatName() override;
  void onBitdepthClicked(int code, bool checked) override;
  void onSetPixelFormat(int index) override;
  void onSubsampleClicked(int mode, bool checked) override;
  void onFrameSpeedLevelChanged(int level) override;
  void onBandWidthValueChanged(int value) override;
  void onPFRValueChange(int value) override;
  void onHBinningChanged(int value, int method) override;
  // The pixel-format codes of the last list announced.
  const QVector<int>& pixelFormats() const { return pixelFormats_; }

  // The panel's demosaic list (0 bilinear, 1 VNG, 2 AHD, 3 edge aware)
  // against the SDK's methods; -1 where the other has none.
  static int DemosaicOfIndex(int index);
  static int IndexOfDemosaic(int method);

  // Triggered capture and the I/O lines (sdk_camera_trigger.cpp).
  void onCaptureModeChanged(bool video) override;
  void onTriggerTimeChanged(unsigned long long us) override;
  void onTriggerSourceChanged(int index) override;
  void onTriggerNumberChanged(int count) override;
  void onEventTrigger(eTriggerType type) override;
  void setIOControl(const IOParam& p) override;
  void resetCounter() override;
  void onLightValueChanged(int value) override;
  void setLightStatus(const bool& on) override;

  // Cooling and heating (sdk_camera_cooling.cpp), flat-field and
  // fixed-pattern correction (sdk_camera_correction.cpp), the lens
  // (sdk_camera_lens.cpp).
  void onTecStatusChanged(bool on, int degrees) override;
  void onTecTempChanged(int degrees) override;
  void onFanSpeedLevelChanged(int level) override;
  void onHeatLevelChanged(int level) override;
  void onCaptureFfc(int frames) override;
  void onCaptureFpnc(int frames) override;
  void onFfcEnabled(bool on) override;
  void onFpncEnabled(bool on) override;
  void onAfModeChanged(int mode) override;
  void onAfPositionChanged(int position) override;
  bool triggerMode() const { return triggerMode_; }
  // Frames still due of the sequence run (0: none runs).
  int sequenceFramesDue() const { return sequenceDue_; }

  // Recording (sdk_camera_record.cpp): a click starts a Motion-JPEG video
  // of the delivered frames, named by the image save rules with the
  // extension "avi", or stops it.
  void onRecordVideoClicked(bool checked) override;
  QString recordInfo() const override;
  bool isRecording() const { return recorder_.isOpen(); }

  void onCurPreviewResIndexChanged(int index) override;
  void onCurSnapResIndexChanged(int index) override;
  void onCurFormatIndexChanged(int index) override;
  void onCaptureImageClicked(bool checked) override;

  // The frame files are written from: the last one shown, deep in RGB48.
  QImage lastFrame() const;
  bool deepOutput() const { return deep_; }
  bool stillPending() const { return stillTimer_ != nullptr; }

  // How long a snapshot waits for its still (tests shorten it).
  static constexpr int kStillTimeoutMs = 20000;
  void setStillTimeout(int ms) { stillTimeoutMs_ = ms; }

  bool isOpen() const { return handle_ != nullptr; }
  // The SDK's handle of the open camera (null when closed).
  HVaskcam handle() const { return handle_; }
  // Frames shown since the open.
  unsigned long long framesShown() const { return framesShown_; }

  // The record's texts, read no further than their 64 characters.
  static QString RecordName(const VaskcamDeviceV2& device);
  static QString RecordId(const VaskcamDeviceV2& device);

 protected:
  int temperatureTenths() const override;
  QImage autoCaptureFrame() const override { return lastFrame(); }

 private:
  static void BRISOMATCAM_CALL PullCallback(unsigned event, void* ctx);
  void onFrameReady();
  void onStillReady();
  void onStillTimeout();
  void onStreamEvent(unsigned event);
  // The exposure entries of the SDK into `defaults`; the current ones to
  // the SDK (after the stored settings were applied).
  void readExposure(CameraParam& defaults);
  void writeExposure();
  // Auto exposure moved the time or the gain.
  void onExposureEvent();
  // The exposure region as the SDK holds it.
  void readAeRect();
  // Entry `id` set to `value` kept inside its range: the label event sent,
  // `put` writes it to the SDK, the entry keeps it unless refused.
  void putExposureValue(ParamId id, int value, eEvent labelEvent, const char* op,
                        const std::function<HRESULT(long long)>& put);
  // The look entries of the SDK into `defaults`; the current ones to the SDK.
  void readLook(CameraParam& defaults);
  void writeLook();
  // Entry `id` set to `value` (kept inside its range) by `put`; false when
  // unsupported or refused (the entry keeps its value).
  bool putLookValue(ParamId id, int value, const char* op, HRESULT(BRISOMATCAM_CALL* put)(HVaskcam, int));
  // Sends the event that shows entry `id`'s kept value (after a refusal).
  void showKept(ParamId id);
  // Entry `id` set to `value` as SDK option `option`.
  bool putLookOption(ParamId id, unsigned option, int value, const char* op);
  void putTempTint(long long temp, long long tint, const char* op);
  void putGain(int colour, int value);
  // The one-shot white balance's result, on an SDK thread; on the GUI thread.
  static void BRISOMATCAM_CALL AwbCallback(int temp, int tint, void* ctx);
  void onAwbDone(int temp, int tint);
  // The white-balance region as the SDK holds it; set from the view.
  void readAwbRect();
  void putAwbRect(const QRect& rect);
  // The entries of the data's form and speed into `defaults`.
  void readFormats(CameraParam& defaults);
  // The precise frame rate and its range (known once the stream delivers:
  // until then the range is the value alone; preciseFramerate reports it
  // when it becomes known), and the bandwidth share.
  void readFrameRateRange();
  // The SDK's histogram and black-balance callbacks (SDK threads).
  static void BRISOMATCAM_CALL HistogramTrampoline(const float* y, const float* r, const float* g, const float* b,
                                                   void* ctx);
  static void BRISOMATCAM_CALL AbbCallback(const unsigned short level[3], void* ctx);
  // The black-balance region as the SDK holds it; set from the view.
  void readAbbRect();
  void putAbbRect(const QRect& rect);
  // Sets one black-balance channel (3: all) to `value`.
  void putBlackBalance(int channel, int value);
  // The cooling, heating and lens entries of the SDK into `defaults`; the
  // stored cooling values to the SDK.
  void readCooling(CameraParam& defaults);
  void writeCooling();
  void readLens(CameraParam& defaults);
  // Entry `id` set to `value` (kept inside its range) as SDK option
  // `option`; false when unsupported or refused.
  bool putLevel(ParamId id, unsigned option, long long value, const char* op);
  // Correction kind 0 flat-field, 1 fixed-pattern: a reference of
  // `frames` frames, on or off; the progress of running references.
  void captureCorrection(int kind, int frames);
  void enableCorrection(int kind, bool on);
  void pollCorrections();
  // Stops the stream, lets `change` switch the format, starts it again and
  // reports the bit depth; false when the preview does not start.
  bool restartWith(const std::function<void()>& change);
  // Starts pull mode in the current format; false when the SDK refuses.
  bool startPreview();
  // Ends a pending snapshot (its timer).
  void endStill();
  // Every frame pulled, before the next pull reuses its image: the frames
  // of a sequence run, the recording.
  void handOnFrame(const QImage& frame);
  // The trigger's mode and source to the SDK for the current entries.
  void applyTriggerMode();
  // Ends the recording: flag 0 done, else failed (why is logged).
  void stopRecording(int flag, const QString& why);

  const SdkFunctions& sdk_;
  VaskcamDeviceV2 device_;
  HVaskcam handle_ = nullptr;
  std::atomic<bool> pullQueued_{false};
  QImage frames_[2];
  QImage deepFrames_[2];
  int next_ = 0;
  QVector<QSize> resolutions_;
  bool deep_ = false;
  int maxBits_ = 8;
  class QTimer* stillTimer_ = nullptr;
  int stillTimeoutMs_ = kStillTimeoutMs;
  unsigned long long framesShown_ = 0;
  QRect aeRect_;
  QRect awbRect_;
  QRect abbRect_;
  bool awbRegion_ = false;
  // The dock's histogram callback: set and cleared on the GUI thread, read
  // by the SDK's thread under histMutex_ (a leaf lock held while the
  // callback runs, so that removing it waits for a running call).
  std::mutex histMutex_;
  HistCallback histCb_ = nullptr;
  void* histCtx_ = nullptr;
  QVector<int> pixelFormats_;
  QStringList binValues_;
  QStringList binMethods_;
  int pixelFormatCode_ = -1;
  bool triggerMode_ = false;
  int sequenceDue_ = 0;
  int lightLevel_ = 0;
  // Frames asked of a running flat-field and fixed-pattern reference (0: none runs).
  std::array<int, 2> correctionAsked_{};
  KjAviWriter recorder_;
  qint64 recordStartMs_ = 0;
  bool rateRangeKnown_ = true;  // chosen from the list; -1: the bit depth's own
};
