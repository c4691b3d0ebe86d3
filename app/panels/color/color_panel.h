// KjColorPanel: hue (-180 to 180, at 0), saturation (0 to 255, at 128),
// brightness and contrast (-255 to 255, at 0) and gamma (20 to 180, at 100:
// a hundred times the gamma, its label "1.00") with a defaults button. The
// setters take (value, minimum, maximum) as 32-bit words (negative values
// bit for bit; the range unless both are 0); a slider's change emits its
// value signal, then updates its label, whoever moved it.
#pragma once

#include "panels/framework/panel.h"

class QLabel;
class QPushButton;
class QSlider;

class KjColorPanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjColorPanel(QWidget* parent = nullptr);

  void setHueValue(unsigned int value, unsigned int min, unsigned int max);
  void setSatValue(unsigned int value, unsigned int min, unsigned int max);
  void setBriValue(unsigned int value, unsigned int min, unsigned int max);
  void setContValue(unsigned int value, unsigned int min, unsigned int max);
  void setGammaValue(unsigned int value, unsigned int min, unsigned int max);
  void enableHue(bool enable);
  void enableSat(bool enable);
  void enableBri(bool enable);
  void enableCont(bool enable);
  void enableGamma(bool enable);
  void SetHueLabel(int value);
  void SetSatLabel(int value);
  void SetBriLabel(int value);
  void SetContLabel(int value);
  void SetGammaLabel(int value);

  QSlider* hueSlider() const { return hue_; }
  QSlider* satSlider() const { return sat_; }
  QSlider* briSlider() const { return bri_; }
  QSlider* contSlider() const { return cont_; }
  QSlider* gammaSlider() const { return gamma_; }
  QLabel* hueLabel() const { return hueLabel_; }
  QLabel* gammaLabel() const { return gammaLabel_; }
  QPushButton* defaultsButton() const { return defButton_; }

 signals:
  void sliderPressed();
  void sliderReleased();
  void clickedColorDft(bool checked);
  void valueHueChanged(int value);
  void valueSatChanged(int value);
  void valueBriChanged(int value);
  void valueConChanged(int value);
  void valueGamChanged(int value);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private:
  using Op = void (KjColorPanel::*)(int);
  QSlider* makeSlider(int min, int max, int position, Op changed, Op label);

  QPushButton* defButton_ = nullptr;
  QSlider* hue_ = nullptr;
  QLabel* hueLabel_ = nullptr;
  QSlider* sat_ = nullptr;
  QLabel* satLabel_ = nullptr;
  QSlider* bri_ = nullptr;
  QLabel* briLabel_ = nullptr;
  QSlider* cont_ = nullptr;
  QLabel* contLabel_ = nullptr;
  QSlider* gamma_ = nullptr;
  QLabel* gammaLabel_ = nullptr;
  QWidget* hostWidget;
};
