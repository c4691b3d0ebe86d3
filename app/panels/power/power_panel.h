// KjPowerPanel: the frequency of the ambient light, so that exposure times
// can be kept to whole flicker periods. Codes: 0 AC 60 Hz (step 8.333333
// ms), 1 AC 50 Hz (10.0 ms), 2 DC (0.001 ms), -1 none checked (0.001 ms).
// A newly checked button sends clickedLightFrequency(code, true) and then
// expTimeStepChanged(step); the button losing its check sends nothing.
// setChecked changes the buttons with signals live, as a click would.
#pragma once

#include "panels/framework/panel.h"

class QRadioButton;

class KjPowerPanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjPowerPanel(QWidget* dock = nullptr);

  // Code 0 the 60 Hz button, 1 the 50 Hz one, 2 DC; other codes nothing.
  void setChecked(int code, bool checked);
  // The exposure-time step of a code, in milliseconds (-1 and unknown
  // codes: DC's).
  static float StepOf(int code);

  QRadioButton* ac50Button() const { return ac50; }
  QRadioButton* ac60Button() const { return ac60; }
  QRadioButton* dcButton() const { return dc; }

 signals:
  void clickedLightFrequency(int code, bool checked);
  void expTimeStepChanged(float ms);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private slots:
  void onClickedLightFrequency(bool checked = false);

 private:
  QRadioButton* ac50 = nullptr;
  QRadioButton* ac60 = nullptr;
  QRadioButton* dc = nullptr;
  QWidget* hostWidget;
};
