// KjCalibEditDlg: edits one calibration of the list (name, resolution,
// unit); a name of another calibration is refused. GUI thread only.
#pragma once

#include <QDialog>
#include <QStringList>

#include "measure/calibration/calibration.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class KjCalibEditDlg : public QDialog {
  Q_OBJECT

 public:
  // `calibrations`: the whole list, the edited one included.
  KjCalibEditDlg(const Calibration& calibration, const QList<Calibration>& calibrations, QWidget* parent);

  // After acceptance: the edited record (unit 0 when none is selected).
  Calibration getCalibration();
  QComboBox* magnificationBox() const { return magnificationBox_; }
  QLineEdit* resolutionEdit() const { return resolutionEdit_; }
  QComboBox* unitBox() const { return unitBox_; }
  QPushButton* okButton() const { return okButton_; }

 private slots:
  void onAccept();

 private:
  Calibration calibration_;
  QStringList names_;
  QComboBox* magnificationBox_;
  QLineEdit* resolutionEdit_;
  QComboBox* unitBox_;
  QPushButton* okButton_;
};
