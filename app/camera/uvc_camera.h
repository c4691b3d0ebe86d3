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
  // The motorised lens (uvc_camera_lens.cpp): the mode (3 resets position
  // and zoom to their defaults and falls back to manual, told by events 40
  // to 42), the focus position and the zoom, each kept inside its range.
  void onAfModeChanged(int mode) override;
  void onAfPositionChanged(int position) override;
  void onZoomChanged(int zoom) override;
  // The exposure, white-balance and autofocus panels (codes 1, 2 and 13)
  // opened or closed: the live view asks for the regions again.
  void onPanelHideStatusChanged(int code) override;

 protected:
  // With extension-unit control the cubic scale; otherwise the logarithmic
  // one for kind 3 and the linear one for the models 4 to 6.
  ExposureScaleKind expScaleKind() const override;

 private:
  // The lens entries of the device into `defaults`.
  void readLens(CameraParam& defaults);

  tagKJHAVRODev record_;
  std::unique_ptr<KjHavroDevice> device_;
};
