// KjGainWBPanel: what the two gain members of the white-balance family
// (KjRGBWBPanel, KjROIWBPanel) share: the red, green and blue gain sliders
// (-127 to 127, at -101, -112 and -95) with their captions and value
// labels, their setters, getters and labels.
#pragma once

#include "panels/wb/wb_panel.h"

class QGridLayout;
class QLabel;
class QSlider;

class KjGainWBPanel : public KjWBPanel {
  Q_OBJECT

 public:
  void enableWBR(bool enable) override;
  void enableWBG(bool enable) override;
  void enableWBB(bool enable) override;
  void setWBRValue(unsigned int value, unsigned int min, unsigned int max) override;
  void setWBGValue(unsigned int value, unsigned int min, unsigned int max) override;
  void setWBBValue(unsigned int value, unsigned int min, unsigned int max) override;
  int getWBRSliderPos() const override;
  int getWBGSliderPos() const override;
  int getWBBSliderPos() const override;
  void setWBRLabel(int value) override;
  void setWBGLabel(int value) override;
  void setWBBLabel(int value) override;

  QSlider* redSlider() const { return red_; }
  QSlider* greenSlider() const { return green_; }
  QSlider* blueSlider() const { return blue_; }
  QLabel* redLabel() const { return redLabel_; }
  QLabel* greenLabel() const { return greenLabel_; }
  QLabel* blueLabel() const { return blueLabel_; }

 protected:
  using KjWBPanel::KjWBPanel;
  // Makes the three rows (connected); the members place them.
  void makeGainRows();
  // The row of one colour (0 red, 1 green, 2 blue) at `row` and `row` + 1.
  void placeGainRow(QGridLayout* grid, int colour, int row);

  QSlider* red_ = nullptr;
  QSlider* green_ = nullptr;
  QSlider* blue_ = nullptr;
  QLabel* redLabel_ = nullptr;
  QLabel* greenLabel_ = nullptr;
  QLabel* blueLabel_ = nullptr;
  QLabel* captions_[3] = {};
};
