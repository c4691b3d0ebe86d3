// The control dock's triggered capture (the trigger time's range check, the
// panel's enabling during a run, the end of a sequence), timed capture (its
// start and stop, its shots as files) and recording (the controls locked
// while it runs, its result).
#include <QComboBox>
#include <QImage>

#include "base/app_log.h"
#include "base/map_loader.h"
#include "base/shell_host.h"
#include "base/text.h"
#include "camera/camera.h"
#include "files/image_file.h"
#include "files/watermark.h"
#include "panels/capture/capture_panel.h"
#include "panels/capture/timer_dialog.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/exposure/exp_panel.h"
#include "panels/frame/frame_panel.h"
#include "views/video_view.h"

namespace {
// One limit of the trigger time: the parts that are not 0.
QString TimeLimitText(long long us) {
  // Starting from 0 lets the checks below leave a part out. 1,250,000 µs splits into 1 s and 250
  // ms and reads "1s250ms"; a limit of 0 gives an empty text.
  unsigned m = 0, s = 0, ms = 0, rest = 0;
  // A negative limit is raised to 0 first, because the cast to unsigned would turn it into a huge
  // time.
  formatTime((unsigned long long)std::max(0ll, us), m, s, ms, rest);
  QString text;
  if (m != 0) text += QString::number(m) + QLatin1Char('m');
  if (s != 0) text += QString::number(s) + QLatin1Char('s');
  if (ms != 0) text += QString::number(ms) + QStringLiteral("ms");
  if (rest != 0) text += QString::number(rest) + MapLoader::value("ids_us");
  return text;
}
}  // namespace

// The limits are appended to what the caller's strings already hold. Without a camera both strings
// stay as they were.
void KjCtrlPanel::getTriggerTimeString(QString& min, QString& max) const {
  if (!camera_) return;
  const stParam& time = camera_->currentParam()[ParamId::TriggerSwitch];
  min += TimeLimitText(time.min);
  max += TimeLimitText(time.max);
}

void KjCtrlPanel::onTrigger(eTriggerType type) {
  // 1
  if (!camera_ || capturePanel_ != panel(PanelRole::Trigger)) return;
  const CameraParam& param = camera_->currentParam();
  const stParam& time = param[ParamId::TriggerSwitch];
  if (!time.flag || time.value == 0) return;
  // 2: a run does not start with a time outside the range; a stop always goes.
  if (type != TRIGGER_STOP && (time.value < time.min || time.value > time.max)) {
    emit warnOccured(WARN_EXPTIME_RANGE);
    // No eventTrigger goes out on this path, so the panel is told here that the run it asked for
    // is over.
    capturePanel_->triggerDone();
    return;
  }
  if (type == TRIGGER_STOP) {
    // 3
    capturePanel_->enableUI(1, true);
    capturePanel_->enableUI(3, true);
    // Codes 1 and 3 come back unconditionally, but code 8 only if the camera's ExposureAGain flag
    // is set, so a stop cannot enable it for a camera without that flag.
    capturePanel_->enableUI(8, param[ParamId::ExposureAGain].flag != 0);
    capturePanel_->enableTriggerPanel(true, param);
  } else if (type <= TRIGGER_CONTINUOUS) {
    // 4: only the pressed button stays usable while the run goes.
    capturePanel_->enableUI(1, false);
    capturePanel_->enableUI(3, false);
    capturePanel_->enableUI(8, false);
    capturePanel_->enableTriggerPanel(false, param);
    // Comes after the disabling calls, so that the one button a running capture needs has the last
    // word. A single shot maps to 11, a multiple one to 13, a continuous one to 12.
    capturePanel_->enableUI(type == TRIGGER_SINGLE ? 11 : type == TRIGGER_MULTI ? 13 : 12, true);
  }
  // 5
  emit eventTrigger(type);
}

void KjCtrlPanel::onEventTriggerDone(int) {
  if (capturePanel_) capturePanel_->triggerDone();
}

// exec() returns only when the dialog closes, so the countdown is started before it and the dialog
// can live on the stack.
void KjCtrlPanel::onEventTimerDialog(int value) {
  KjTimerDialog wait(nullptr);
  wait.startTimer(value);
  wait.exec();
}

void KjCtrlPanel::onCaptureModeChanged(bool video) {
  if (!camera_) return;
  // The corrections take frames of the live video only.
  for (PanelRole role : {PanelRole::Dfc, PanelRole::Ffc, PanelRole::Fpnc}) panel(role)->setEnable(video);
  const CameraParam& param = camera_->currentParam();
  // Both conditions count: returning to video must not enable the panel for a camera whose
  // PowerFrequency flag is 0.
  panel(PanelRole::Power)->setEnable(video && param[ParamId::PowerFrequency].flag != 0);
  // The exposure area follows the mode (onAuxRectChanged reads it).
  onAuxRectChanged();
}

void KjCtrlPanel::setIOControlParams(const IOParam& p) {
  if (camera_) camera_->setIOControl(p);
}

