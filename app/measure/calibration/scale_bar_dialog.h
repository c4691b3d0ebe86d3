// KjScaleBarDlg: the length, and on a calibrated view the unit, of a new
// scale bar; run modally and read after acceptance. GUI thread only.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class KjScaleBarDlg : public QDialog {
  Q_OBJECT

 public:
  // `unitIndex`: the eUnit entry shown first when calibrated.
  KjScaleBarDlg(bool calibrated, int unitIndex, QWidget* parent);

  // The typed length (full-width forms allowed); 0 when not a number.
  float getLength() const;
  // The chosen eUnit when calibrated, else 0 (pixels).
  int getUnit() const;

  QLineEdit* lengthEdit() const { return lengthEdit_; }
  QComboBox* unitBox() const { return unitBox_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

 private slots:
  void onAccept();

 private:
  bool calibrated_;
  QLineEdit* lengthEdit_;
  QComboBox* unitBox_ = nullptr;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
};
