// KjExpTimeEditDialog: the exposure time typed in minutes, seconds and
// milliseconds (only the fields the maximum needs are shown). OK accepts a
// time inside [min, max]; any other time is refused with the range in a
// message and the dialog stays open. `cur` holds the typed time after every
// OK, accepted or not; after exec() returned Accepted it is the time to use.
// With msUnit the three values are milliseconds, else microseconds. Typed
// full-width digits count as their ASCII digits.
#pragma once

#include <QDialog>
#include <QString>

class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

class KjExpTimeEditDialog : public QDialog {
 public:
  KjExpTimeEditDialog(long cur, long min, long max, bool msUnit, QWidget* parent);

  // A time as text: "05s00ms", "0.25ms", "01ms", "01m01s000ms".
  QString getExactTime(unsigned int t) const;
  void onAccepted();

  QString minText;
  QString maxText;
  long cur;
  long min;
  long max;
  bool msUnit;
  QSpinBox* minutesBox = nullptr;
  QSpinBox* secondsBox = nullptr;
  QDoubleSpinBox* msBox = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;
};
