/*
 * Opens a UVC camera through the manager and keeps its exposure time in step with the device.
 * openDevice gathers the exposure and lens ranges into one set of defaults and hands it to
 * takeDefaults once. A later exposure change is clamped to the kept range and kept only when the
 * device accepts it. Opening an open camera or closing a closed one does nothing.
 */
#include "camera/uvc_camera.h"

#include <algorithm>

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
  CameraParam defaults;
  long long min = 0, max = 0, def = 0;
  if (device_->exposureRange(&min, &max, &def)) {
    // std::clamp needs a low bound that is not above the high one, so a reversed range is turned
    // round first.
    if (min > max) std::swap(min, max);
    defaults[ParamId::ExposureTime] = {std::clamp(def, min, max), min, max, 1};
  }
  readLens(defaults);
  takeDefaults(defaults);
  return 0;
}

void KjSCamera::closeDevice() {
  if (!device_) return;
  device_.reset();
  storeCurrent();
}

ExposureScaleKind KjSCamera::expScaleKind() const {
  if (xuCtrl()) return ExposureScaleKind::Cubic;
  return camType() == 3 ? ExposureScaleKind::Log2 : ExposureScaleKind::Linear;
}

void KjSCamera::onExpTimeValueChanged(int value) {
  stParam& p = current_[ParamId::ExposureTime];
  if (!device_ || !p.flag) return;
  const long long t = std::clamp<long long>(value, p.min, p.max);
  emit sendEvent(EVENT_EXPTIME_LABEL, int(t));
  if (!device_->putExposureTime(t)) {
    AppLogWarning("onExpTimeValueChanged", QStringLiteral("%1: exposure time %2 refused").arg(record_.id).arg(t));
    return;
  }
  p.value = t;
}