void KjCtrlPanel::resetTriggerCounter() {
  if (camera_) camera_->resetCounter();
}

void KjCtrlPanel::onStartCapture(bool start) {
  if (!camera_) return;
  // The host is told before the camera starts, so its state is already set when the first shot
  // asks it for a file name. The end of the run in onImageAutoCaptured clears it again.
  if (ShellHost* host = CurrentShellHost()) host->setCapOem(start);
  startTimedCapture(start);
}

void KjCtrlPanel::startTimedCapture(bool start) {
  if (!camera_) return;
  if (start) {
    expPanel_->setAutoExp(false);
    // Reset at the start only, not at a stop: the end of the run, reported later by
    // onImageAutoCaptured, still reads the count.
    autoCapUnsaved_ = 0;
    autoCapReported_ = false;
  }
  // True only when a run starts with a light compensation time of at least 1. Starting with 2
  // passes false to setLightStatus; starting with 0, or stopping, passes true.
  const bool lead = start && capturePanel_ && capturePanel_->getLightCompTime() >= 1;
  camera_->setLightStatus(!lead);
  camera_->enableAutoCapture(start);
}

void KjCtrlPanel::onImageAutoCaptured(const QImage& image) {
  if (!camera_) return;
  // A null image marks the end of a run and is not a failed shot. It is ignored when the camera is
  // not auto capturing.
  if (image.isNull()) {
    if (camera_->isAutoCapturing()) {
      if (autoCapUnsaved_ > 0)
        AppLogWarning("onImageAutoCaptured", QStringLiteral("%1: %2 frames of the timed capture were not saved")
                                                 .arg(camera_->displayName())
                                                 .arg(autoCapUnsaved_));
      if (capturePanel_) capturePanel_->setAutoCapStatus(false);
      if (ShellHost* host = CurrentShellHost()) host->setCapOem(false);
      emit autoCaptureFinished();
    }
    return;
  }
  ShellHost* host = CurrentShellHost();
  // The path stays empty without a host, so a path that is not empty also proves host is non-null
  // for the write below.
  const QString path = host ? host->getCaptureName() : QString();
  QString why;
  QString written;
  if (!path.isEmpty()) {
    // The watermark is drawn into this copy; the received image is const and stays unchanged.
    QImage out = image;
    // Takes the text after the last dot, "fits" for "shot.fits". Without a dot lastIndexOf gives
    // -1 and the whole path is compared. Such files are written without the watermark.
    const bool fits = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1) == QStringLiteral("fits");
    auto* view = host ? qobject_cast<KjVideoView*>(host->currentView()) : nullptr;
    if (!fits && view) KjExiv2Manager::sharedInstance().burnWatermark(view->getWatermark(), out);
    written = WriteImageFile(out, path, host->imageFileType(), &why);
  }
  // An empty result covers both a missing file name and a failed write. On success the name
  // WriteImageFile returned is reported, not the one asked for.
  if (!written.isEmpty()) {
    emit saveDone(written);
    return;
  }
  // A frame that is not saved is said once a run; the run goes on.
  ++autoCapUnsaved_;
  AppLogWarning("onImageAutoCaptured",
                QStringLiteral("%1: %2").arg(path.isEmpty() ? QStringLiteral("no file name") : path, why));
  // Three lost frames give three log lines and a count of 3, but one signal to the user.
  if (autoCapReported_) return;
  autoCapReported_ = true;
  if (path.isEmpty())
    emit warnOccured(WARN_MAKE_PATH);
  else
    emit errorOccured(ERR_CAPTURE);
}

void KjCtrlPanel::onStartedRecVideo(int flag) {
  if (!camera_ || !capturePanel_) return;
  // A failed start leaves before anything is locked, so there is nothing to undo.
  if (flag != 0) {
    emit errorOccured(ERR_RECORD_START);
    return;
  }
  capturePanel_->setRecordState(true);
  capturePanel_->previewBox()->setEnabled(false);
  panel(PanelRole::Frame)->setEnable(false);
}

void KjCtrlPanel::onStopedRecVideo(int flag, const QString& info) {
  if (!capturePanel_) return;
  // The controls are unlocked before the result is looked at, so a recording that ended in a write
  // error frees them too. Unlike the start, this does not ask for a camera.
  capturePanel_->setRecordState(false);
  capturePanel_->previewBox()->setEnabled(true);
  panel(PanelRole::Frame)->setEnable(true);
  if (flag != 0) {
    emit errorOccured(ERR_RECORD_WRITE);
    return;
  }
  emit saveDone(info);
}

// The text is dropped when there is no host or its current view is not a KjVideoView, since the
// cast then gives null.
void KjCtrlPanel::onShowWatermark(const QString& text) {
  ShellHost* host = CurrentShellHost();
  if (auto* view = host ? qobject_cast<KjVideoView*>(host->currentView()) : nullptr) view->setWatermark(text);
}
