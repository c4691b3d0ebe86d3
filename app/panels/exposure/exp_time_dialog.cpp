/*
 * Asks for an exposure time in minute, second and millisecond fields and accepts it only within
 * the given limits. The constructor splits the current time over the fields and lets the maximum
 * decide which of them are shown; onAccepted adds them up again. Times come in and go out in
 * microseconds, or in milliseconds when msUnit is set, and are worked on in microseconds in
 * between. The limit texts are made once and serve both the range line and the out-of-range
 * message.
 */
#include "panels/exposure/exp_time_dialog.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "base/marks.h"
#include "base/message_box.h"
#include "base/text.h"

namespace {
constexpr int kFieldWidth = 100;
constexpr int kMaxMinutes = 59;
constexpr int kMaxSeconds = 59;
constexpr double kMaxMs = 1000.0;
constexpr double kMsStep = 0.01;
constexpr int kMsDecimals = 2;
constexpr int kFieldSpacing = 5;
constexpr int kGroupSpacing = 20;
constexpr double kUsPerMinute = 60000000.0;
constexpr double kUsPerSecond = 1000000.0;
constexpr double kUsPerMilli = 1000.0;

// Spin boxes that read full-width digits as their ASCII ones.
class WideSpinBox : public QSpinBox {
 public:
  // The input is rewritten in place, so both the base class check and the edit field get the
  // converted digits.
  QValidator::State validate(QString& input, int& pos) const override {
    input = singleByteCharSet(input);
    return QSpinBox::validate(input, pos);
  }
  // Converts for itself and does not rely on validate having rewritten the text before.
  int valueFromText(const QString& text) const override { return QSpinBox::valueFromText(singleByteCharSet(text)); }
};

// The same conversion for the milliseconds field, which takes decimals.
class WideDoubleSpinBox : public QDoubleSpinBox {
 public:
  QValidator::State validate(QString& input, int& pos) const override {
    input = singleByteCharSet(input);
    return QDoubleSpinBox::validate(input, pos);
  }
  double valueFromText(const QString& text) const override {
    return QDoubleSpinBox::valueFromText(singleByteCharSet(text));
  }
};

struct Split {
  unsigned m = 0, s = 0, ms = 0, us = 0;
};

// Counts a negative time as 0 and brings both units to microseconds in 64 bits, as long has only
// 32 on some platforms. 1500 with msUnit becomes 1,500,000 µs, that is 1 s and 500 ms.
Split SplitTime(long t, bool msUnit) {
  Split p;
  const long long v = t < 0 ? 0 : (long long)t;
  formatTime((unsigned long long)v * (msUnit ? 1000ull : 1ull), p.m, p.s, p.ms, p.us);
  return p;
}

// The attribute lets the compiler check the arguments against the format. It stands on a separate
// declaration because GCC does not accept it on a definition.
QString Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
QString Printed(const char* format, ...) {
  char text[64];
  va_list args;
  va_start(args, format);
  // The output is bounded by the buffer: a longer text would be cut to 63 characters.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return QString::fromLatin1(text);
}
}  // namespace

