// KjBlackLevelPanel: the sensor's black level on one slider (0 to 31 in
// 8-bit units; the dock widens it with the bit depth). The slider's change
// is sliderValChanged; the value label shows only what the dock passes to
// setBlackLevelVal.
#pragma once

#include "panels/framework/panel.h"

class QLabel;
class QSlider;

class KjBlackLevelPanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjBlackLevelPanel(QWidget* dock = nullptr);

  void setBlackLevelVal(int value);
  // The slider's range and its maximum label.
  void setRange(int max);

  QSlider* slider() const { return levelSlider; }
  QLabel* valueLabel() const { return value; }
  QLabel* maxLabel() const { return maximum; }

 signals:
  void sliderValChanged(int value);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private:
  QWidget* hostWidget;
  QSlider* levelSlider = nullptr;
  QLabel* value = nullptr;
  QLabel* maximum = nullptr;
};
