// KjTriggerPanel: the capture panel of an SDK camera with a trigger. Beside
// the snapshot and record buttons and the resolution boxes it holds the
// output format and the analogue gain, and a choice between video mode
// (auto exposure, its target, the exposure time) and trigger mode (the
// trigger source, the trigger time in minutes, seconds, milliseconds and
// microseconds, the single, continuous and sequence buttons, the sequence
// count and the options button). The exposure panel is hidden while this
// panel is in use: it carries the exposure controls itself.
//
// The source box is filled from the model's trigger-source table
// (camera/trigger_setup.h), so the software source is known by what the
// entry is, whatever its place. The trigger time set by the camera reaches
// the camera back as one time, not one per box.
#pragma once

#include <vector>

#include "camera/trigger_setup.h"
#include "panels/capture/capture_panel.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QSlider;
class QSpinBox;

class KjTriggerPanel : public KjCapturePanel {
  Q_OBJECT

 public:
  explicit KjTriggerPanel(QWidget* parent = nullptr);

  void initComBox() override;
  void clearComBox() override;
  void enableUI(int code, bool on) override;
  void initFormatComBox() override;
  void clearFormatComBox() override;
  void appendFormat(const QString& text) override;
  void setFormatBoxIndex(int index) override;
  void setAutoExp(bool on) override;
  bool isAutoExp() const override;
  bool isTriggerMode() const override;
  void setExpTgtValue(int value, int min, int max) override;
  void setExpGainValue(int value, int min, int max) override;
  void setExpTimeValue(int value, int min, int max) override;
  void setExpTgtLabel(int value) override;
  void setExpTimeLabel(unsigned int us) override;
  void setExpGainLabel(int value) override;
  void enableTriggerPanel(bool on, const CameraParam& param) override;
  void setVideoModeOn(bool video) override;
  void triggerDone() override;
  void setTriggerTimeValue(long long t, long max) override;
  void initTriggerSource(unsigned int flags, unsigned int io) override;
  void setTriggerSourceValue(int index, bool enable) override;
  void setTriggerNumberValue(int value, bool enable) override;
  int getExpTimeSliderPos() const override;
  int getExpGainSliderPos() const override;
  long long getTriggerTimeValue() const override;
  void showGain(bool show) override;

  // Enables the time boxes the maximum reaches: the leading units it does
  // not reach are disabled (a maximum of 0 disables all four).
  void enableTriggerTimeSpinbox(long long max);
  // Whether `index` of the source box is the software source.
  bool isSoftwareSource(int index) const;
  bool isTriggering() const { return triggering; }

  QComboBox* formatCombo() const { return formatBox; }
  QComboBox* sourceCombo() const { return sourceBox; }
  QSpinBox* timeBox(int unit) const;  // 0 minutes, 1 seconds, 2 ms, 3 µs
  QSpinBox* countSpin() const { return countBox; }
  QPushButton* singleBtn() const { return singleButton; }
  QPushButton* loopBtn() const { return loopButton; }
  QPushButton* sequenceBtn() const { return sequenceButton; }
  QPushButton* optionBtn() const { return optionButton; }
  QRadioButton* videoRadio() const { return videoModeRadio; }
  QRadioButton* triggerRadio() const { return triggerModeRadio; }
  QSlider* gainControl() const { return gainSlider; }
  QCheckBox* autoExpBox() const { return autoExpCheck; }
  QPushButton* expTimeControl() const { return expTimeButton; }

 protected:
  void initNavBar() override;
  void initGroupBox() override;
  void hideStatusChanged() override;

 private slots:
  void onExpTgtValueChanged(int value);
  void onExpTimeValueChanged(int value);
  void onExpGainValueChanged(int value);
  void onVideoModeClicked(bool checked);
  void onTriggerModeClicked(bool checked);
  void onTriggerSourceChanged(int index);
  void onTriggerTimeChanged(int);
  void onBtnSingleClicked();
  void onBtnLoopClicked();
  void onBtnSeqClicked();

 private:
  // One press of a trigger button: toggles the run.
  void pressTrigger(QPushButton* button, const char* idleText, eTriggerType start);
  void makeVideoGroup();
  void makeTriggerGroup();

  bool triggering = false;
  bool ioLines = false;
  // Set while setTriggerTimeValue fills the boxes: one time goes out at the end.
  bool fillingTime = false;
  std::vector<TriggerSourceEntry> sources;
  QComboBox* formatBox = nullptr;
  QCheckBox* autoExpCheck = nullptr;
  QLabel* targetNameLabel = nullptr;
  QSlider* targetSlider = nullptr;
  QLabel* targetValueLabel = nullptr;
  QLabel* expTimeNameLabel = nullptr;
  QLabel* triggerTimeNameLabel = nullptr;
  QSlider* expTimeSlider = nullptr;
  QPushButton* expTimeButton = nullptr;
  QLabel* gainNameLabel = nullptr;
  QSlider* gainSlider = nullptr;
  QLabel* gainValueLabel = nullptr;
  QRadioButton* videoModeRadio = nullptr;
  QRadioButton* triggerModeRadio = nullptr;
  QComboBox* sourceBox = nullptr;
  QSpinBox* minutesBox = nullptr;
  QSpinBox* secondsBox = nullptr;
  QSpinBox* msBox = nullptr;
  QSpinBox* usBox = nullptr;
  QPushButton* singleButton = nullptr;
  QPushButton* loopButton = nullptr;
  QPushButton* sequenceButton = nullptr;
  QPushButton* optionButton = nullptr;
  QSpinBox* countBox = nullptr;
  QGroupBox* videoGroup = nullptr;
  QGroupBox* triggerGroup = nullptr;
  long long maxTriggerTime = 0;
};
