// KjFramePanel: how fast the camera runs: a coarse speed level (the level
// form) or, on cameras that offer it, a precise frame rate in tenths of a
// frame per second with an optional bandwidth share (the precise form).
// The dock writes the public members directly (the precise slider's range,
// value and links, the labels, the bandwidth slider).
#pragma once

#include "panels/framework/panel.h"

class QLabel;
class QSlider;

class KjFramePanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjFramePanel(QWidget* dock = nullptr);

  // With min or max non-zero the level slider's range first; then its value.
  void setFrameSpeedValue(unsigned int value, unsigned int min, unsigned int max);
  // The precise form; the bandwidth controls shown exactly when `bandwidth`.
  void showPreciseFramerate(bool bandwidth);
  // The level form.
  void showFramrate();

  QSlider* frameSpeedSlider = nullptr;

 private:
  QWidget* hostWidget;

 public:
  QSlider* preciseFrameRateSlider = nullptr;
  QSlider* bandwidthSlider = nullptr;

 private:
  QLabel* lowLabel = nullptr;
  QLabel* highLabel = nullptr;
  QLabel* bandwidthCaption = nullptr;

 public:
  QLabel* bandwidthValueLabel = nullptr;

 private:
  QLabel* bandwidthMaxLabel = nullptr;
  QLabel* frameRateCaption = nullptr;

 public:
  QLabel* frameRateValueLabel = nullptr;
  QLabel* frameRateRangeLabel = nullptr;

 signals:
  void valueFrameSpeedChanged(int value);
  void valueBandWidthChanged(int value);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private slots:
  void onValueChangedFrameSpeedLevel(int value);
};
