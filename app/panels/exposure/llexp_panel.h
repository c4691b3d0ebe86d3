// KjLLExpPanel: the low-light exposure panel (plain UVC cameras): auto
// exposure and a low-light compensation switch (disabled until the dock
// enables it), the exposure time (always in microseconds) and the gain
// (its label the value with one decimal: "100.0"). No target.
#pragma once

#include "panels/exposure/exp_panel.h"

class KjLLExpPanel : public KjExpPanel {
  Q_OBJECT

 public:
  explicit KjLLExpPanel(QWidget* parent = nullptr);

  void enableLLC(bool enable) override;
  void setLLC(bool on) override;
  void setExpTimeLabel(unsigned int t) override;
  void setGainLabel(int value) override;

  QCheckBox* llcCheckBox() const { return llcBox; }

 protected:
  void initNavBar() override { KjExpPanel::initNavBar(); }
  void initGroupBox() override;

 private slots:
  void onValueChangedExpTime(int value) { onValueChangedExpTimeCommon(value); }
  void onValueChangedExpGain(int value) { onValueChangedExpGainCommon(value); }

 private:
  QCheckBox* llcBox = nullptr;
};
