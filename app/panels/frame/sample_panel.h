// KjSamplePanel: whether a reduced resolution is made by binning (code 0)
// or by skipping pixels (code 1). Only a user's click emits.
#pragma once

#include "panels/framework/panel.h"

class QRadioButton;

class KjSamplePanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjSamplePanel(QWidget* dock = nullptr);

  // Mode 0 checks binning, 1 skipping (the other button the opposite);
  // any other mode disables the panel. Emits nothing.
  void setSubSampleMode(int mode, bool checked);

  QRadioButton* binButton() const { return bin; }
  QRadioButton* skipButton() const { return skip; }

 signals:
  void clickedSubSample(int code, bool checked);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private slots:
  void onClickedSubsample(bool checked = false);

 private:
  QRadioButton* bin = nullptr;
  QRadioButton* skip = nullptr;
  QWidget* hostWidget;
};
