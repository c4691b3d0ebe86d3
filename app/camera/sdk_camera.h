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
#pragma once

#include <atomic>

#include <QImage>

#include "brisomatcam.h"
#include "camera/camera.h"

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

  bool isOpen() const { return handle_ != nullptr; }
  // Frames shown since the open.
  unsigned long long framesShown() const { return framesShown_; }

  // The record's texts, read no further than their 64 characters.
  static QString RecordName(const VaskcamDeviceV2& device);
  static QString RecordId(const VaskcamDeviceV2& device);

 protected:
  int temperatureTenths() const override;

 private:
  static void BRISOMATCAM_CALL PullCallback(unsigned event, void* ctx);
  void onFrameReady();
  void onStreamEvent(unsigned event);

  const SdkFunctions& sdk_;
  VaskcamDeviceV2 device_;
  HVaskcam handle_ = nullptr;
  std::atomic<bool> pullQueued_{false};
  QImage frames_[2];
  int next_ = 0;
  unsigned long long framesShown_ = 0;
};
