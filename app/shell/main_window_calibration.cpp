// MainWindow's calibrations, scale bar and measurement settings: the
// calibration list and the chosen magnification and unit, the calibration
// dialog's run, the scale-bar dialog, the resolution of an image view (the
// status bar's resolution item) and the settings dialog's two pages.
#include <cmath>
#include <memory>

#include <QEvent>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>

#include "base/map_loader.h"
#include "base/message_box.h"
#include "base/settings.h"
#include "camera/camera.h"
#include "measure/calibration/calibration_dialog.h"
#include "measure/calibration/read_calib_dialog.h"
#include "measure/calibration/scale_bar_dialog.h"
#include "measure/measure_manager.h"
#include "panels/dock/ctrl_panel.h"
#include "shell/main_window.h"
#include "shell/settings/settings_dialog.h"
#include "views/view.h"

namespace {
constexpr int kAutoEdgeMinRadius = 1;
constexpr int kAutoEdgeMaxRadius = 50;

// Asks to go on (OK) or not; the calibration ends on Cancel.
bool GoOnAfter(QWidget* parent, const char* key) {
  KjMessageBox box(parent, MapLoader::value(key), KjMessageBox::kOk | KjMessageBox::kCancel, KjMessageBox::kOk);
  return box.display() == KjMessageBox::kOk;
}
}  // namespace

void MainWindow::loadCalibrationSettings() {
  calibrations_ = LoadCalibrations();
  magnifyIndex_ = int(cfgRead(nullptr, "CalibrationIndex", 1, 0, calibrations_.size()));
  if (magnifyIndex_ > calibrations_.size()) magnifyIndex_ = 0;
  unitIndex_ = magnifyIndex_ > 0 ? calibrations_[magnifyIndex_ - 1].unit : 0;
  autoEdge_.enable = cfgRead(nullptr, "Autoedge_enable", 0, 0, 1) != 0;
  autoEdge_.prediction = cfgRead(nullptr, "Autoedge_prediction", 0, 0, 1) != 0;
  autoEdge_.radius = int(cfgRead(nullptr, "Autoedge_radius", 30, kAutoEdgeMinRadius, kAutoEdgeMaxRadius));
}

void MainWindow::saveCalibrationSettings() const {
  // The auto-edge options are read only.
  SaveCalibrations(calibrations_);
  cfgWrite(nullptr, "CalibrationIndex", magnifyIndex_);
}

Calibration MainWindow::getCurCalibration() const {
  if (magnifyIndex_ <= 0 || magnifyIndex_ > calibrations_.size()) return {QString(), 0, 0};
  return calibrations_[magnifyIndex_ - 1];
}

void MainWindow::addCalibration(const Calibration& calibration) {
  calibrations_.append(calibration);
  emit calibrationsChanged(calibrations_);
  magnifyIndex_ = int(calibrations_.size());
  emit magnifyIndexChosen(magnifyIndex_);
  unitIndex_ = calibration.unit;
  emit unitIndexChosen(unitIndex_);
}

void MainWindow::onCalibrationClicked() {
  KjView* view = currentView();
  if (!view || calibrationDlg_) return;
  if (view->type() == VIEW_VIDEO && ctrlPanel_ && ctrlPanel_->camera()) {
    // A calibration holds for the full frame only.
    QSize largest;
    for (const QSize& size : ctrlPanel_->camera()->resolutionList())
      if (size.width() * size.height() > largest.width() * largest.height()) largest = size;
    if (largest.isValid() && view->image().size() != largest && !GoOnAfter(this, "ids_videocalibratemax1")) return;
  }
  if (std::abs(view->getScale() - 1.0) > 1e-9 && !GoOnAfter(this, "ids_videozoomfloat")) return;
  KjMeasureManager* manager = view->getMManager();
  manager->enableCalibration(true);
  emit measureToolsEnabled(false);
  manager->setMeasureMode(MM_SELECT);
  auto* dialog = new KjCalibrationDlg(calibrations_, view->type() == VIEW_IMAGE, this);
  calibrationDlg_ = dialog;
  connect(manager, &KjMeasureManager::calibrationLengthChanged, dialog, &KjCalibrationDlg::onLengthChanged);
  connect(dialog, &KjCalibrationDlg::calibrationComplete, this, &MainWindow::onCalibrationComplete);
  connect(dialog, &KjCalibrationDlg::calibrationApply, this, &MainWindow::onCalibrationApply);
  // Top edge at the view's vertical centre, centred on it across.
  const QPoint centre = view->mapToGlobal(QPoint(view->width() / 2, view->height() / 2));
  dialog->move(centre.x() - dialog->width() / 2, centre.y());
  dialog->show();
  manager->reportCalibration();
}

