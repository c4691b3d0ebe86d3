// KjAfPanel: a camera's motorised focus and, where it has one, its zoom:
// automatic or manual focus, a one-shot focus, a reset, the focus position
// on a vertical slider with step buttons that repeat every 100 ms while
// held (one step more at the release), the focus distance in millimetres,
// and the zoom (tenths of the magnification) on a second slider with its
// own step buttons. Mode codes: 0 manual, 1 auto, 2 once, 3 reset.
#pragma once

#include "panels/framework/panel.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

class KjAfPanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjAfPanel(QWidget* dock = nullptr);

  // 1 auto, 0 manual (the focus controls follow); any mode sets afAutoMode
  // (true unless 0). Emits nothing.
  void setAfMode(int mode);
  // value, min, max; near and far: the focus distances (micrometres) at the
  // range's ends (both 0: no distances). min and max both 0: only the slider moves.
  void setAfPosition(int value, int min, int max, int nearUm, int farUm);
  // value, min, max in tenths of the magnification; all 0: no zoom.
  void setZoom(int value, int min, int max);

  // The focus distance (micrometres) of slider position `value` of
  // [min, max] between near and far; a range of no width gives near.
  static double DistanceOf(int value, int min, int max, int nearUm, int farUm);

  bool afAutoMode = false;

  QRadioButton* autoButton() const { return autoBtn; }
  QRadioButton* manualButton() const { return manualBtn; }
  QPushButton* onceButton() const { return onceBtn; }
  QPushButton* resetButton() const { return resetBtn; }
  QPushButton* focusUpButton() const { return focusUpBtn; }
  QPushButton* focusDownButton() const { return focusDownBtn; }
  QPushButton* zoomUpButton() const { return zoomUpBtn; }
  QPushButton* zoomDownButton() const { return zoomDownBtn; }
  QSlider* focusSlider() const { return focusSld; }
  QSlider* zoomSlider() const { return zoomSld; }
  QTimer* focusUpTimer() const { return focusUpTmr; }
  QTimer* focusDownTimer() const { return focusDownTmr; }
  QTimer* zoomUpTimer() const { return zoomUpTmr; }
  QTimer* zoomDownTimer() const { return zoomDownTmr; }
  QLabel* zoomTitleLabel() const { return zoomTitle; }
  QLabel* maxPositionLabel() const { return maxPos; }
  QLabel* minPositionLabel() const { return minPos; }
  QLabel* positionLabel() const { return curPos; }
  QLabel* farLabel() const { return farDist; }
  QLabel* nearLabel() const { return nearDist; }
  QLabel* distanceLabel() const { return curDist; }
  QLabel* zoomMaxLabel() const { return zoomMax; }
  QLabel* zoomMinLabel() const { return zoomMin; }
  QLabel* zoomValueLabel() const { return zoomVal; }

 signals:
  void clickedAfMode(int mode);
  void sliderPressed();
  void sliderReleased();
  void valuePositionChanged(int value);
  void valueZoomChanged(int value);
  void afPanelHideStatusChanged(int code);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private slots:
  void hideStatusChanged() override;
  void onRadioBtnClicked();
  void onValueChangedPosition(int value);
  void onValueChangedZoom(int value);

 private:
  // Enables the once button, the focus slider and its step buttons.
  void enableFocus(bool enable);
  // A step button that moves `slider` by `dir` single steps on a click and
  // on every tick of `timer` while it is held.
  void wireStep(QPushButton* button, QTimer* timer, QSlider* slider, int dir);

  QTimer* focusDownTmr = nullptr;
  QTimer* focusUpTmr = nullptr;
  QTimer* zoomDownTmr = nullptr;
  QTimer* zoomUpTmr = nullptr;
  QRadioButton* autoBtn = nullptr;
  QRadioButton* manualBtn = nullptr;
  QPushButton* onceBtn = nullptr;
  QPushButton* resetBtn = nullptr;
  QPushButton* focusUpBtn = nullptr;
  QPushButton* focusDownBtn = nullptr;
  QPushButton* zoomUpBtn = nullptr;
  QPushButton* zoomDownBtn = nullptr;
  QSlider* focusSld = nullptr;
  QSlider* zoomSld = nullptr;
  QLabel* focusTitle = nullptr;
  QLabel* zoomTitle = nullptr;
  QLabel* maxPos = nullptr;
  QLabel* farDist = nullptr;
  QLabel* minPos = nullptr;
  QLabel* nearDist = nullptr;
  QLabel* curPos = nullptr;
  QLabel* curDist = nullptr;
  QLabel* zoomMax = nullptr;
  QLabel* zoomMin = nullptr;
  QLabel* zoomVal = nullptr;
  QWidget* hostWidget;
  QGridLayout* grid = nullptr;
  int farUm_ = 0;
  int nearUm_ = 0;
};
