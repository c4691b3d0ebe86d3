/*
 * Works out an image resolution from a line measured in pixels and the real length typed for it. A
 * typed length or a change of unit runs computeResolution and then updateOk, which sets whether OK
 * can be pressed. A new line length empties the typed one, so the user has to enter it again. The
 * name is followed separately in magnification_. Accepting and rejecting both end in onFinished,
 * which reports the outcome.
 */
#include "measure/calibration/calibration_dialog.h"

#include <array>
#include <cmath>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "base/marks.h"
#include "base/message_box.h"
#include "base/text.h"

namespace {
// Metres per unit of the unit box's entries (nm, µm, mm, cm, m, inch): the
// resolution is pixels / (length × metres per unit).
constexpr std::array<double, 6> kPixelsPerMetreFactor = {1.0e9, 1.0e6, 1.0e3, 1.0e2, 1.0, 1.0 / 0.0254};

QString TwoDecimals(double v) { return QString::number(v, 'f', 2); }
}  // namespace

KjCalibrationDlg::KjCalibrationDlg(const QList<Calibration>& calibrations, bool withApply, QWidget* parent)
    : QDialog(parent),
      magnifyBox_(new QComboBox(this)),
      unitBox_(new QComboBox(this)),
      actualEdit_(new QLineEdit(this)),
      pixelEdit_(new QLineEdit(this)),
      resolutionEdit_(new QLineEdit(this)),
      okButton_(new QPushButton(MapLoader::value("ids_ok"), this)),
      cancelButton_(new QPushButton(MapLoader::value("ids_cancel"), this)) {
  setWindowTitle(MapLoader::value("ids_calibrate"));
  setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowMaximizeButtonHint &
                 ~Qt::WindowContextHelpButtonHint);
  // The dialog deletes itself once closed, so it has to be created with new and its pointer must
  // not be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  // The names are copied once here; onOk checks against this list, not against calibrations added
  // later.
  for (const Calibration& c : calibrations) existingNames_.append(c.name);

  magnifyBox_->setObjectName(QStringLiteral("magnifyBox"));
  magnifyBox_->setEditable(true);
  magnifyBox_->addItems(CalibrationMagnifications());
  // Filling an empty combo box selects its first entry. Index -1 clears the text again, so no
  // magnification is preset, and the slot is connected only afterwards so that none of this
  // reaches it.
  magnifyBox_->setCurrentIndex(-1);
  magnification_ = magnifyBox_->currentText();
  connect(magnifyBox_, &QComboBox::editTextChanged, this, &KjCalibrationDlg::onMagnificationEditChanged);

  unitBox_->setObjectName(QStringLiteral("unitBox"));
  unitBox_->addItems(CalibrationUnitTexts(true));
  unitBox_->setCurrentIndex(0);
  // A combo box has a line edit only while it is editable, so this must come before lineEdit() is
  // used. Read-only then keeps the user to the listed units.
  unitBox_->setEditable(true);
  unitBox_->lineEdit()->setReadOnly(true);
  connect(unitBox_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &KjCalibrationDlg::onCurUnitIndexChanged);

  actualEdit_->setObjectName(QStringLiteral("actualEdit"));
  pixelEdit_->setObjectName(QStringLiteral("pixelEdit"));
  resolutionEdit_->setObjectName(QStringLiteral("resolutionEdit"));
  connect(actualEdit_, &QLineEdit::textChanged, this, &KjCalibrationDlg::onActualLengthEditTextChanged);
  // Both fields are outputs written by the code; computeResolution reads the pixel length back
  // from its field.
  pixelEdit_->setEnabled(false);
  resolutionEdit_->setEnabled(false);

  okButton_->setObjectName(QStringLiteral("okButton"));
  cancelButton_->setObjectName(QStringLiteral("cancelButton"));
  okButton_->setAutoDefault(true);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  connect(okButton_, &QPushButton::clicked, this, &KjCalibrationDlg::onOk);
  // Without Apply, applyButton_ stays null, and so does what applyButton() returns.
  if (withApply) {
    applyButton_ = new QPushButton(MapLoader::value("ids_apply"), this);
    applyButton_->setObjectName(QStringLiteral("applyButton"));
    connect(applyButton_, &QPushButton::clicked, this, &KjCalibrationDlg::onApply);
  }

  auto* grid = new QGridLayout;
  grid->setContentsMargins(1, 1, 1, 1);
  grid->addWidget(new QLabel(MapLoader::value("ids_beilv"), this), 0, 0);
  grid->addWidget(magnifyBox_, 0, 1);
  grid->addWidget(new QLabel(MapLoader::value("IDD_CALIBRATE.ac"), this), 1, 0);
  grid->addWidget(actualEdit_, 1, 1);
  grid->addWidget(unitBox_, 1, 2);
  grid->addWidget(new QLabel(MapLoader::value("IDD_CALIBRATE.pi"), this), 2, 0);
  grid->addWidget(pixelEdit_, 2, 1);
  grid->addWidget(new QLabel(MapLoader::value("ids_res"), this), 3, 0);
  grid->addWidget(resolutionEdit_, 3, 1);
  grid->addWidget(new QLabel(MapLoader::value("IDD_CALIBRATE.pm"), this), 3, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancelButton_);
  buttons->addWidget(okButton_);
  if (applyButton_) buttons->addWidget(applyButton_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  // The size is fixed only after the layout is complete, so that the hint includes the Apply
  // button when there is one.
  setFixedSize(sizeHint());
  magnifyBox_->setFocus();
  connect(this, &QDialog::finished, this, &KjCalibrationDlg::onFinished);
}

