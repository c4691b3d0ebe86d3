// KjLightPanel: the level of the camera's light source, with the range's
// ends and the current level shown as numbers.
#pragma once

#include "panels/framework/panel.h"

class QLabel;
class QSlider;

class KjLightPanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjLightPanel(QWidget* dock = nullptr);

  // With min and max both 0 only the slider moves; otherwise the ends are
  // shown and the range set first.
  void setLightPosition(int value, int min, int max);

  QSlider* slider() const { return lightSlider; }
  QLabel* maxLabel() const { return maxLbl; }
  QLabel* minLabel() const { return minLbl; }
  QLabel* valueLabel() const { return curLbl; }

 signals:
  void sliderPressed();
  void sliderReleased();
  void valueLightChanged(int level);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private:
  QSlider* lightSlider = nullptr;
  QLabel* maxLbl = nullptr;
  QLabel* minLbl = nullptr;
  QLabel* curLbl = nullptr;
  QWidget* hostWidget;
};
