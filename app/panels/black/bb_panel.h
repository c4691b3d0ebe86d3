// KjBBPanel: the black balance: one slider per colour (red, green, blue)
// for colour cameras or one grey slider, a one-shot button and a defaults
// button. It only shows and reports: every change of a slider's value
// (also one the dock makes) emits the channel's signal and updates its
// label; the dock blocks the panel's signals when it only mirrors the
// camera. Collapsing or expanding emits bbPanelHideStatusChanged(2).
#pragma once

#include "panels/framework/panel.h"

class QLabel;
class QPushButton;
class QSlider;

class KjBBPanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjBBPanel(QWidget* dock = nullptr);

  static constexpr int kHideStatusCode = 2;
  enum Channel { Red, Green, Blue, Gray, ChannelCount };

  void SetBBRedSliderVal(int v) { setValue(Red, v); }
  void SetBBGreenSliderVal(int v) { setValue(Green, v); }
  void SetBBBlueSliderVal(int v) { setValue(Blue, v); }
  void SetBBGraySliderVal(int v) { setValue(Gray, v); }
  int GetBBRedSliderVal() const;
  int GetBBGreenSliderVal() const;
  int GetBBBlueSliderVal() const;
  int GetBBGraySliderVal() const;
  void SetBBRedSlideRangde(int lo, int hi) { setRange(Red, lo, hi); }
  void SetBBGreenSlideRangde(int lo, int hi) { setRange(Green, lo, hi); }
  void SetBBBlueSlideRangde(int lo, int hi) { setRange(Blue, lo, hi); }
  void SetBBGraySlideRangde(int lo, int hi) { setRange(Gray, lo, hi); }
  void setBBRedLabel(int v) { setLabel(Red, v); }
  void setBBGreenLabel(int v) { setLabel(Green, v); }
  void setBBBlueLabel(int v) { setLabel(Blue, v); }
  void setBBGrayLabel(int v) { setLabel(Gray, v); }
  void showRGBblackbalance() { showRows(true); }
  void showGrayblackbalance() { showRows(false); }

  QSlider* slider(Channel c) const { return sliders[c]; }
  QLabel* valueLabel(Channel c) const { return values[c]; }
  QPushButton* bbButton() const { return bbBtn; }
  QPushButton* defaultsButton() const { return dftBtn; }

 signals:
  void bbPanelHideStatusChanged(int code);
  void clickedBB(bool checked);
  void clickedBBDft(bool checked);
  void valueBBRedChanged(int value);
  void valueBBGreenChanged(int value);
  void valueBBBlueChanged(int value);
  void valueBBGrayChanged(int value);

 protected:
  void initNavBar() override;
  void initGroupBox() override;
  void hideStatusChanged() override { emit bbPanelHideStatusChanged(kHideStatusCode); }

 private slots:
  void onValueChangedBBRed(int value);
  void onValueChangedBBGreen(int value);
  void onValueChangedBBBlue(int value);
  void onValueChangedBBGray(int value);

 private:
  void setValue(Channel c, int v);
  void setRange(Channel c, int lo, int hi);
  void setLabel(Channel c, int v);
  void showRows(bool colour);

  QPushButton* dftBtn = nullptr;
  QPushButton* bbBtn = nullptr;
  QLabel* names[ChannelCount] = {};
  QSlider* sliders[ChannelCount] = {};
  QLabel* values[ChannelCount] = {};
  QWidget* hostWidget;
};
