// KjNExpPanel: the normal exposure panel: auto exposure with its target
// (16 to 220, at 120), the exposure time and the analogue gain (its label
// the gain / 100 with two decimals: "1.00" for 100).
#pragma once

#include "panels/exposure/exp_panel.h"

class KjNExpPanel : public KjExpPanel {
  Q_OBJECT

 public:
  explicit KjNExpPanel(QWidget* parent = nullptr);

  void enableTarget(bool enable) override;
  void setTargetValue(int value, int min, int max) override;
  void setTargetLabel(int value) override;
  void setGainLabel(int value) override;

  QSlider* targetSlider() const { return aeTargetSlider; }
  QLabel* targetLabel() const { return aeTargetLabel; }

 protected:
  void initNavBar() override { KjExpPanel::initNavBar(); }
  void initGroupBox() override;

 private slots:
  void onValueChangedAETgt(int value);
  void onValueChangedExpTime(int value) { onValueChangedExpTimeCommon(value); }
  void onValueChangedExpGain(int value) { onValueChangedExpGainCommon(value); }

 private:
  QLabel* aeTargetName = nullptr;
  QSlider* aeTargetSlider = nullptr;
  QLabel* aeTargetLabel = nullptr;
};
