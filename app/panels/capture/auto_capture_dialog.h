// KjAutoCaptureDlg: the timed-capture dialog: every frame or one every N
// seconds, an optional number of shots, and the image save rules. The main
// window keeps the one instance and reads its choices while a run goes.
#pragma once

#include <QDialog>

class KjSavePanel;
class QCheckBox;
class QRadioButton;
class QSpinBox;

class KjAutoCaptureDlg : public QDialog {
 public:
  explicit KjAutoCaptureDlg(QWidget* parent = nullptr);

  void capRadioToggled();
  void capNumCkbToggled(bool on);

  // The interval in seconds (0: every frame) and the shots (0: no limit).
  int interval() const;
  int shots() const;

  KjSavePanel* savePanel = nullptr;
  QRadioButton* everyFrameRadio = nullptr;
  QRadioButton* intervalRadio = nullptr;
  QSpinBox* intervalBox = nullptr;
  QCheckBox* shotLimitCheck = nullptr;
  QSpinBox* shotCountBox = nullptr;
};
