// The dark-field (KjDfcPanel), flat-field (KjFfcPanel) and fixed-pattern
// (KjFpncPanel) correction panels: an enable check box (disabled until the
// dock says a reference exists), a capture button, the number of frames a
// reference averages (1 to 99, 10 at the start) and a progress text. They
// only show and report: the dock drives the progress, the button's text
// and the enabling of the check box. The three share one body
// (KjCorrectionPanel) and differ in their icon, title, explanatory text and
// signals.
#pragma once

#include "panels/framework/panel.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

class KjCorrectionPanel : public KjPanel {
  Q_OBJECT

 public:
  void setCheckBoxEnabled(bool enabled);
  // Sets the check box (its signal follows when the state changes).
  void setCheckBoxChecked(bool checked);
  void setProgressInfo(const QString& text);

  QCheckBox* enableBox() const { return checkBox; }
  QPushButton* captureButton() const { return captureBtn; }
  QSpinBox* framesBox() const { return spinBox; }
  QLabel* progressLabel() const { return progress; }

 protected:
  // What tells one correction panel from another.
  struct Look {
    const char* icon;
    const char* title;
    const char* tip;  // null: no explanatory text
  };
  KjCorrectionPanel(QWidget* dock, const Look& look);
  void initNavBar() override;
  void initGroupBox() override;
  // The capture button was clicked / the check box changed: each panel's signal.
  virtual void emitCapture(int frames) = 0;
  virtual void emitStatus(bool on) = 0;

  QPushButton* captureBtn = nullptr;
  QCheckBox* checkBox = nullptr;
  QSpinBox* spinBox = nullptr;
  QLabel* progress = nullptr;
  QWidget* hostWidget;

 private:
  Look look_;
};

class KjDfcPanel : public KjCorrectionPanel {
  Q_OBJECT

 public:
  explicit KjDfcPanel(QWidget* dock = nullptr);
  // The number of frames to average.
  int getCurrentNums() const;
  void setBtnText(const QString& text);

 signals:
  void clickedDfcCapture();
  void dfcStatusChanged(bool on);

 private:
  void emitCapture(int) override { emit clickedDfcCapture(); }
  void emitStatus(bool on) override { emit dfcStatusChanged(on); }
};

class KjFfcPanel : public KjCorrectionPanel {
  Q_OBJECT

 public:
  explicit KjFfcPanel(QWidget* dock = nullptr);

 signals:
  void clickedFfcCapture(int frames);
  void ffcStatusChanged(bool on);

 private:
  void emitCapture(int frames) override { emit clickedFfcCapture(frames); }
  void emitStatus(bool on) override { emit ffcStatusChanged(on); }
};

class KjFpncPanel : public KjCorrectionPanel {
  Q_OBJECT

 public:
  explicit KjFpncPanel(QWidget* dock = nullptr);

 signals:
  void clickedFpncCapture(int frames);
  void fpncStatusChanged(bool on);

 private:
  void emitCapture(int frames) override { emit clickedFpncCapture(frames); }
  void emitStatus(bool on) override { emit fpncStatusChanged(on); }
};
