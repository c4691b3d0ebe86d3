// KjSharpPanel: the unsharp-mask sharpening as one 32-bit word: strength
// (bits 0 to 15, 0 to 500, at 0), radius (bits 16 to 23, 1 to 10, at 2),
// threshold (bits 24 to 31, 0 to 255, at 0), and a defaults button. A
// slider's change emits the word of the three positions at that moment,
// then updates its label. setSharpnessValue moves threshold, radius and
// strength in that order, so one call emits up to three words, the last
// the value set.
#pragma once

#include "panels/framework/panel.h"

class QLabel;
class QPushButton;
class QSlider;

class KjSharpPanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjSharpPanel(QWidget* parent = nullptr);

  // Word fields of `value`; the range of a field is set from `min` and
  // `max` unless both of its fields are 0.
  void setSharpnessValue(int value, int min, int max);
  void enableSharpness(bool enable);
  void SetStrengthLabel(int value);
  void SetRadiusLabel(int value);
  void SetThresholdLabel(int value);

  // The word of the three positions.
  int word() const;

  QSlider* strengthSlider() const { return strength_; }
  QSlider* radiusSlider() const { return radius_; }
  QSlider* thresholdSlider() const { return threshold_; }
  QLabel* strengthLabel() const { return strengthLabel_; }
  QLabel* radiusLabel() const { return radiusLabel_; }
  QLabel* thresholdLabel() const { return thresholdLabel_; }
  QPushButton* defaultsButton() const { return defButton_; }

 signals:
  void clickedSharpDft();
  void valueSharpChanged(int word);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private slots:
  void onValueChangedStrength(int value);
  void onValueChangedRadius(int value);
  void onValueChangedThreshold(int value);

 private:
  QPushButton* defButton_ = nullptr;
  QSlider* strength_ = nullptr;
  QLabel* strengthLabel_ = nullptr;
  QSlider* radius_ = nullptr;
  QLabel* radiusLabel_ = nullptr;
  QSlider* threshold_ = nullptr;
  QLabel* thresholdLabel_ = nullptr;
  QWidget* hostWidget;
};
