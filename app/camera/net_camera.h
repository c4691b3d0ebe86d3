// KjNCamera: a camera of the network-camera library, opened and closed
// through the loader's network entry. The library's events other than the
// list's change reach it through eventOccurred (the dock emits it on the
// open network camera); event 2 says the camera is gone.
#pragma once

#include "camera/camera.h"
#include "sdk/nam_functions.h"

class KjNCamera : public KjCamera {
  Q_OBJECT

 public:
  explicit KjNCamera(const VasknamDevice& device, QObject* parent = nullptr);
  ~KjNCamera() override;

  int camType() const override { return 2; }
  int openDevice() override;
  void closeDevice() override;
  QString displayName() const override { return NamDeviceName(device_); }
  QString deviceId() const override { return NamDeviceId(device_); }
  bool isOpen() const { return handle_ != nullptr; }
  const VasknamDevice& record() const { return device_; }
  // The library's events on the open camera, in order.
  const QList<QPair<unsigned, unsigned>>& events() const { return events_; }

 signals:
  // A network event (other than 1) while this camera is open.
  void eventOccurred(unsigned event, unsigned value);

 private:
  void onEventOccurred(unsigned event, unsigned value);

  VasknamDevice device_;
  void* handle_ = nullptr;
  QList<QPair<unsigned, unsigned>> events_;
};
