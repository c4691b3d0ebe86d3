// KjCamera: the base of the three camera kinds (SDK, network, UVC). The
// control dock makes one object for the camera the user opens, owns it and
// deletes it after closeDevice(). Every panel-facing operation is a virtual
// slot that does nothing here; a kind overrides those it supports.
//
// GUI thread only. A kind whose device reports from its own threads hands
// the report to the GUI thread itself (a call queued to the camera object):
// the signals below are emitted on the GUI thread, so that a slot that
// closes the camera runs with the camera's own code on the stack and the
// dock defers the deletion (deleteLater) until the signal has returned.
#pragma once

#include <memory>

#include <QImage>
#include <QObject>
#include <QSize>
#include <QVector>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class QTimer;

#include "base/errors.h"
#include "camera/camera_param.h"
#include "camera/correction/dfc.h"
#include "camera/events.h"
#include "camera/exposure_scale.h"
#include "camera/trigger_setup.h"
#include "views/video_view.h"

class KjCamera : public QObject {
  Q_OBJECT

 public:
  explicit KjCamera(QObject* parent = nullptr);
  ~KjCamera() override;

  // 1 SDK camera, 2 network camera, 3 (or the UVC model code 4 to 6) UVC camera.
  virtual int camType() const = 0;
  // Opens the device and starts the preview: 0 or more on success, negative
  // on failure (the device is then released again).
  virtual int openDevice() = 0;
  // Stops the preview and releases the device; the object stays valid.
  virtual void closeDevice() = 0;
  // The title of the camera's live view tab.
  virtual QString displayName() const = 0;
  // The id by which the camera is found again in a new list of its kind.
  virtual QString deviceId() const = 0;

  // Status texts the dock forwards once a second.
  virtual QString fpsInfo() const { return {}; }
  virtual QString tempInfo(bool withLabel) const;
  virtual QString recordInfo() const { return {}; }
  virtual QString autoCapInfo() const { return {}; }

  // The current black-balance, exposure and white-balance regions (null
  // rectangles here) and the focus region.
  virtual void getRects(QRect& abb, QRect& ae, QRect& awb) const;
  virtual QRect getAfRect() const { return QRect(); }
  virtual double getResolutionRatio(unsigned index) const;
  virtual bool isWBSupp() const { return false; }
  virtual bool isWBROISupp() const { return false; }
  virtual bool isEXPROISupp() const { return false; }
  // No processing (stitching, extended depth of field) runs in this build.
  virtual bool isProcessing() const { return false; }
  virtual void doProcess(eAdvMode mode);
  // With true: the last frame is saved at once as the next file of the
  // image save rules (saveDone with its status text, or captureFailed).
  virtual void enableQuickSave(bool on);
  // The preview resolutions (the still box lists the same), in the
  // camera's order; empty here.
  virtual QVector<QSize> resolutionList() const { return {}; }

  // The histogram of every frame to `callback` (null: off again), with
  // (luminance, blue, green, red) and `context`, on a thread of the camera.
  // Removing it returns once no call of the old callback runs. Nothing here.
  using HistCallback = void (*)(const float*, const float*, const float*, const float*, void*);
  virtual void installHistCb(HistCallback callback, void* context);
  // After the dock's links are made: setBbVal once with the camera's black
  // balance, histLevelChanged with its level range, and preciseFramerate
  // with its range. Nothing here.
  virtual void announceSettings() {}
  // The camera's own binning values and methods, in its order.
  virtual QStringList binningValues() const { return {}; }
  virtual QStringList binningMethods() const { return {}; }

  // The I/O lines' settings to the camera, and the trigger counter's reset
  // (SDK cameras with I/O lines). Nothing here.
  virtual void setIOControl(const IOParam&) {}
  virtual void resetCounter() {}
  // Switches the camera's light to its stored level (true) or off. Nothing here.
  virtual void setLightStatus(const bool&) {}

