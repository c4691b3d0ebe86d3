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

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include "base/errors.h"
#include "camera/camera_param.h"
#include "camera/events.h"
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

  // The temperature a camera reports when it has none.
  static constexpr int kNoTemperature = -999;

 public slots:
  // A panel was collapsed or expanded (its hide-status code).
  virtual void onPanelHideStatusChanged(int code);
  // The live view's press (the focus point) and its region rectangles
  // moved by the user, while and after dragging.
  virtual void onAfRectChanged(QPointF at);
  virtual void onAuxRectChanged(QRect rect, eAuxRectType type);
  virtual void onAuxRectChangedFini(QRect rect, eAuxRectType type);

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

 protected:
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

 private:
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  int frameBits_ = 0;
  bool stillMatchesPreview_ = false;
  bool autoCapturing_ = false;
  QPointer<KjVideoView> liveView_;
};
