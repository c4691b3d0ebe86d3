#include "camera/uvc_camera.h"

#include "base/app_log.h"

KjSCamera::KjSCamera(const tagKJHAVRODev& device, QObject* parent) : KjCamera(parent), record_(device) {}

KjSCamera::~KjSCamera() { KjSCamera::closeDevice(); }

int KjSCamera::openDevice() {
  if (device_) return 0;
  device_ = KjSCameraF::instance()->openDevice(record_.id);
  if (!device_) {
    AppLogWarning("openDevice", QStringLiteral("%1: the UVC manager does not open it").arg(record_.id));
    return -1;
  }
  takeDefaults(CameraParam());
  return 0;
}

void KjSCamera::closeDevice() {
  if (!device_) return;
  device_.reset();
  storeCurrent();
}
