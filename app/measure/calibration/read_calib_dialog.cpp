/*
 * Lets the user take a resolution from a list or type one. The entries of resolutions_ match those
 * of the box by index, with the custom value at 0, and chosenResolution reads the list, not the
 * text field. Typed text therefore counts only once onAccept has stored it.
 */
#include "measure/calibration/read_calib_dialog.h"

#include <cmath>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "base/map_loader.h"
#include "base/message_box.h"
#include "base/text.h"
#include "measure/calibration/calibration_form.h"

KjReadCalibDlg::KjReadCalibDlg(const QList<Calibration>& calibrations, double resolution, QWidget* parent)
    : QDialog(parent),
      magnificationBox_(new QComboBox(this)),
      resolutionEdit_(new QLineEdit(this)),
      okButton_(new QPushButton(MapLoader::value("ids_ok"), this)) {
  setWindowTitle(MapLoader::value("ids_res"));
  setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);
  resolutions_.append(resolution);
  magnificationBox_->addItem(MapLoader::value("ids_customize"));
  for (const Calibration& c : calibrations) {
    magnificationBox_->addItem(c.name);
    resolutions_.append(c.resolution);
  }
  magnificationBox_->setCurrentIndex(0);
  // Connected after the box is filled, so that adding and selecting entries does not call the
  // slot.
  connect(magnificationBox_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &KjReadCalibDlg::onMagnificationIndexChanged);
  resolutionEdit_->setText(QString::number(resolution, 'f', 2));
  CalibrationFieldsLayout(this, magnificationBox_, resolutionEdit_, okButton_);
  connect(okButton_, &QPushButton::clicked, this, &KjReadCalibDlg::onAccept);
  setFixedSize(sizeHint());
}

void KjReadCalibDlg::onMagnificationIndexChanged(int index) {
  if (index < 0 || index >= resolutions_.size()) return;
  // The custom value takes over the last calibration picked: after choosing one with 400, going
  // back to custom shows 400.00 as the start for editing.
  if (index > 0) resolutions_[0] = resolutions_[index];
  resolutionEdit_->setText(QString::number(resolutions_[index], 'f', 2));
  resolutionEdit_->setEnabled(index == 0);
}

void KjReadCalibDlg::onAccept() {
  // The field is enabled only for the custom entry. For a calibration the stored number is kept,
  // since the text is rounded: 1234.567 shows as 1234.57.
  if (resolutionEdit_->isEnabled()) {
    bool ok = false;
    const double typed = ParseTypedNumber(resolutionEdit_->text(), &ok);
    // Letters, a negative value and one that is not finite are refused.
    resolutions_[0] = ok && std::isfinite(typed) ? typed : -1;
  }
  if (chosenResolution() < 0) {
    KjMessageBox box(this, MapLoader::value("ids_inputv"), KjMessageBox::kOk, KjMessageBox::kOk);
    box.display();
    return;
  }
  accept();
}

double KjReadCalibDlg::chosenResolution() const {
  const int index = magnificationBox_->currentIndex();
  return index >= 0 && index < resolutions_.size() ? resolutions_[index] : 0;
}
