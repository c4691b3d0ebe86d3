// KjReadCalibDlg: the resolution of an image view, from one of the
// calibrations or typed by the user (entry 0, custom). Run modally by the
// main window. GUI thread only.
#pragma once

#include <QDialog>
#include <QList>

#include "measure/calibration/calibration.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class KjReadCalibDlg : public QDialog {
  Q_OBJECT

 public:
  KjReadCalibDlg(const QList<Calibration>& calibrations, double resolution, QWidget* parent);

  // After acceptance: the resolution of the current choice.
  double chosenResolution() const;
  QComboBox* magnificationBox() const { return magnificationBox_; }
  QLineEdit* resolutionEdit() const { return resolutionEdit_; }
  QPushButton* okButton() const { return okButton_; }

 private slots:
  void onMagnificationIndexChanged(int index);
  void onAccept();

 private:
  QList<double> resolutions_;
  QComboBox* magnificationBox_;
  QLineEdit* resolutionEdit_;
  QPushButton* okButton_;
};