  // Timed capture (auto_capture.cpp): starts or stops it (nothing when it
  // is in that state already). The interval, shot limit, time limit and
  // light lead come from the main window (ShellHost); with interval 0 every
  // frame that arrives is a shot, otherwise autoCaptureTimer() drives the
  // shots and, with a light lead L, lightLeadTimer() switches the light on
  // L seconds ahead of each. Shots arrive as imageAutoCaptured, the end of
  // the run as a null image (then the run is stopped).
  virtual void enableAutoCapture(bool on);
  // One step of a timed capture.
  virtual void doImageAutoCap();
  QTimer* autoCaptureTimer() const { return autoCapTimer_; }
  QTimer* lightLeadTimer() const { return lightLeadTimer_; }
  int autoCaptureShots() const { return autoCapShots_; }

  // Dark-field correction (the application's own): makes the camera's
  // KjDfc on first use and starts a reference of `frames` frames at the
  // current frame size; false (nothing started) before the first frame or
  // for fewer than one frame. Progress comes as dfcCaptureCallback(step,
  // total), total 0 at the end. stopDfc ends a running capture so (no
  // reference is kept). dfc() is null until the first initDfc.
  bool initDfc(int frames);
  void stopDfc();
  KjDfc* dfc() const { return dfc_.get(); }

  // The current frame: width and height in pixels, bits per pixel.
  int frameWidth() const { return frameWidth_; }
  int frameHeight() const { return frameHeight_; }
  int frameBits() const { return frameBits_; }
  // The model has as many still resolutions as preview resolutions.
  bool stillMatchesPreview() const { return stillMatchesPreview_; }
  bool isAutoCapturing() const { return autoCapturing_; }

  // The live view the camera's frames go to (its tab's), or null.
  void setLiveView(KjVideoView* view) { liveView_ = view; }
  KjVideoView* liveView() const { return liveView_; }

  const CameraParam& currentParam() const { return current_; }
  const CameraParam& defaultParam() const { return defaults_; }

  // The exposure-time slider's mapping (exposure_scale.h): the range call
  // keeps the exposure range and gives the slider's; the other two map by
  // the scale of the last range call.
  int real2Slider(long t) const { return _real2ExpSlider(t); }
  long slider2Real(int p) const { return _expSlider2Real(p); }
  void getExpSliderRange(long min, long max, int* lo, int* hi) { _expSliderRange(min, max, lo, hi); }

  // The temperature a camera reports when it has none.
  static constexpr int kNoTemperature = -999;

