/*
 * Shows one calibration in three fields and hands back the edited record. The constructor fills
 * the fields from its copy, onAccept checks name and resolution and closes the dialog only if they
 * pass, and getCalibration then reads the fields into the copy.
 */
#include "measure/calibration/calib_edit_dialog.h"

#include <cmath>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/map_loader.h"
#include "base/marks.h"
#include "base/message_box.h"
#include "base/text.h"
#include "measure/calibration/calibration_form.h"

namespace {
void Notice(QWidget* parent, const QString& text) {
  KjMessageBox box(parent, text, KjMessageBox::kOk, KjMessageBox::kOk);
  box.display();
}
}  // namespace

KjCalibEditDlg::KjCalibEditDlg(const Calibration& calibration, const QList<Calibration>& calibrations, QWidget* parent)
    : QDialog(parent),
      calibration_(calibration),
      magnificationBox_(new QComboBox(this)),
      resolutionEdit_(new QLineEdit(this)),
      unitBox_(new QComboBox(this)),
      okButton_(new QPushButton(MapLoader::value("ids_ok"), this)) {
  setWindowTitle(MapLoader::value("ids_edit"));
  setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);
  for (const Calibration& c : calibrations) names_.append(c.name);
  magnificationBox_->setEditable(true);
  magnificationBox_->addItems(CalibrationMagnifications());
  magnificationBox_->setCurrentIndex(-1);
  magnificationBox_->setEditText(calibration.name);
  resolutionEdit_->setText(QString::number(calibration.resolution, 'f', 2));
  unitBox_->setObjectName(QStringLiteral("unitBox"));
  unitBox_->addItems(CalibrationUnitTexts(false));
  // Units count from 1 and rows from 0: unit 3 selects row 2, and getCalibration adds the 1 again.
  // A unit outside the list selects nothing, which reads back as 0.
  unitBox_->setCurrentIndex(calibration.unit >= 1 && calibration.unit <= unitBox_->count() ? calibration.unit - 1 : -1);
  // lineEdit() is null until the box is editable, so this comes first; read-only then keeps the
  // user to the listed texts.
  unitBox_->setEditable(true);
  unitBox_->lineEdit()->setReadOnly(true);
  QGridLayout* grid = CalibrationFieldsLayout(this, magnificationBox_, resolutionEdit_, okButton_);
  grid->addWidget(new QLabel(MapLoader::value("ids_unit"), grid->parentWidget()), 2, 0);
  grid->addWidget(unitBox_, 2, 1);
  connect(okButton_, &QPushButton::clicked, this, &KjCalibEditDlg::onAccept);
  setFixedSize(sizeHint());
}

void KjCalibEditDlg::onAccept() {
  const QString name = magnificationBox_->currentText();
  bool ok = false;
  const double resolution = ParseTypedNumber(resolutionEdit_->text(), &ok);
  // For NaN the test "<= 0" is false, so finiteness is tested on its own.
  if (name.isEmpty() || !ok || !std::isfinite(resolution) || resolution <= 0) {
    Notice(this, MapLoader::value("ids_inputv"));
    return;
  }
  // names_ also holds the edited record's own name, so an unchanged name must be let through.
  if (name != calibration_.name && names_.contains(name)) {
    Notice(this, TextWithValues("ids_calibratedlgmagnificationexists", {name}));
    return;
  }
  accept();
}

// Overwrites calibration_, whose name onAccept compares with, so this belongs after acceptance.
Calibration KjCalibEditDlg::getCalibration() {
  bool ok = false;
  calibration_.name = magnificationBox_->currentText();
  calibration_.resolution = ParseTypedNumber(resolutionEdit_->text(), &ok);
  calibration_.unit = unitBox_->currentIndex() + 1;
  return calibration_;
}
