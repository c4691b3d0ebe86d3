// KjTriggerOptionDlg: the settings of triggered capture beyond the trigger
// panel: what becomes of each frame of a sequence (shown live, opened in a
// tab, saved by the save rules) and, for a camera with I/O lines, how each
// line works (IOParam). The main window keeps the one instance, loads it
// before each opening and takes showMode, the save rules and ioParam after
// an accepted run.
//
// The debouncer box shows the field of the selected line's debouncer (0
// for the isolated output, which has none); OK stores the box back only
// into the field of a line that has a debouncer.
#pragma once

#include <QDialog>

#include "camera/trigger_setup.h"
#include "files/save_rules.h"

class KjSavePanel;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;

class KjTriggerOptionDlg : public QDialog {
  Q_OBJECT

 public:
  explicit KjTriggerOptionDlg(QWidget* parent = nullptr);

  void setIOSupp(const bool& on);
  void setIOParam(const IOParam& p);
  void setTriggerShowMode(const eTriggerShowMode& mode);
  void setParams(const SSParam& rules);
  void setLineSelect(int line);
  void setGpioMode(int mode);
  void setOutputMode(int mode);

  bool ioSupported = true;
  QTabWidget* tabWidget = nullptr;
  QWidget* sequencePage = nullptr;
  QWidget* ioPage = nullptr;
  QButtonGroup* showModeGroup = nullptr;
  KjSavePanel* savePanel = nullptr;
  eTriggerShowMode showMode = TRIGGER_SHOW_LIVE;
  QComboBox* lineSelectBox = nullptr;
  QComboBox* gpioModeBox = nullptr;
  QComboBox* inputActivationBox = nullptr;
  QComboBox* outputInverterBox = nullptr;
  QComboBox* outputModeBox = nullptr;
  QComboBox* strobeDelayModeBox = nullptr;
  QComboBox* counterSourceBox = nullptr;
  QComboBox* pulseSourceBox = nullptr;
  QSpinBox* debouncerBox = nullptr;
  QSpinBox* triggerDelayBox = nullptr;
  QSpinBox* strobeDelayBox = nullptr;
  QSpinBox* strobeDurationBox = nullptr;
  QSpinBox* userValueBox = nullptr;
  QSpinBox* counterValueBox = nullptr;
  QLabel* formatLabel = nullptr;
  QPushButton* resetButton = nullptr;
  IOParam ioParam;

 signals:
  void counterReset();

 private slots:
  void onTriggerModeClicked(int index);
  void onLsComboIndexChanged(int index);
  void onGmComboIndexChanged(int index);
  void onOmComboIndexChanged(int index);
  void onAccept();

 private:
  void buildSequencePage();
  void buildIoPage();
};
