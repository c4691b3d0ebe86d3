// The main window's part of triggered and timed capture: the trigger
// options dialog and its stored settings, the frames of a sequence run, and
// the timed-capture action with its dialog.
#include <array>

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QToolBar>

#include "base/app_log.h"
#include "base/map_loader.h"
#include "base/settings.h"
#include "camera/camera.h"
#include "files/image_file.h"
#include "files/save_panel.h"
#include "panels/capture/auto_capture_dialog.h"
#include "panels/capture/capture_panel.h"
#include "panels/capture/trigger_option_dialog.h"
#include "panels/dock/ctrl_panel.h"
#include "shell/main_window.h"
#include "views/video_view.h"

namespace {
// The I/O lines' fields kept in the settings, with their ranges.
struct IoKey {
  const char* key;
  int IOParam::*field;
  int min, max;
};
constexpr std::array<IoKey, 7> kIoKeys = {{
    {"DebouncerTime_ISO", &IOParam::debouncerTimeIso, 0, 20000},
    {"DebouncerTime_G0", &IOParam::debouncerTimeG0, 0, 20000},
    {"TriggerDelay", &IOParam::triggerDelay, 0, 15000000},
    {"StrobeDelayTime", &IOParam::strobeDelayTime, 0, 15000000},
    {"StrobeDuration", &IOParam::strobeDuration, 0, 15000000},
    {"CounterValue", &IOParam::counterValue, 0, 1023},
    {"UserValue", &IOParam::userValue, 0, 99},
}};
constexpr char kShowModeKey[] = "Trigger_ShowMode";
}  // namespace

void MainWindow::loadTriggerSettings() {
  showMode_ = eTriggerShowMode(cfgRead(nullptr, kShowModeKey, 0, INT32_MIN, INT32_MAX));
  ioParam_ = IOParam();
  for (const IoKey& k : kIoKeys) ioParam_.*k.field = int(cfgRead(nullptr, k.key, 0, k.min, k.max));
}

void MainWindow::saveTriggerSettings() const {
  cfgWrite(nullptr, kShowModeKey, int(showMode_));
  for (const IoKey& k : kIoKeys) cfgWrite(nullptr, k.key, ioParam_.*k.field);
}

void MainWindow::buildCaptureDialogs() {
  loadTriggerSettings();
  triggerDlg_ = new KjTriggerOptionDlg(this);
  connect(triggerDlg_, &KjTriggerOptionDlg::counterReset, this, &MainWindow::onTriggerCounterReset);
  triggerDlg_->setTriggerShowMode(showMode_);
  triggerDlg_->setParams(saveRules_);
  triggerDlg_->setIOParam(ioParam_);
  autoCapDlg_ = new KjAutoCaptureDlg(this);

  KjCtrlPanel* dock = ctrlPanel_;
  connect(dock, &KjCtrlPanel::openTriggerOptionDlg, this, &MainWindow::onOpenTriggerOptionDlg);
  connect(dock, &KjCtrlPanel::autoCaptureFinished, this, &MainWindow::onAutoCap);
  connect(dock, &KjCtrlPanel::multiTriggerd, this, &MainWindow::onMultiTrigger);
  // A sequence run's frames that were not saved: said once a run, counted
  // in the log when it ends.
  connect(dock, &KjCtrlPanel::eventTrigger, this, [this](eTriggerType type) {
    if (type == TRIGGER_MULTI) {
      sequenceUnsaved_ = 0;
      sequenceReported_ = false;
    } else if (type == TRIGGER_STOP && sequenceUnsaved_ > 0) {
      AppLogWarning("onMultiTrigger", QStringLiteral("%1 frames of the sequence were not saved").arg(sequenceUnsaved_));
      sequenceUnsaved_ = 0;
    }
  });
  // Without a camera the limits are unknown: "--" as before.
  setTriggerTimeSource([dock] {
    if (!dock->camera()) return std::pair<QString, QString>(QStringLiteral("--"), QStringLiteral("--"));
    QString min, max;
    dock->getTriggerTimeString(min, max);
    return std::pair<QString, QString>(min, max);
  });

  auto* tools = findChild<QToolBar*>(QStringLiteral("mainToolBar"));
  autoCapAction_ =
      new QAction(QIcon(QStringLiteral(":/images/acstart.svg")), MapLoader::value("ids_videostarttimelapse"), this);
  autoCapAction_->setObjectName(QStringLiteral("autoCaptureAction"));
  autoCapAction_->setEnabled(false);
  if (tools) tools->addAction(autoCapAction_);
  connect(autoCapAction_, &QAction::triggered, this, &MainWindow::onAutoCap);
}

int MainWindow::getCaptureTime() const {
  if (capOem_) return ctrlPanel_->capturePanel()->getCapTime();
  return autoCapDlg_ ? autoCapDlg_->interval() : 0;
}

