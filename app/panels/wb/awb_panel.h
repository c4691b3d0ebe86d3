// KjAWBPanel: white balance by an auto switch and a colour temperature
// (usable only while auto is off), with a defaults button. The auto box
// starts disabled until the dock enables it.
#pragma once

#include "panels/wb/wb_panel.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

class KjAWBPanel : public KjWBPanel {
  Q_OBJECT

 public:
  explicit KjAWBPanel(QWidget* parent = nullptr);

  void enableTemp(bool enable) override;
  void enableAWB(bool enable) override;
  void enableBtns(bool enable) override;
  // Checks the auto box exactly when `value` is not 0 (which reports a
  // change), then the temperature follows (usable with auto off).
  void setAutoWB(int value) override;
  void setTempValue(unsigned int value, unsigned int min, unsigned int max) override;
  bool isAutoWB() const override;
  int getTempSliderPos() const override;
  void setTempLabel(int value) override;

  QCheckBox* autoBox() const { return autoBox_; }
  QSlider* tempSlider() const { return tempSlider_; }
  QLabel* tempLabel() const { return tempLabel_; }
  QPushButton* defaultsButton() const { return defButton_; }

 protected:
  void initGroupBox() override;

 private slots:
  void onStateChangedAWB(int state);

 private:
  QCheckBox* autoBox_ = nullptr;
  QPushButton* defButton_ = nullptr;
  QSlider* tempSlider_ = nullptr;
  QLabel* tempLabel_ = nullptr;
};
