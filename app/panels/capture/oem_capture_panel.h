// KjOemCapturePanel_PIMLAW: the capture panel of the "Pimlaw" build. Beside
// the snapshot and record buttons and the resolution boxes it holds the
// focus steps and slider, the light level, a timed capture of its own (the
// interval, until stopped, a number of shots or a total time, the light's
// lead before each shot, the start and stop button) and the date, time and
// temperature with the parts of them the live view's watermark shows.
//
// The focus value sent is the slider's maximum minus its position after the
// step (the slider keeps inside its range, and so does the value). Whether a
// run goes is kept as a flag, not read back from the button's text.
//
// Its choices are kept in the settings ("OemCapture..." keys), read at
// construction and written at destruction.
#pragma once

#include <functional>

#include "panels/capture/capture_panel.h"

class QCheckBox;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTimer;

// The intermediate base: the title bar of every capture panel.
class KjOemCapturePanel : public KjCapturePanel {
  Q_OBJECT

 public:
  explicit KjOemCapturePanel(QWidget* parent = nullptr) : KjCapturePanel(parent) {}

 protected:
  void initNavBar() override { KjCapturePanel::initNavBar(); }
};

class KjOemCapturePanel_PIMLAW : public KjOemCapturePanel {
  Q_OBJECT

 public:
  explicit KjOemCapturePanel_PIMLAW(QWidget* parent = nullptr);
  ~KjOemCapturePanel_PIMLAW() override;

  void enableUI(int code, bool on) override;
  void setFocusValue(int value, int min, int max) override;
  void setLightSourceValue(int value, int min, int max) override;
  void setAutoCapStatus(const bool& running) override;
  int getCapTime() const override;
  int getCapNum() const override;
  int getCapTotalTime() const override;
  int getLightCompTime() const override;

  void loadCapParams();
  void saveCapParams() const;
  void startInfoTimer(bool on);
  void setCapMode(int mode);
  void showInfo();
  bool isRunning() const { return running; }
  // The open camera's temperature without its label (empty: none); the
  // dock sets it.
  std::function<QString()> temperatureSource;
  int lightRestoreValue() const { return lightValue; }

  QPushButton* coarseAddButton = nullptr;
  QPushButton* coarseReduceButton = nullptr;
  QPushButton* fineAddButton = nullptr;
  QPushButton* fineReduceButton = nullptr;
  QSlider* focusSlider = nullptr;
  QLabel* lightValueLabel = nullptr;
  QSlider* lightSlider = nullptr;
  QSpinBox* intervalMinutesBox = nullptr;
  QSpinBox* intervalSecondsBox = nullptr;
  QRadioButton* loopRadio = nullptr;
  QRadioButton* countRadio = nullptr;
  QSpinBox* countBox = nullptr;
  QRadioButton* totalTimeRadio = nullptr;
  QSpinBox* totalHoursBox = nullptr;
  QSpinBox* totalMinutesBox = nullptr;
  QCheckBox* lightCompCheck = nullptr;
  QSpinBox* lightCompBox = nullptr;
  QPushButton* startButton = nullptr;
  QLabel* dateValueLabel = nullptr;
  QLabel* timeValueLabel = nullptr;
  QLabel* tempValueLabel = nullptr;
  QCheckBox* watermarkDateCheck = nullptr;
  QCheckBox* watermarkTimeCheck = nullptr;
  QCheckBox* watermarkTempCheck = nullptr;
  QLabel* focusMaxLabel = nullptr;
  QLabel* focusMinLabel = nullptr;
  QTimer* infoTimer = nullptr;

 protected:
  void initGroupBox() override;

 private slots:
  void onCoarseAddCkbClicked();
  void onCoarseReduceCkbClicked();
  void onFineAddCkbClicked();
  void onFineReduceCkbClicked();
  void onFocusSliderReleased();
  void onLightSliderMoved(int val);
  void onCapModeRadioClicked();
  void onCapCompCkbClicked();
  void onCapBtnClicked();
  void onInfoCkbClicked();
  void onInfoTimeout();

 private:
  QWidget* initFocusGrpBox();
  QWidget* initLightGrpBox();
  QWidget* initCapGrpBox();
  QWidget* initInfoGrpBox();
  // Moves the focus slider by `step` and sends the value it stands for.
  void stepFocus(int step);

  const int coarseStep = 10;
  const int fineStep = 2;
  const int defaultCapTime = 300;
  const int defaultCapNum = 10;
  const int defaultTotalTime = 86400;
  const int defaultLightComp = 3;
  int capMode = 0;
  int lightValue = -1;
  bool running = false;
};
