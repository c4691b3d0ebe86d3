// KjTimerDialog: a countdown the dock shows when the camera asks for a
// wait: the seconds left, one less each second; it closes itself
// (accepted) when the count reaches 0.
#pragma once

#include <QDialog>

class QLabel;
class QTimer;

class KjTimerDialog : public QDialog {
  Q_OBJECT

 public:
  explicit KjTimerDialog(QWidget* parent = nullptr);

  // Shows `seconds` and starts the one-second ticks.
  void startTimer(const int& seconds);
  void onTimeout();

  int remainingSeconds() const { return remaining; }
  QLabel* label() const { return valueLabel; }
  QTimer* ticks() const { return tickTimer; }

 private:
  QLabel* valueLabel = nullptr;
  int remaining = 0;
  QTimer* tickTimer = nullptr;
};
