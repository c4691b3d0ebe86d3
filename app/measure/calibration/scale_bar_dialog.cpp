/*
 * Asks for a scale bar length and, on a calibrated view, its unit. onAccept checks the input
 * through getLength, the same method the caller reads afterwards, so both see the same value.
 */
#include "measure/calibration/scale_bar_dialog.h"

#include <limits>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "base/message_box.h"
#include "base/text.h"
#include "measure/calibration/calibration.h"

KjScaleBarDlg::KjScaleBarDlg(bool calibrated, int unitIndex, QWidget* parent)
    : QDialog(parent),
      calibrated_(calibrated),
      lengthEdit_(new QLineEdit(this)),
      okButton_(new QPushButton(MapLoader::value("ids_ok"), this)),
      cancelButton_(new QPushButton(MapLoader::value("ids_cancel"), this)) {
  setWindowTitle(MapLoader::value("ids_scalebar"));
  setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);
  lengthEdit_->setObjectName(QStringLiteral("lengthEdit"));
  auto* row = new QHBoxLayout;
  row->addWidget(lengthEdit_);
  // The unit box exists only on a calibrated view; otherwise unitBox() returns null and a fixed
  // pixel label takes its place.
  if (calibrated_) {
    unitBox_ = new QComboBox(this);
    unitBox_->setObjectName(QStringLiteral("unitBox"));
    // Entry i is eUnit i: pixels first.
    unitBox_->addItem(MapLoader::value("IDD_CALIBRATE.pi"));
    unitBox_->addItems(CalibrationUnitTexts(false));
    unitBox_->setEditable(true);
    unitBox_->lineEdit()->setReadOnly(true);
    // An index outside the list falls back to entry 0, pixels.
    unitBox_->setCurrentIndex(unitIndex >= 0 && unitIndex < unitBox_->count() ? unitIndex : 0);
    row->addWidget(unitBox_);
  } else {
    row->addWidget(new QLabel(MapLoader::value("IDD_CALIBRATE.pi"), this));
  }
  okButton_->setObjectName(QStringLiteral("okButton"));
  cancelButton_->setObjectName(QStringLiteral("cancelButton"));
  cancelButton_->setAutoDefault(false);
  okButton_->setAutoDefault(true);
  // Both act on the press, not on the release.
  connect(cancelButton_, &QPushButton::pressed, this, &QDialog::reject);
  // Enter works too, because the click that a dialog triggers on its default button also emits
  // pressed.
  connect(okButton_, &QPushButton::pressed, this, &KjScaleBarDlg::onAccept);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cancelButton_);
  buttons->addWidget(okButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addLayout(buttons);
  lengthEdit_->setFocus();
  setFixedSize(sizeHint());
}

float KjScaleBarDlg::getLength() const {
  bool ok = false;
  const double length = ParseTypedNumber(lengthEdit_->text(), &ok);
  // Unreadable text becomes 0, which onAccept refuses.
  return ok ? float(length) : 0.0f;
}

// The box index can be returned as it is, because pixels take entry 0 and push the other units to
// 1 to 6.
int KjScaleBarDlg::getUnit() const { return calibrated_ && unitBox_ ? unitBox_->currentIndex() : 0; }

void KjScaleBarDlg::onAccept() {
  // For float, min() is the smallest positive normal value, about 1.18e-38, not the most negative
  // one. The test thus demands a length above 0: 0.001 passes, while 0, -5 and 1e-50, which
  // becomes 0 as a float, bring up the message.
  if (getLength() > std::numeric_limits<float>::min()) {
    accept();
    return;
  }
  KjMessageBox box(this, MapLoader::value("ids_inputv"), KjMessageBox::kOk, KjMessageBox::kOk);
  box.display();
}
