// KjWBPanel: the white-balance panel family. Cameras set white balance in
// four ways, so the dock holds four members (KjTWBPanel temperature and
// tint, KjAWBPanel auto and temperature, KjRGBWBPanel red/green/blue gains,
// KjROIWBPanel gains with a region mode) and talks to the current one
// through this interface alone. Every operation has a body here that does
// nothing (or answers false / 0; isManual and isROi answer true); a member
// overrides what it has controls for. The panels hold no camera state.
//
// Value setters take (value, minimum, maximum) as 32-bit words: the range
// is set first unless both are 0; a negative gain arrives bit for bit. A
// slider's value change emits the value signal, then updates its label, so
// a setter that moves a slider reports as a user's move does.
#pragma once

#include "panels/framework/panel.h"

class KjWBPanel : public KjPanel {
  Q_OBJECT

 public:
  // The white-balance panel's code in the camera's hide-status handling.
  static constexpr int kHideStatusCode = 2;

  virtual void enableTemp(bool) {}
  virtual void enableTint(bool) {}
  virtual void enableAWB(bool) {}
  virtual void enableBtns(bool) {}
  virtual void enableBtnPush(bool) {}
  virtual void enableBtnDft(bool) {}
  virtual void enableWBR(bool) {}
  virtual void enableWBG(bool) {}
  virtual void enableWBB(bool) {}
  virtual void enableWBMode(bool) {}
  virtual void setAutoWB(int) {}
  virtual void setTempValue(unsigned int, unsigned int, unsigned int) {}
  virtual void setTintValue(unsigned int, unsigned int, unsigned int) {}
  virtual void setWBRValue(unsigned int, unsigned int, unsigned int) {}
  virtual void setWBGValue(unsigned int, unsigned int, unsigned int) {}
  virtual void setWBBValue(unsigned int, unsigned int, unsigned int) {}
  virtual bool isAutoWB() const { return false; }
  virtual bool isManual() const { return true; }
  virtual bool isROi() const { return true; }
  virtual void setWBMode(int) {}
  virtual int getTempSliderPos() const { return 0; }
  virtual int getTintSliderPos() const { return 0; }
  virtual int getWBRSliderPos() const { return 0; }
  virtual int getWBGSliderPos() const { return 0; }
  virtual int getWBBSliderPos() const { return 0; }
  virtual void setTempLabel(int) {}
  virtual void SetTintLabel(int) {}
  virtual void setWBRLabel(int) {}
  virtual void setWBGLabel(int) {}
  virtual void setWBBLabel(int) {}

 signals:
  void sliderPressed();
  void sliderReleased();
  void wbPanelHideStatusChanged(int code);
  void stateAutoWBChanged(int state);
  void clickedWB(bool checked);
  void clickedWBDft(bool checked);
  void valueWBTempChanged(int value);
  void valueWBTintChanged(int value);
  void valueWBRChanged(int value);
  void valueWBGChanged(int value);
  void valueWBBChanged(int value);
  void wbMode(int mode);

 protected:
  // The base without a parent; `parent` (the dock) is kept as hostWidget.
  explicit KjWBPanel(QWidget* parent) : KjPanel(nullptr), hostWidget(parent) {}
  // ":/images/wb.png", "ids_whitebalance".
  void initNavBar() override;
  void hideStatusChanged() override { emit wbPanelHideStatusChanged(kHideStatusCode); }
  // A slider of the panel at its start position, pressed and released
  // forwarded; a value change emits `changed` with the value, then calls
  // the `label` operation (connected after the start position is set, so
  // building emits nothing).
  using ValueSignal = void (KjWBPanel::*)(int);
  class QSlider* makeSlider(int min, int max, int position, ValueSignal changed, ValueSignal label);
  // The defaults button (clickedWBDft) and the one-shot button (clickedWB).
  class QPushButton* makeDefaultsButton();
  class QPushButton* makeWBButton();
  // The value label of a slider, showing its position.
  static class QLabel* makeValueLabel(const class QSlider* slider);

  QWidget* hostWidget;
};

// Start positions and ranges of the members' sliders.
inline constexpr int kWBTempMin = 2000, kWBTempMax = 15000, kWBTempStart = 6503;
inline constexpr int kWBTintMin = 200, kWBTintMax = 2500, kWBTintStart = 1000;
inline constexpr int kWBGainMin = -127, kWBGainMax = 127;
inline constexpr int kWBRedStart = -101, kWBGreenStart = -112, kWBBlueStart = -95;