void KjCalibrationDlg::onLengthChanged(double length) {
  // A repeated report of the same length must not wipe what the user has typed, so differences up
  // to 1e-6 pixel are ignored.
  if (std::abs(length - pixelLength_) <= 1e-6) return;
  pixelLength_ = length;
  pixelEdit_->setText(TwoDecimals(length));
  // The actual length typed for the old line no longer holds: the field is
  // emptied too, so that what is shown is what counts.
  onActualLengthEditTextChanged(QString());
  // The slot has already run with the empty text, and the blocker keeps clear() from running it a
  // second time. Relying on clear() alone would not do: it sends no signal when the field is
  // already empty, and OK would not be updated.
  const QSignalBlocker quiet(actualEdit_);
  actualEdit_->clear();
}

// Emptying the field clears the shown resolution but leaves the number in resolution_ as it was.
// That is why updateOk looks at the texts as well as at the number.
void KjCalibrationDlg::onActualLengthEditTextChanged(const QString& text) {
  actualText_ = text;
  if (text.isEmpty()) {
    resolutionEdit_->clear();
  } else {
    computeResolution();
  }
  updateOk(magnifyBox_->currentText());
}

// Divides pixels by typed length and scales to metres: 200 pixels for 0.5 mm (entry 2, factor
// 1000) give 200 / 0.5 × 1000 = 400000 pixels per metre. Text that is not a number counts as 0, so
// the division can yield infinity or NaN; the field then shows "inf" or "nan" and updateOk
// disables OK.
void KjCalibrationDlg::computeResolution() {
  bool ok = false;
  const double x = ParseTypedNumber(actualText_, &ok);
  const double length = ok ? x : 0;
  const double p = ParseTypedNumber(pixelEdit_->text(), &ok);
  const int entry = unitBox_->currentIndex();
  // The table follows the order of the unit box entries, so the two must change together. With no
  // entry selected the length counts as metres.
  const double factor = entry >= 0 && entry < int(kPixelsPerMetreFactor.size()) ? kPixelsPerMetreFactor[entry] : 1.0;
  resolution_ = (ok ? p : 0) / length * factor;
  resolutionEdit_->setText(std::isfinite(resolution_) ? TwoDecimals(resolution_)
                                                      : QString::number(resolution_).toLower());
}

// The name comes as an argument so that onMagnificationEditChanged can pass the text it was just
// given.
void KjCalibrationDlg::updateOk(const QString& magnification) {
  // Only a resolution that is a finite number above 0 can be stored: a
  // line of no length, an actual length of 0 or a negative one cannot.
  const bool usable =
      !actualText_.isEmpty() && !resolutionEdit_->text().isEmpty() && std::isfinite(resolution_) && resolution_ > 0;
  okButton_->setEnabled(usable && !magnification.isEmpty());
}

void KjCalibrationDlg::onCurUnitIndexChanged(int) {
  // Without an actual length there is nothing to convert, and the resolution field stays empty.
  if (actualText_.isEmpty()) return;
  computeResolution();
  updateOk(magnifyBox_->currentText());
}

void KjCalibrationDlg::onMagnificationEditChanged(const QString& text) {
  updateOk(text);
  // onOk and onFinished use this copy, not the box itself.
  magnification_ = magnifyBox_->currentText();
}

void KjCalibrationDlg::onOk(bool) {
  // The comparison is exact and case-sensitive: with "10X" in the list, "10x" is still accepted. A
  // refused name leaves the dialog open for another try.
  if (existingNames_.contains(magnification_)) {
    KjMessageBox box(this, TextWithValues("ids_calibratedlgmagnificationexists", {magnification_}), KjMessageBox::kOk,
                     KjMessageBox::kOk);
    box.display();
    return;
  }
  accept();
}

void KjCalibrationDlg::onFinished(int result) {
  if (result == QDialog::Accepted) {
    // The box starts at nm with index 0 while eUnit starts at 1, hence the + 1: mm is entry 2 and
    // is reported as 3.
    emit calibrationComplete({magnification_, resolution_, unitBox_->currentIndex() + 1});
  } else {
    emit calibrationComplete({QString(), 1.0, 0});
  }
}

// Sends the full number, not the two-decimal text, and leaves the dialog open.
void KjCalibrationDlg::onApply() { emit calibrationApply(resolution_); }
