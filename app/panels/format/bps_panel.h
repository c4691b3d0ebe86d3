// KjBpsPanel: the camera's bandwidth on a slider with a defaults button.
// Values are shown as integers, or divided by 1000 with one decimal when
// the range reaches 2000 (the divisor the last range left).
#pragma once

#include "panels/framework/panel.h"

class QLabel;
class QPushButton;
class QSlider;

class KjBpsPanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjBpsPanel(QWidget* dock = nullptr);

  // min = max = 0: the slider only moves to value; otherwise the range and
  // its labels (and the divisor) first.
  void setBpsPosition(int value, int min, int max);

  QSlider* slider() const { return bpsSlider; }
  QLabel* maxLabel() const { return maximum; }
  QLabel* minLabel() const { return minimum; }
  QLabel* valueLabel() const { return current; }
  QPushButton* defaultsButton() const { return dftButton; }
  int divisor() const { return divisor_; }

 signals:
  void sliderPressed();
  void sliderReleased();
  void valueBpsChanged(int value);
  void clickedBpsDft();

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private:
  QString shown(int value) const;

  QSlider* bpsSlider = nullptr;
  QLabel* maximum = nullptr;
  QLabel* minimum = nullptr;
  QLabel* current = nullptr;
  QPushButton* dftButton = nullptr;
  QWidget* hostWidget;
  int divisor_ = 1;
};
