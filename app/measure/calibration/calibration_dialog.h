// KjCalibrationDlg: the calibration of a magnification by a line of known
// length. The measurement manager reports the calibration line's length in
// pixels (onLengthChanged); the user names the magnification and types the
// line's actual length in a unit; the dialog shows the resolution in pixels
// per metre and, on OK, hands the new calibration over. Not modal, on top,
// deleted when closed. GUI thread only.
#pragma once

#include <QDialog>
#include <QStringList>

#include "measure/calibration/calibration.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class KjCalibrationDlg : public QDialog {
  Q_OBJECT

 public:
  // `calibrations`: the existing ones (their names are refused); `withApply`
  // adds Apply (an image view is current).
  KjCalibrationDlg(const QList<Calibration>& calibrations, bool withApply, QWidget* parent);

  double resolution() const { return resolution_; }
  QComboBox* magnifyBox() const { return magnifyBox_; }
  QComboBox* unitBox() const { return unitBox_; }
  QLineEdit* actualEdit() const { return actualEdit_; }
  QLineEdit* pixelEdit() const { return pixelEdit_; }
  QLineEdit* resolutionEdit() const { return resolutionEdit_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QPushButton* applyButton() const { return applyButton_; }

 signals:
  // Once, when the dialog finishes: the new calibration when accepted, else
  // {empty name, 1.0, 0}.
  void calibrationComplete(Calibration calibration);
  // Apply: the current resolution (0 before one was computed).
  void calibrationApply(const double& resolution);

 public slots:
  void onLengthChanged(double length);

 private slots:
  void onOk(bool);
  void onFinished(int result);
  void onApply();
  void onActualLengthEditTextChanged(const QString& text);
  void onCurUnitIndexChanged(int index);
  void onMagnificationEditChanged(const QString& text);

 private:
  void computeResolution();
  void updateOk(const QString& magnification);

  QComboBox* magnifyBox_;
  QComboBox* unitBox_;
  QLineEdit* actualEdit_;
  QLineEdit* pixelEdit_;
  QLineEdit* resolutionEdit_;
  QString magnification_;
  QString actualText_;
  double resolution_ = 0;
  double pixelLength_ = 0;
  QStringList existingNames_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
  QPushButton* applyButton_ = nullptr;
};
