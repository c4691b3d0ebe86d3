// The UVC camera's motorised lens, through the UVC manager's device.
#include <algorithm>
#include <iterator>

#include "base/app_log.h"
#include "camera/uvc_camera.h"
#include "views/video_view.h"

namespace {
constexpr int kAfManual = 0;
constexpr int kAfReset = 3;
// The hide-status codes of the panels whose regions the live view shows.
constexpr int kRegionPanelCodes[] = {1, 2, 13};
}  // namespace

// Fills entries only for what the device reports: a focus range brings both the mode and the
// position, while the zoom stands on its own. A reversed range is swapped before the clamp: 500 to
// 100 with default 50 becomes 100 to 500 with default 100.
void KjSCamera::readLens(CameraParam& d) {
  long long min = 0, max = 0, def = 0;
  if (device_->focusRange(&min, &max, &def)) {
    if (min > max) std::swap(min, max);
    d[ParamId::AfMode] = {kAfManual, 0, 1, 1};
    d[ParamId::AfPosition] = {std::clamp(def, min, max), min, max, 1};
  }
  if (device_->zoomRange(&min, &max, &def)) {
    if (min > max) std::swap(min, max);
    d[ParamId::Zoom] = {std::clamp(def, min, max), min, max, 1};
  }
}

// The device is asked first; the kept mode and the events follow only when it accepts. A mode
// equal to the kept one is dropped before it reaches the device.
void KjSCamera::onAfModeChanged(int mode) {
  stParam& kept = current_[ParamId::AfMode];
  if (!device_ || !kept.flag || mode == kept.value) return;
  if (!device_->putAfMode(mode)) {
    AppLogWarning("onAfModeChanged", QStringLiteral("%1: mode %2 refused").arg(record_.id).arg(mode));
    return;
  }
  if (mode == kAfReset) {
    // The device went back to its defaults and to manual focus.
    current_[ParamId::AfPosition].value = defaults_[ParamId::AfPosition].value;
    current_[ParamId::Zoom].value = defaults_[ParamId::Zoom].value;
    // Reset is kept as manual, not as 3, so a second reset still differs from the kept mode and
    // reaches the device again.
    kept.value = kAfManual;
    emit sendEvent(EVENT_AF_MODE, kAfManual);
    emit sendEvent(EVENT_AF_POSITION, int(current_[ParamId::AfPosition].value));
    emit sendEvent(EVENT_ZOOM, int(current_[ParamId::Zoom].value));
  } else {
    kept.value = mode;
    emit sendEvent(EVENT_AF_MODE, mode);
  }
  // Tests the kept mode, not the argument, so that a reset passes true here just as manual does.
  if (KjVideoView* view = liveView()) view->hideAuxRect(AUXRECT_AF, kept.value == kAfManual);
}

void KjSCamera::onAfPositionChanged(int position) {
  stParam& p = current_[ParamId::AfPosition];
  if (!device_ || !p.flag) return;
  // A position outside the range is moved to the nearest bound, not refused; if the device refuses
  // it, the kept value stays as it was.
  const long long v = std::clamp<long long>(position, p.min, p.max);
  if (!device_->putFocus(v)) {
    AppLogWarning("onAfPositionChanged", QStringLiteral("%1: position %2 refused").arg(record_.id).arg(v));
    return;
  }
  p.value = v;
}

void KjSCamera::onZoomChanged(int zoom) {
  stParam& p = current_[ParamId::Zoom];
  if (!device_ || !p.flag) return;
  const long long v = std::clamp<long long>(zoom, p.min, p.max);
  if (!device_->putZoom(v)) {
    AppLogWarning("onZoomChanged", QStringLiteral("%1: zoom %2 refused").arg(record_.id).arg(v));
    return;
  }
  p.value = v;
}

void KjSCamera::onPanelHideStatusChanged(int code) {
  if (!device_ ||
      std::find(std::begin(kRegionPanelCodes), std::end(kRegionPanelCodes), code) == std::end(kRegionPanelCodes))
    return;
  emit auxRectChanged();
}
