// KjMiscPanel: the image-quality settings without a panel of their own:
// sharpness, denoise, low noise, anti-shutter, the demosaic method (list
// indexes 0 bilinear, 1 VNG, 2 AHD, 3 edge aware), tone mapping (0 off,
// 1 polynomial, 2 logarithmic), the shutter mode (a list the dock fills)
// and a defaults button. Built in two variants: with its own sharpness
// slider, and without it (the separate sharpness panel is in use; the
// slider exists unplaced and reports nothing).
#pragma once

#include <QString>

#include "panels/framework/panel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

class KjMiscPanel : public KjPanel {
  Q_OBJECT

 public:
  // `noSharpness`: the variant without its own sharpness controls.
  KjMiscPanel(QWidget* dock, bool noSharpness);

  void enableSharpness(bool enable);
  void enableDenoise(bool enable);
  void enableLownoise(bool enable);
  void enableAntiShutter(bool enable);
  void enableDebayer(bool enable);
  void enabletonemapping(bool enable);
  // With `setUp` the box is enabled and set without reporting (the camera
  // is not told); without, a change reports as a user's choice does.
  void setDebayerIndex(int index, bool setUp);
  void setTonemappingIndex(int index, bool setUp);
  void addItemShutter(const QString& text);
  void clearItemShutter();
  void setShutterIndex(int index);
  // (value, minimum, maximum): the range unless both are 0, then the
  // position; setSharpnessValue does nothing on the variant without.
  void setSharpnessValue(int value, int min, int max);
  void setDenoiseValue(int value, int min, int max);
  void setSharpnessLabel(int value);
  void setDenoiseLabel(int value);

  bool hasSharpness() const { return !noSharpness_; }
  QSlider* sharpnessSlider() const { return sharpness_; }
  QLabel* sharpnessLabel() const { return sharpnessLabel_; }
  QSlider* denoiseSlider() const { return denoise_; }
  QLabel* denoiseLabel() const { return denoiseLabel_; }
  QComboBox* debayerBox() const { return debayer_; }
  QComboBox* toneMappingBox() const { return toneMapping_; }
  QComboBox* shutterBox() const { return shutter_; }
  QCheckBox* lowNoiseBox() const { return lowNoise_; }
  QCheckBox* antiShutterBox() const { return antiShutter_; }
  QPushButton* defaultsButton() const { return defButton_; }

 signals:
  void valueSharpnessChanged(int value);
  void valueDenoiseChanged(int value);
  void clickedMiscDefault();
  void enableLowNoise(int on);
  void setAntiShutter(int state);
  void DebayerCbbIndexChanged(int index);
  void ToneMappingCbbIndexChanged(int index);
  void ShutterCbbIndexChanged(int index);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private slots:
  void onValueSharpnessChanged(int value);
  void onValueDenoiseChanged(int value);
  void OnLowNoise(int val);

 private:
  QLabel* sharpnessCaption_ = nullptr;
  QSlider* sharpness_ = nullptr;
  QLabel* sharpnessLabel_ = nullptr;
  QLabel* denoiseCaption_ = nullptr;
  QSlider* denoise_ = nullptr;
  QLabel* denoiseLabel_ = nullptr;
  QComboBox* debayer_ = nullptr;
  QComboBox* toneMapping_ = nullptr;
  QComboBox* shutter_ = nullptr;
  QCheckBox* lowNoise_ = nullptr;
  QCheckBox* antiShutter_ = nullptr;
  QPushButton* defButton_ = nullptr;
  QWidget* dock_;
  bool noSharpness_;
};
