// KjSettingsDialog: the application's settings, run modally by the main
// window: the shape-defaults page and the calibration page as tabs, OK and
// Cancel. GUI thread only.
#pragma once

#include <QDialog>

#include "measure/calibration/calib_manager_panel.h"
#include "shell/settings/shape_set_panel.h"

class QTabWidget;

class KjSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit KjSettingsDialog(QWidget* parent);
  KjShapeSetPanel* shapePage() const { return shapePage_; }
  KjCalibManagerPanel* calibrationPage() const { return calibrationPage_; }
  QTabWidget* pages() const { return pages_; }

 private:
  QTabWidget* pages_;
  KjShapeSetPanel* shapePage_;
  KjCalibManagerPanel* calibrationPage_;
};