int MainWindow::getCaptureNum() const {
  if (capOem_) return ctrlPanel_->capturePanel()->getCapNum();
  return autoCapDlg_ ? autoCapDlg_->shots() : 0;
}

int MainWindow::getCaptureTotalTime() const { return capOem_ ? ctrlPanel_->capturePanel()->getCapTotalTime() : -1; }

int MainWindow::getCaptureCompTime() const { return capOem_ ? ctrlPanel_->capturePanel()->getLightCompTime() : -1; }

void MainWindow::setCapOem(const bool& running) {
  KjCamera* camera = ctrlPanel_->camera();
  // The dialog's own run keeps its mode.
  if (!capOem_ && camera && camera->isAutoCapturing()) return;
  capOem_ = running;
  if (autoCapAction_) autoCapAction_->setEnabled(!running && camera != nullptr);
}

void MainWindow::onTriggerCounterReset() {
  if (ctrlPanel_) ctrlPanel_->resetTriggerCounter();
}

void MainWindow::onOpenTriggerOptionDlg() {
  KjCamera* camera = ctrlPanel_->camera();
  triggerDlg_->setTriggerShowMode(showMode_);
  triggerDlg_->setParams(saveRules_);
  triggerDlg_->setIOSupp(camera && camera->currentParam()[ParamId::ModelFlags].flag != 0);
  triggerDlg_->setIOParam(ioParam_);
  if (triggerDlg_->exec() != QDialog::Accepted) return;
  showMode_ = triggerDlg_->showMode;
  saveRules_ = triggerDlg_->savePanel->getParams();
  ioParam_ = triggerDlg_->ioParam;
  ctrlPanel_->setIOControlParams(ioParam_);
}

void MainWindow::onMultiTrigger(const QImage& image) {
  if (image.isNull()) return;
  switch (showMode_) {
    case TRIGGER_SHOW_LIVE:
      if (auto* view = qobject_cast<KjVideoView*>(videoView())) view->present(image);
      return;
    case TRIGGER_SHOW_TAB:
      ctrlPanel_->openImageTab(image);
      return;
    case TRIGGER_SHOW_SAVE:
      break;
    default:
      return;
  }
  // The name by the dialog's rules, which become the image save rules.
  triggerDlg_->setParams(saveRules_);
  QString path = triggerDlg_->savePanel->getFileName();
  saveRules_ = triggerDlg_->savePanel->getParams();
  if (!path.isEmpty()) {
    const QFileInfo info(path);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    for (int n = 1; QFileInfo::exists(path); ++n)
      path = QStringLiteral("%1(%2).%3").arg(stem).arg(n).arg(info.suffix());
  }
  QString why;
  const QString written = path.isEmpty() ? QString() : WriteImageFile(image, path, saveRules_.fileType, &why);
  if (!written.isEmpty()) {
    onSaveDone(written);
    return;
  }
  // Said once a run: a sequence of failing frames stacks no box a frame.
  ++sequenceUnsaved_;
  AppLogWarning("onMultiTrigger",
                QStringLiteral("%1: %2").arg(path.isEmpty() ? QStringLiteral("no file name") : path, why));
  if (sequenceReported_) return;
  sequenceReported_ = true;
  if (path.isEmpty())
    handleWarning(WARN_MAKE_PATH);
  else
    handleError(ERR_CAPTURE);
}

void MainWindow::showAutoCapRunning(bool running) {
  autoCapAction_->setIcon(
      QIcon(running ? QStringLiteral(":/images/acstop.svg") : QStringLiteral(":/images/acstart.svg")));
  autoCapAction_->setToolTip(MapLoader::value(running ? "ids_videostoptimelapse" : "ids_videostarttimelapse"));
  autoCapAction_->setProperty("running", running);
}

void MainWindow::onAutoCap() {
  KjCamera* camera = ctrlPanel_->camera();
  if (!camera) {
    showAutoCapRunning(false);
    return;
  }
  // The capture panel's own run ends there, and its end needs nothing here.
  if (capOem_) {
    if (!camera->isAutoCapturing()) setCapOem(false);
    return;
  }
  if (camera->isAutoCapturing()) {
    showAutoCapRunning(false);
    ctrlPanel_->startTimedCapture(false);
    return;
  }
  // A run that ended by itself: only the action's look goes back.
  if (autoCapAction_->property("running").toBool() && sender() == ctrlPanel_) {
    showAutoCapRunning(false);
    return;
  }
  autoCapDlg_->savePanel->setParams(saveRules_);
  if (autoCapDlg_->exec() != QDialog::Accepted) return;
  showAutoCapRunning(true);
  saveRules_ = autoCapDlg_->savePanel->getParams();
  ctrlPanel_->startTimedCapture(true);
}
