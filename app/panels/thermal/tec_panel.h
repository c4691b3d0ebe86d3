// KjTecPanel: the thermo-electric cooler on or off, its target temperature
// (whole degrees Celsius, sent by "apply") and the fan's speed. The cooler
// and the fan are coupled: switching the cooler on drives the fan to full
// speed, a fan speed of 0 switches the cooler off. The checks and slider
// moves of the setters are not blocked: they send as a user's would.
// The two radio buttons both toggle when the check moves, and each toggle
// sends tecStatusChanged, so a switch sends it twice.
#pragma once

#include "panels/framework/panel.h"

class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

class KjTecPanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjTecPanel(QWidget* dock = nullptr);

  // Value, minimum and maximum in tenths of a degree: the range (whole
  // degrees, truncated) changes when min or max is non-zero.
  void setTemp(int value, int min, int max);
  void setTecOn(bool on);
  // Both radios; disabling also disables the target and "apply".
  void enableTecOn(bool enable);
  void setFanSpeedValue(unsigned int value, unsigned int min, unsigned int max);
  void enableFanSpeedSet(bool enable);

  QPushButton* applyButton() const { return applyBtn; }
  QRadioButton* onButton() const { return onBtn; }
  QRadioButton* offButton() const { return offBtn; }
  QSpinBox* tempBox() const { return tempSpin; }
  QSlider* fanSlider() const { return fanSpeedSlider; }

 signals:
  void fanSpeedLevelChanged(int level);
  void tecTempChanged(int degrees);
  void tecStatusChanged(bool enable, int value = 0);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private slots:
  void onTecStatusChanged();
  void onTecTempChanged();
  void onFanSpeedLevelChanged(int level);

 private:
  QPushButton* applyBtn = nullptr;
  QRadioButton* onBtn = nullptr;
  QRadioButton* offBtn = nullptr;
  QSpinBox* tempSpin = nullptr;
  QSlider* fanSpeedSlider = nullptr;
  QWidget* hostWidget;
};