 public slots:
  // A panel was collapsed or expanded (its hide-status code).
  virtual void onPanelHideStatusChanged(int code);
  // The exposure controls: auto exposure (the Qt check state, 2 on), its
  // target, the exposure time (microseconds), the analogue gain, the
  // defaults button, low-light compensation, a slider held and let go.
  virtual void onAutoExpStateChanged(int state);
  virtual void onExpTgtValueChanged(int value);
  virtual void onExpTimeValueChanged(int value);
  virtual void onExpGainValueChanged(int value);
  virtual void onExpDftClicked(bool checked = false);
  virtual void onLowLightCompStateChanged(int state);
  virtual void onSliderPressed();
  virtual void onSliderReleased();
  // Conversion gain (0 LCG, 1 HCG, 2 the third mode; -1 none) and the
  // mains frequency (0 60 Hz, 1 50 Hz, 2 DC).
  virtual void onGainClicked(int mode, bool checked);
  virtual void onLightFrequencyClicked(int code, bool checked);
  // The live view's press (the focus point) and its region rectangles
  // moved by the user, while and after dragging.
  virtual void onAfRectChanged(QPointF at);
  virtual void onAuxRectChanged(QRect rect, eAuxRectType type);
  virtual void onAuxRectChangedFini(QRect rect, eAuxRectType type);
  // The capture panel's boxes and buttons: preview resolution (restarts
  // the preview at that size), still resolution, output format (0 RGB24,
  // 1 RGB48: files keep 16-bit samples), snapshot, record. Nothing here.
  virtual void onCurPreviewResIndexChanged(int index);
  virtual void onCurSnapResIndexChanged(int index);
  virtual void onCurFormatIndexChanged(int index);
  virtual void onCaptureImageClicked(bool checked);
  virtual void onRecordVideoClicked(bool checked);
  // Triggered capture: video (true) or trigger mode, the trigger exposure
  // time (microseconds), the source (an index of the model's source list),
  // the sequence count, and a trigger run started or stopped. The capture
  // panels' focus and light values. Nothing here.
  virtual void onCaptureModeChanged(bool) {}
  virtual void onTriggerTimeChanged(unsigned long long) {}
  virtual void onTriggerSourceChanged(int) {}
  virtual void onTriggerNumberChanged(int) {}
  virtual void onEventTrigger(eTriggerType) {}
  virtual void onFocusValueChanged(int) {}
  virtual void onLightValueChanged(int) {}
  // The picture's look: white balance (auto state, one-shot, defaults,
  // temperature, tint, the three gains, the mode), colour (defaults, hue,
  // saturation, brightness, contrast, gamma x 100), colour or grey (the
  // checked mode and whether colour is checked), the flips, sharpening
  // (the word, its defaults), and the miscellaneous panel's controls
  // (demosaic and tone lists by the panel's indexes). Nothing here.
  virtual void onAWBStateChanged(int) {}
  virtual void onWBClicked(bool) {}
  virtual void onWBDftClicked(bool) {}
  virtual void onWBTempValueChanged(int) {}
  virtual void onWBTintValueChanged(int) {}
  virtual void onWBRValueChanged(int) {}
  virtual void onWBGValueChanged(int) {}
  virtual void onWBBValueChanged(int) {}
  virtual void onWBMode(int) {}
  virtual void onColorDftClicked(bool) {}
  virtual void onHueValueChanged(int) {}
  virtual void onSatValueChanged(int) {}
  virtual void onBriValueChanged(int) {}
  virtual void onContrastValueChanged(int) {}
  virtual void onGammaValueChanged(int) {}
  virtual void onColorModeClicked(int, bool) {}
  virtual void onHFlipClicked(bool) {}
  virtual void onVFlipClicked(bool) {}
  virtual void onSharpDftClicked() {}
  virtual void onSharpValueChanged(int) {}
  virtual void onSharpnessValueChanged(int) {}
  virtual void onDenoiseValueChanged(int) {}
  virtual void onMiscDftClicked() {}
  virtual void onEnableLowNoise(int) {}
  virtual void onSetAntiShutter(int) {}
  virtual void onShutterCbbIndexChanged(int) {}
  virtual void onToneMappingCbbIndexChanged(int) {}
  virtual void onDebayerCbbIndexChanged(int) {}
  // The histogram panel: the four lows and highs (red, green, blue, grey;
  // copied at once), its channel box, the defaults and auto buttons.
  virtual void onLevelChanged(ushort*, ushort*) {}
  virtual void onCurHistChanneltIndexChanged(int) {}
  virtual void onHistDftClicked(bool) {}
  virtual void onHistAutoClicked(bool) {}
  // Black balance (one-shot, the channels; grey sets all three) and the
  // black level.
  virtual void onBBClicked(bool) {}
  virtual void onBBRedValueChanged(int) {}
  virtual void onBBGreenValueChanged(int) {}
  virtual void onBBBlueValueChanged(int) {}
  virtual void onBBGrayValueChanged(int) {}
  virtual void onBlackBlanceValueChanged(int) {}
  // How the data come: the pixel-format names asked for, the bit depth
  // (0 8-bit, 1 deep), a pixel format by its list index, binning (0) or
  // skipping (1), the speed level, the bandwidth share, the precise frame
  // rate (tenths of a frame per second), the bandwidth-per-second setting
  // and its defaults, the camera's binning by value and method index.
  virtual void onShowPixelFormatName() {}
  virtual void onBitdepthClicked(int, bool) {}
  virtual void onSetPixelFormat(int) {}
  virtual void onSubsampleClicked(int, bool) {}
  virtual void onFrameSpeedLevelChanged(int) {}
  virtual void onBandWidthValueChanged(int) {}
  virtual void onPFRValueChange(int) {}
  virtual void onBpsDftClicked() {}
  virtual void onBpsValueChanged(int) {}
  virtual void onHBinningChanged(int, int) {}
  // Cooling: the cooler on (with its target in whole degrees Celsius) or
  // off, a new target, the fan's speed; the heater's level. Nothing here.
  virtual void onTecStatusChanged(bool, int) {}
  virtual void onTecTempChanged(int) {}
  virtual void onFanSpeedLevelChanged(int) {}
  virtual void onHeatLevelChanged(int) {}
  // Flat-field and fixed-pattern correction (the SDK camera's): a
  // reference of `frames` frames, the correction on or off. Nothing here.
  virtual void onCaptureFfc(int) {}
  virtual void onCaptureFpnc(int) {}
  virtual void onFfcEnabled(bool) {}
  virtual void onFpncEnabled(bool) {}
  // The motorised lens: the mode (0 manual, 1 auto, 2 once, 3 reset), the
  // focus position and the zoom (tenths of the magnification). Nothing here.
  virtual void onAfModeChanged(int) {}
  virtual void onAfPositionChanged(int) {}
  virtual void onZoomChanged(int) {}

