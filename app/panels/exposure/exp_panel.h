// KjExpPanel: the family of exposure panels (auto exposure, the exposure
// time, the analogue gain and the defaults button; the normal panel adds the
// auto-exposure target, the low-light panel a low-light compensation
// switch). The dock treats the current member through this class only. The
// panels hold no camera state: the dock writes values, ranges and labels
// into them, and they report the user's actions by signals.
//
// The time slider works in slider positions (the camera's scale maps them
// to times); its value changes are reported only while the user holds it
// and auto exposure is off. The gain slider reports every change while auto
// exposure is off; the target slider every change while it is on. The
// time button always shows a real time (exposureTimeText).
#pragma once

#include <QString>

#include "panels/framework/panel.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;

class KjExpPanel : public KjPanel {
  Q_OBJECT

 public:
  // Times handed to the panel are milliseconds (set by the dock for some
  // camera kinds).
  bool msUnit = false;
  // The time button may be enabled (it opens the edit dialog).
  bool expTimeEditable = false;

  virtual void enableTarget(bool) {}
  virtual void enableExpTime(bool enable);
  virtual void enableGain(bool enable);
  virtual void enableLLC(bool) {}
  virtual void enableAE(bool enable);
  virtual void enableDefBtn(bool enable);
  // Sets the check box (which reports a change), then the time, gain and
  // target enabling follow it.
  virtual void setAutoExp(bool on);
  virtual void setLLC(bool) {}
  virtual bool isAutoExp() const;
  // (value, minimum, maximum): the range is set unless both are 0.
  virtual void setTargetValue(int, int, int) {}
  virtual void setGainValue(int value, int min, int max);
  // The position moves only when it is more than 1 from the slider's.
  virtual void setExpTimeValue(int position, int min, int max);
  virtual int getExpSliderPos() const;
  virtual int getGainSliderPos() const;
  virtual void setTargetLabel(int) {}
  virtual void setExpTimeLabel(unsigned int t);
  virtual void setGainLabel(int value) = 0;

  QCheckBox* aeCheckBox() const { return aeBox; }
  QSlider* timeSlider() const { return expTimeSlider; }
  QPushButton* timeButton() const { return expTimeButton; }
  QSlider* gainSlider() const { return expGainSlider; }
  QLabel* gainLabel() const { return expGainLabel; }
  QPushButton* defaultsButton() const { return defButton; }

  // "01m05s250.00ms" with minutes, else "10.00ms", of `us` microseconds.
  static QString exposureTimeText(unsigned long long us);

 signals:
  void sliderPressed();
  void sliderReleased();
  void expTimeSliderReleased();
  void stateAEChanged(int state);
  void stateLLCChanged(int state);
  void clickedExpDft(bool checked);
  void valueAETgtChanged(int value);
  void valueExpTimeChanged(int value);
  void valueExpGainChanged(int value);
  void expPanelHideStatusChanged(int code);
  void valueExpTimeEdit();

 protected:
  // The base without a parent; `parent` (the dock) is kept as hostWidget.
  explicit KjExpPanel(QWidget* parent);
  // ":/images/exposure.png", "ids_expandgain".
  void initNavBar() override;
  void hideStatusChanged() override { emit expPanelHideStatusChanged(1); }
  // The widgets both members have, connected; the members lay them out.
  void makeCommonWidgets();
  // The time and gain rows at `row` of `grid` (name and value, then slider).
  void placeTimeAndGain(QGridLayout* grid, int row);
  // The grid and the defaults button as the body.
  void finishBody(QGridLayout* grid);

  void onValueChangedExpTimeCommon(int value);
  void onValueChangedExpGainCommon(int value);

  QWidget* hostWidget;
  QCheckBox* aeBox = nullptr;
  QLabel* expTimeName = nullptr;
  QSlider* expTimeSlider = nullptr;
  QPushButton* expTimeButton = nullptr;
  QLabel* expGainName = nullptr;
  QSlider* expGainSlider = nullptr;
  QLabel* expGainLabel = nullptr;
  QPushButton* defButton = nullptr;
};

// The grid's width in columns, and the slider height of the panels.
inline constexpr int kExpGridColumns = 8;
inline constexpr int kExpSliderHeight = 16;
// Applies the range rule of the setters: the range unless both are 0.
void SetSliderRange(QSlider* slider, int min, int max);
