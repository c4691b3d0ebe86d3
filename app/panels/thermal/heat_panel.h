// KjHeatPanel: the camera's heating level, off (0) to high (5 unless the
// camera gives another range).
#pragma once

#include "panels/framework/panel.h"

class QSlider;

class KjHeatPanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjHeatPanel(QWidget* dock = nullptr);

  // The range changes when min or max is non-zero; then the slider moves to value.
  void setHeatValue(unsigned int value, unsigned int min, unsigned int max);
  QSlider* slider() const { return heatSlider; }

 signals:
  void heatvalchanged(int level);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private:
  QWidget* hostWidget;
  QSlider* heatSlider = nullptr;
};
