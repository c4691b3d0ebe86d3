// KjCapturePanel: the family of capture panels (snapshot and record
// buttons, the preview and still resolution boxes). The dock treats every
// member through this class: each operation any member needs is a virtual
// operation that does nothing here unless it is one of the base's own, and
// each signal any member emits is declared here. A panel never talks to the
// camera: the dock links its signals (links.cpp).
//
// enableUI's codes are one vocabulary for the whole family: 0 snapshot
// button, 1 record button, 2 still-resolution box, 3 preview-resolution box
// (this class); 4, 6, 7, 8, 11, 12, 13 and 16 the trigger panel's controls;
// 15 the custom-capture controls; any other code is ignored. An override
// handles its own codes and passes every call on to this class.
#pragma once

#include "camera/camera_param.h"
#include "camera/events.h"
#include "panels/framework/panel.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The height of the capture panels' large buttons.
inline constexpr int ICONBUTTONHEIGHT = 60;

class KjCapturePanel : public KjPanel {
  Q_OBJECT

 public:
  // Adds an entry (a resolution text) at the end of the box; the first entry
  // of an empty box becomes current and is signalled.
  void appendPreviewRes(const QString& text);
  void appendSnapRes(const QString& text);
  void setPreviewBoxIndex(int index);
  void setSnapBoxIndex(int index);
  // The record button's icon and text for recording (true) or not; F9 stays
  // its shortcut.
  void setRecordState(bool recording);

  virtual void initComBox();
  virtual void clearComBox();
  virtual void enableUI(int code, bool on);
  virtual void initFormatComBox() {}
  virtual void clearFormatComBox() {}
  virtual void appendFormat(const QString&) {}
  virtual void setFormatBoxIndex(int) {}
  virtual void setAutoExp(bool) {}
  virtual bool isAutoExp() const { return false; }
  virtual bool isTriggerMode() const { return false; }
  virtual void setExpTgtValue(int, int, int) {}
  virtual void setExpGainValue(int, int, int) {}
  virtual void setExpTimeValue(int, int, int) {}
  virtual void setExpTgtLabel(int) {}
  virtual void setExpTimeLabel(unsigned int) {}
  virtual void setExpGainLabel(int) {}
  virtual void enableTriggerPanel(bool, const CameraParam&) {}
  virtual void setVideoModeOn(bool) {}
  virtual void triggerDone() {}
  virtual void setTriggerTimeValue(long long, long) {}
  virtual void initTriggerSource(unsigned int, unsigned int) {}
  virtual void setTriggerSourceValue(int, bool) {}
  virtual void setTriggerNumberValue(int, bool) {}
  virtual int getExpTimeSliderPos() const { return 0; }
  virtual int getExpGainSliderPos() const { return 0; }
  virtual long long getTriggerTimeValue() const { return 0; }
  virtual void setFocusValue(int, int, int) {}
  virtual void setLightSourceValue(int, int, int) {}
  virtual void setAutoCapStatus(const bool&) {}
  virtual int getCapTime() const { return 0; }
  virtual int getCapNum() const { return 0; }
  virtual int getCapTotalTime() const { return 0; }
  virtual int getLightCompTime() const { return 0; }
  virtual void showGain(bool) {}

  // Written by the dock from the camera's parameters (a panel with an
  // exposure-time value button may enable it).
  bool expTimeEditable = false;

  QComboBox* previewBox() const { return previewResBox; }
  QComboBox* snapBox() const { return snapResBox; }
  QPushButton* snapBtn() const { return snapButton; }
  QPushButton* recordBtn() const { return recordButton; }

 signals:
  void expPanelHideStatusChanged(int code);
  void curPrevResIndexChanged(int index);
  void curSnapResIndexChanged(int index);
  void curFormatIndexChanged(int index);
  void clickedBtnCapture(bool checked);
  void clickedBtnRecord(bool checked);
  void sliderPressed();
  void sliderReleased();
  void expTimeSliderReleased();
  void aexpStateChanged(int state);
  void expTgtValueChanged(int value);
  void expTimeValueChanged(int value);
  void expGainValueChanged(int value);
  void captureModeChanged(bool video);
  void trigger(eTriggerType type);
  void triggerTimeChange(unsigned long long time);
  void triggerSourceChange(int index);
  void triggerNumberChange(int count);
  void btnOptionClicked();
  void valueExpTimeEdit();
  void focusValueChanged(int value);
  void lightValueChanged(int value);
  void startCapture(bool start);
  void showWatermark(const QString& text);

 protected:
  // The base without a parent; `parent` (the dock) is kept as hostWidget.
  explicit KjCapturePanel(QWidget* parent);
  // Every capture panel's title bar: ":/images/res.png", "ids_capres".
  void initNavBar() override;
  // The button row (snapshot, record; F8, F9) that starts every body.
  QHBoxLayout* makeButtonRow();
  // The two resolution boxes with their labels.
  void makeResolutionBoxes(QLabel** previewLabel, QLabel** snapLabel);

  QWidget* hostWidget;
  QComboBox* previewResBox = nullptr;
  QComboBox* snapResBox = nullptr;
  QPushButton* snapButton = nullptr;
  QPushButton* recordButton = nullptr;
};
