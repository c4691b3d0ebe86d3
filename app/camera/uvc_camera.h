// KjSCamera: a UVC camera of the UVC manager, opened by its id.
#pragma once

#include <memory>

#include "camera/camera.h"
#include "camera/uvc_manager.h"

class KjSCamera : public KjCamera {
  Q_OBJECT

 public:
  explicit KjSCamera(const tagKJHAVRODev& device, QObject* parent = nullptr);
  ~KjSCamera() override;

  // 3, or the model code the manager gave the open device.
  int camType() const override { return device_ ? device_->modelCode() : 3; }
  int openDevice() override;
  void closeDevice() override;
  QString displayName() const override { return record_.name; }
  QString deviceId() const override { return record_.id; }
  // The open device offers UVC extension-unit control.
  bool xuCtrl() const { return device_ && device_->xuCtrl(); }
  bool isOpen() const { return device_ != nullptr; }

  // The exposure time in the device's unit, kept inside its range.
  void onExpTimeValueChanged(int value) override;

 protected:
  // With extension-unit control the cubic scale; otherwise the logarithmic
  // one for kind 3 and the linear one for the models 4 to 6.
  ExposureScaleKind expScaleKind() const override;

 private:
  tagKJHAVRODev record_;
  std::unique_ptr<KjHavroDevice> device_;
};