KjExpTimeEditDialog::KjExpTimeEditDialog(long c, long lo, long hi, bool ms, QWidget* parent)
    : QDialog(parent), cur(c), min(lo), max(hi), msUnit(ms) {
  setWindowTitle(MapLoader::value("ids_expti"));
  setWindowFlags((windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint) |
                 Qt::WindowStaysOnTopHint);
  // getExactTime reads msUnit, which the initialiser list has set by now. A negative limit is
  // shown as 0, while min itself keeps its value for the check in onAccepted.
  minText = getExactTime(unsigned(min < 0 ? 0 : min));
  maxText = getExactTime(unsigned(max < 0 ? 0 : max));
  auto* rangeLabel = new QLabel(MapLoader::value("ids_range") + QLatin1Char(':'));
  auto* rangeValue = new QLabel(QLatin1Char('[') + minText + QLatin1Char(',') + maxText + QLatin1Char(']'));
  rangeValue->setObjectName(QStringLiteral("rangeValue"));

  minutesBox = new WideSpinBox;
  minutesBox->setObjectName(QStringLiteral("minutesBox"));
  minutesBox->setRange(0, kMaxMinutes);
  secondsBox = new WideSpinBox;
  secondsBox->setObjectName(QStringLiteral("secondsBox"));
  secondsBox->setRange(0, kMaxSeconds);
  msBox = new WideDoubleSpinBox;
  msBox->setObjectName(QStringLiteral("msBox"));
  msBox->setRange(0, kMaxMs);
  msBox->setSingleStep(kMsStep);
  msBox->setDecimals(kMsDecimals);
  for (QAbstractSpinBox* box : {static_cast<QAbstractSpinBox*>(minutesBox), static_cast<QAbstractSpinBox*>(secondsBox),
                                static_cast<QAbstractSpinBox*>(msBox)})
    box->setFixedWidth(kFieldWidth);

  const Split now = SplitTime(cur, msUnit);
  // The largest part that is not 0 gets its text selected, so that typing replaces it at once.
  if (now.m != 0) {
    minutesBox->setValue(int(now.m));
    secondsBox->setValue(int(now.s));
    msBox->setValue(now.ms);
    minutesBox->selectAll();
  } else if (now.s != 0) {
    secondsBox->setValue(int(now.s));
    msBox->setValue(now.ms);
    secondsBox->selectAll();
  } else {
    // Below one second the microseconds go into the decimals: 5,250 µs is shown as 5.25.
    msBox->setValue(now.ms + now.us / 1000.0);
    msBox->selectAll();
  }

  // The layout depends on the maximum, not on the current time: a maximum of 30 s shows seconds
  // and milliseconds, one of 500 ms only the milliseconds.
  const Split top = SplitTime(max, msUnit);
  auto* grid = new QGridLayout;
  grid->setSpacing(kFieldSpacing);
  if (top.m != 0) {
    grid->addWidget(minutesBox, 0, 0);
    grid->addWidget(secondsBox, 0, 1);
    grid->addWidget(msBox, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("(min)")), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("(s)")), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("(ms)")), 1, 2);
  } else if (top.s != 0) {
    grid->addWidget(secondsBox, 0, 0);
    grid->addWidget(msBox, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("(s)")), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("(ms)")), 1, 1);
  } else {
    grid->addWidget(msBox, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("(ms)")), 0, 1);
  }
  // Fields not placed are not shown and count 0 (a current time above the
  // maximum cannot hide in them); the dialog owns them.
  for (QSpinBox* box : {minutesBox, secondsBox}) {
    // indexOf gives -1 for a box the grid does not hold. Such a box gets no parent from the
    // layout, so it is given one here.
    if (grid->indexOf(box) < 0) {
      box->setParent(this);
      // Must come after the fields are filled. With a current time of 65 s and a maximum of 30 s,
      // the 1 in the minutes box is cleared and the dialog shows 5 s; onAccepted reads the hidden
      // boxes too.
      box->setValue(0);
      box->hide();
    }
  }

  auto* rangeRow = new QHBoxLayout;
  rangeRow->addWidget(rangeLabel);
  rangeRow->addStretch();
  rangeRow->addWidget(rangeValue);
  auto* fieldRow = new QHBoxLayout;
  fieldRow->addStretch();
  fieldRow->addLayout(grid);
  auto* inner = new QVBoxLayout;
  inner->setSpacing(kGroupSpacing);
  inner->addLayout(rangeRow);
  inner->addLayout(fieldRow);
  auto* group = new QGroupBox;
  group->setLayout(inner);

  cancelButton = new QPushButton(MapLoader::value("ids_cancel"));
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  // Keeps the Enter key from choosing Cancel, so it goes to the OK button, which is auto-default
  // within a dialog.
  cancelButton->setAutoDefault(false);
  okButton = new QPushButton(MapLoader::value("ids_ok"));
  okButton->setObjectName(QStringLiteral("okButton"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cancelButton);
  buttons->addWidget(okButton);
  auto* all = new QVBoxLayout(this);
  all->addWidget(group);
  all->addLayout(buttons);
  // Goes through onAccepted and not straight to accept(), so a time outside the limits keeps the
  // dialog open.
  QObject::connect(okButton, &QPushButton::released, this, [this] { onAccepted(); });
  QObject::connect(cancelButton, &QPushButton::released, this, &QDialog::reject);
  // Done last, when the fields shown are settled, because the size hint depends on them.
  setFixedSize(sizeHint());
}

QString KjExpTimeEditDialog::getExactTime(unsigned int t) const {
  const Split p = SplitTime(long(t), msUnit);
  const double f = p.ms + p.us / 1000.0;
  const float whole = std::trunc(float(f));
  // Tells whether the decimals can be left out. 250 ms is whole, 250 ms and 400 µs leave a
  // remainder of 0.4 and are not. The test for at least 1 comes before fmod, which would give NaN
  // for a divisor of 0.
  const bool isWhole = (p.ms == 0 && p.us == 0) || (whole >= 1.0f && std::fmod(float(f), whole) == 0.0f);
  // With minutes the microseconds are left out: 65,250,400 µs reads "01m05s250ms", while 1,250,400
  // µs reads "01s250.40ms" through the next line.
  if (p.m != 0) return Printed("%.2dm%.2ds%.2dms", int(p.m), int(p.s), int(p.ms));
  if (p.s != 0) return isWhole ? Printed("%.2ds%.2dms", int(p.s), int(p.ms)) : Printed("%.2ds%.2fms", int(p.s), f);
  return isWhole ? Printed("%.2dms", int(p.ms)) : Printed("%.2fms", f);
}

void KjExpTimeEditDialog::onAccepted() {
  const double totalUs =
      minutesBox->value() * kUsPerMinute + secondsBox->value() * kUsPerSecond + msBox->value() * kUsPerMilli;
  const long long total = (long long)totalUs;
  // Back to the unit of the limits, so that the comparison below is like with like. In millisecond
  // mode an entry of 12.75 gives 12,750 µs and then 12.
  const long value = long(msUnit ? total / 1000 : total);
  // Set before the check, so cur is known to lie within the limits only when the dialog ends
  // accepted.
  cur = value;
  // Both limits are themselves allowed.
  if (value >= min && value <= max) {
    accept();
    return;
  }
  // The translated text's marks are filled, never used as a format.
  KjMessageBox box(this, TextWithValues("ids_exptimeoutofrange", {minText, maxText}), KjMessageBox::kOk,
                   KjMessageBox::kOk);
  // The dialog stays open behind the message with the entry still in its fields, so the user can
  // correct it.
  box.display();
}
