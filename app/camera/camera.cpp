/*
 * Holds what the camera kinds share: dark-field correction, the settings round trip, the exposure
 * slider's scale and empty defaults for operations a kind does not override. Frames passed through
 * correctFrame feed a capture begun by initDfc, and its progress goes out by signal. Settings come
 * in through takeDefaults and go back through storeCurrent, both under the group name derived from
 * displayName().
 */
#include "camera/camera.h"

#include "base/app_log.h"
#include "base/map_loader.h"

// Queued signals can carry these types only once Qt knows them. Repeating this for each new camera
// is harmless, as Qt then returns the existing id.
void RegisterCameraTypes() {
  qRegisterMetaType<eEvent>();
  qRegisterMetaType<eTriggerType>();
  qRegisterMetaType<eAdvMode>();
  qRegisterMetaType<eErrors>();
  qRegisterMetaType<eWarnings>();
}

KjCamera::KjCamera(QObject* parent) : QObject(parent) { RegisterCameraTypes(); }

KjCamera::~KjCamera() = default;

QString KjCamera::tempInfo(bool withLabel) const {
  // The sentinel has to be caught before the division, or it would be shown as -99.9. A reading of
  // 253 tenths gives "25.3" and the unit text.
  const int tenths = temperatureTenths();
  if (tenths == kNoTemperature) return {};
  QString text = QString::number(tenths / 10.0, 'f', 1) + MapLoader::value("ids_ucelsius");
  if (withLabel) text.prepend(MapLoader::value("ids_stemp") + QStringLiteral(": "));
  return text;
}

bool KjCamera::initDfc(int frames) {
  if (!dfc_) dfc_ = std::make_unique<KjDfc>();
  // Read before start(), because the event below concerns the reference held until now. A failed
  // start emits neither signal.
  const bool hadReference = dfc_->isDfcReady();
  // The size of the frames as they come (the last one delivered).
  const QImage last = autoCaptureFrame();
  if (last.isNull() || !dfc_->start(frames, last.size(), last.format())) {
    AppLogWarning("initDfc", QStringLiteral("%1: no dark-field reference of %2 frames (no frame yet, or no frames)")
                                 .arg(displayName())
                                 .arg(frames));
    return false;
  }
  if (hadReference) emit sendEvent(EVENT_DFC_UNAVAILABLE, 0);
  emit dfcCaptureCallback(0, frames);
  return true;
}

void KjCamera::stopDfc() {
  if (!dfc_ || !dfc_->isCapturing()) return;
  dfc_->cancel();
  emit dfcCaptureCallback(0, 0);
}

void KjCamera::correctFrame(QImage& frame) {
  if (!dfc_) return;
  // Both are read before frame() runs, since that call can end the capture or lose the reference
  // they describe.
  const int asked = dfc_->framesAsked();
  const bool hadReference = dfc_->isDfcReady();
  switch (dfc_->frame(frame)) {
    case KjDfc::Step::Captured:
      emit dfcCaptureCallback(dfc_->framesTaken(), asked);
      break;
    case KjDfc::Step::Finished:
      // With 10 frames asked, listeners get (10, 10) as full progress and then (10, 0), where the
      // total of 0 marks the end.
      emit dfcCaptureCallback(asked, asked);
      emit dfcCaptureCallback(asked, 0);
      break;
    case KjDfc::Step::Dropped:
      // A capture that ran ends without a reference; a reference is gone.
      if (asked > 0) emit dfcCaptureCallback(0, 0);
      if (hadReference || asked > 0) emit sendEvent(EVENT_DFC_UNAVAILABLE, 0);
      break;
    case KjDfc::Step::None:
      break;
  }
}

// Unlike stopDfc, this also gives up a finished reference, so the event is sent even when no
// capture was running.
void KjCamera::dropDfc() {
  if (!dfc_) return;
  const bool capturing = dfc_->isCapturing();
  const bool hadReference = dfc_->isDfcReady();
  dfc_->drop();
  if (capturing) emit dfcCaptureCallback(0, 0);
  if (capturing || hadReference) emit sendEvent(EVENT_DFC_UNAVAILABLE, 0);
}

void KjCamera::getRects(QRect& abb, QRect& ae, QRect& awb) const {
  abb = QRect();
  ae = QRect();
  awb = QRect();
}

double KjCamera::getResolutionRatio(unsigned) const { return 1.0; }

void KjCamera::doProcess(eAdvMode) {}

void KjCamera::enableQuickSave(bool) {}

void KjCamera::onCurPreviewResIndexChanged(int) {}

void KjCamera::onCurSnapResIndexChanged(int) {}

void KjCamera::onCurFormatIndexChanged(int) {}

void KjCamera::onCaptureImageClicked(bool) {}

void KjCamera::onRecordVideoClicked(bool) {}

void KjCamera::onPanelHideStatusChanged(int) {}

QString KjCamera::settingsGroup() const {
  QString group = displayName();
  // A name is outside text: '/' and '\' would nest groups.
  group.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
  return group.isEmpty() ? QStringLiteral("Camera") : group;
}

// Has to run before storeCurrent, which would otherwise write a zeroed block over the stored
// settings.
void KjCamera::takeDefaults(const CameraParam& defaults) {
  defaults_ = defaults;
  current_ = LoadCameraParam(settingsGroup(), defaults);
}

void KjCamera::storeCurrent() const { SaveCameraParam(settingsGroup(), current_); }

void KjCamera::onAfRectChanged(QPointF) {}

void KjCamera::onAuxRectChanged(QRect, eAuxRectType) {}

void KjCamera::onAuxRectChangedFini(QRect, eAuxRectType) {}

void KjCamera::_expSliderRange(long min, long max, int* lo, int* hi) {
  // Later slider conversions use this new scale, so a position taken under the previous range no
  // longer maps to the same time.
  expScale_ = ExposureScale(expScaleKind(), min, max);
  if (lo) *lo = expScale_.lo();
  if (hi) *hi = expScale_.hi();
}

void KjCamera::onAutoExpStateChanged(int) {}

void KjCamera::onExpTgtValueChanged(int) {}

void KjCamera::onExpTimeValueChanged(int) {}

void KjCamera::onExpGainValueChanged(int) {}

void KjCamera::onExpDftClicked(bool) {}

void KjCamera::onLowLightCompStateChanged(int) {}

void KjCamera::onSliderPressed() {}

void KjCamera::onSliderReleased() {}

void KjCamera::onGainClicked(int, bool) {}

void KjCamera::onLightFrequencyClicked(int, bool) {}

void KjCamera::installHistCb(HistCallback, void*) {}