 signals:
  void saveDone(const QString& text);
  void imageCaptured(const QImage& image);
  void imageAutoCaptured(const QImage& image);
  void sendEvent(eEvent event, int value);
  void startedRecVideo(int flag);
  void stopedRecVideo(int flag, const QString& text);
  void auxRectChanged();
  void multiTriggerd(const QImage& image);
  void dfcCaptureCallback(int step, int total);
  void setBbVal(unsigned short* values);
  void histLevelChanged(ushort* low, ushort* high);
  void afFeedback(int state);
  // The bit depth changed (bits, mode 0 8-bit or else deep, whether by the
  // pixel format); sent by the SDK camera.
  void getBitdepth(int bitdepth, int mode, bool ipf);
  // The SDK camera: the precise frame rate's range and value (tenths of a
  // frame per second), each pixel-format name and then the current index.
  void preciseFramerate(int min, int max, int pre);
  void setPixelFormatName(const char* name);
  void setPrePixelFormat(int index);
  // The SDK camera: a flat-field or fixed-pattern reference's progress
  // (frames taken, frames asked; total 0 at the end).
  void ffcCapture(int step, int total);
  void fpncCapture(int step, int total);
  // A snapshot or a save failed; `what` says why (the dock reports error 4).
  void captureFailed(const QString& what);

 protected:
  // The slider mapping's steps; the base keeps a scale of expScaleKind().
  virtual int _real2ExpSlider(long t) const { return expScale_.position(t); }
  virtual long _expSlider2Real(int p) const { return long(expScale_.time(p)); }
  virtual void _expSliderRange(long min, long max, int* lo, int* hi);
  virtual ExposureScaleKind expScaleKind() const { return ExposureScaleKind::Cubic; }

  // The frame a timed-capture shot copies (null: none yet), and the hook a
  // kind calls for every frame it delivers (the every-frame shots).
  virtual QImage autoCaptureFrame() const { return {}; }
  void autoCaptureFrameArrived();

  // Every frame a kind delivers, before it is shown: taken into a running
  // dark-field reference or corrected (dfcCaptureCallback and event 2 as
  // they come). dropDfc drops the reference (the camera stops).
  void correctFrame(QImage& frame);
  void dropDfc();

  // The temperature in tenths of a degree Celsius, or kNoTemperature.
  virtual int temperatureTenths() const { return kNoTemperature; }
  // The settings group of this camera: its name, made a plain group name.
  QString settingsGroup() const;
  // After open: the defaults the camera built become the default block and,
  // with the stored settings applied, the current block.
  void takeDefaults(const CameraParam& defaults);
  // At close: the current block goes to the settings.
  void storeCurrent() const;

  void setFrame(int width, int height, int bits) {
    frameWidth_ = width;
    frameHeight_ = height;
    frameBits_ = bits;
  }
  void setStillMatchesPreview(bool matches) { stillMatchesPreview_ = matches; }

  CameraParam current_;
  CameraParam defaults_;
  ExposureScale expScale_;

 private:
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  int frameBits_ = 0;
  bool stillMatchesPreview_ = false;
  bool autoCapturing_ = false;
  // The timed capture's timers (children of the camera), interval (s) and shots.
  QTimer* autoCapTimer_ = nullptr;
  QTimer* lightLeadTimer_ = nullptr;
  int autoCapInterval_ = 0;
  int autoCapLead_ = 0;
  int autoCapShots_ = 0;
  QPointer<KjVideoView> liveView_;
  std::unique_ptr<KjDfc> dfc_;
};