void MainWindow::onCalibrationComplete(const Calibration& calibration) {
  calibrationDlg_ = nullptr;  // it deletes itself
  KjView* view = currentView();
  if (!view) return;
  view->getMManager()->enableCalibration(false);
  emit measureToolsEnabled(true);
  if (calibration.name.isEmpty()) return;
  addCalibration(calibration);
  view->getMManager()->updateAll();
  updateStatusBar();
}

void MainWindow::onCalibrationApply(const double& resolution) {
  KjView* view = currentView();
  if (!view || view->type() != VIEW_IMAGE) return;
  view->setResolution(resolution);
  view->getMManager()->updateAll();
  updateStatusBar();
}

void MainWindow::onMagnifyIndexChanged(int index) {
  magnifyIndex_ = index >= 0 && index <= calibrations_.size() ? index : 0;
  if (magnifyIndex_ > 0) {
    unitIndex_ = calibrations_[magnifyIndex_ - 1].unit;
    emit unitIndexChosen(unitIndex_);
  }
  if (KjView* view = currentView()) view->getMManager()->updateAll();
  updateStatusBar();
}

void MainWindow::onUnitIndexChanged(int index) {
  unitIndex_ = index >= UNIT_PX && index <= UNIT_INCH ? index : 0;
  if (KjView* view = currentView()) view->getMManager()->updateAll();
}

void MainWindow::onScaleBarClicked() {
  KjView* view = currentView();
  if (!view) return;
  KjMeasureManager* manager = view->getMManager();
  manager->setMeasureMode(MM_SELECT);
  KjScaleBarDlg dialog(getResolution() != 0, getCurCalibration().unit, this);
  if (dialog.exec() != QDialog::Accepted || !(dialog.getLength() > 0)) return;
  manager->setScaleBar(dialog.getLength(), eUnit(dialog.getUnit()));
}

void MainWindow::buildResolutionItem() {
  resolutionItem_ = new QLabel(statusBar());
  resolutionItem_->setObjectName(QStringLiteral("statusResolution"));
  resolutionItem_->setTextFormat(Qt::PlainText);
  resolutionItem_->setContentsMargins(6, 0, 6, 0);
  resolutionItem_->installEventFilter(this);
  statusBar()->addPermanentWidget(resolutionItem_);
  refreshResolutionItem();
}

void MainWindow::refreshResolutionItem() {
  if (!resolutionItem_) return;
  const double resolution = getResolution();
  resolutionItem_->setText(resolution > 0 ? MapLoader::value("ids_res") + QStringLiteral(": ") +
                                                QString::number(resolution, 'f', 2) + QLatin1Char(' ') +
                                                MapLoader::value("IDD_CALIBRATE.pm")
                                          : QString());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == resolutionItem_ && event->type() == QEvent::MouseButtonDblClick) {
    onResLabelDoubleClicked();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::onResLabelDoubleClicked() {
  KjView* view = currentView();
  if (!view || view->type() != VIEW_IMAGE) return;
  KjReadCalibDlg dialog(calibrations_, view->resolution(), this);
  if (dialog.exec() == QDialog::Accepted) {
    view->setResolution(dialog.chosenResolution());
    view->getMManager()->updateAll();
  }
  updateStatusBar();
}

void MainWindow::onSetting() {
  KjSettingsDialog dialog(this);
  dialog.shapePage()->setProps(defaultProperties_);
  dialog.shapePage()->setAutoEdgeParam(autoEdge_);
  dialog.calibrationPage()->setCalibrations(calibrations_);
  if (dialog.exec() != QDialog::Accepted) return;
  defaultProperties_ = dialog.shapePage()->props();
  autoEdge_ = dialog.shapePage()->getAutoEdgeParam();
  calibrations_ = dialog.calibrationPage()->calibrations();
  emit calibrationsChanged(calibrations_);
  if (magnifyIndex_ > calibrations_.size()) magnifyIndex_ = int(calibrations_.size());
  emit magnifyIndexChosen(magnifyIndex_);
  if (KjView* view = currentView()) view->getMManager()->updateAll();
  updateStatusBar();
}
