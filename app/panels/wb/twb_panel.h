// KjTWBPanel: white balance by colour temperature (2000 to 15000 K, at
// 6503) and tint (200 to 2500, at 1000), a one-shot white-balance button
// and a defaults button. The SDK cameras' panel.
#pragma once

#include "panels/wb/wb_panel.h"

class QLabel;
class QPushButton;
class QSlider;

// Keeps no temperature or tint of its own; both live in the sliders.
class KjTWBPanel : public KjWBPanel {
  Q_OBJECT

 public:
  explicit KjTWBPanel(QWidget* parent = nullptr);

  void enableTemp(bool enable) override;
  void enableTint(bool enable) override;
  // Switches both buttons together. The separate enableBtnPush and enableBtnDft are not
  // overridden, so calls to them do nothing on this panel.
  void enableBtns(bool enable) override;
  void setTempValue(unsigned int value, unsigned int min, unsigned int max) override;
  void setTintValue(unsigned int value, unsigned int min, unsigned int max) override;
  int getTempSliderPos() const override;
  int getTintSliderPos() const override;
  void setTempLabel(int value) override;
  // The capital S matches the base's virtual, and `override` makes a different spelling fail to
  // compile.
  void SetTintLabel(int value) override;

  QSlider* tempSlider() const { return tempSlider_; }
  QSlider* tintSlider() const { return tintSlider_; }
  QLabel* tempLabel() const { return tempLabel_; }
  QLabel* tintLabel() const { return tintLabel_; }
  QPushButton* wbButton() const { return wbButton_; }
  QPushButton* defaultsButton() const { return defButton_; }

 protected:
  void initGroupBox() override;

 private:
  // All six stay null until initGroupBox creates them, and the methods above use them unchecked.
  // Qt's parent ownership deletes the widgets, so there is no destructor here.
  QPushButton* defButton_ = nullptr;
  QPushButton* wbButton_ = nullptr;
  QSlider* tempSlider_ = nullptr;
  QLabel* tempLabel_ = nullptr;
  QSlider* tintSlider_ = nullptr;
  QLabel* tintLabel_ = nullptr;
};
