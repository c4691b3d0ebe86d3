// KjGainPanel: the sensor's conversion-gain mode: LCG (0), HCG (1) and, on
// some sensors, a third mode (2), MCG or HDR. setGainMode's kind: 0 two
// modes, 1 with MCG, 2 with HDR; a value the kind does not have disables
// the body (only the dock's enablePanels enables it again). A click sends
// clickedGain (the mode of the checked button, -1 none) even on the
// button already checked; setGainMode sends nothing.
#pragma once

#include "panels/framework/panel.h"

class QRadioButton;

class KjGainPanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjGainPanel(QWidget* parent = nullptr);

  void setGainMode(int kind, int value, bool checked);

  QRadioButton* hcgButton() const { return hcg; }
  QRadioButton* lcgButton() const { return lcg; }
  QRadioButton* hdrButton() const { return hdr; }
  QRadioButton* mcgButton() const { return mcg; }

 signals:
  void clickedGain(int mode, bool checked);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private slots:
  void onClickedGain(bool checked = false);

 private:
  QRadioButton* hcg = nullptr;
  QRadioButton* lcg = nullptr;
  QRadioButton* hdr = nullptr;
  QRadioButton* mcg = nullptr;
  QWidget* hostWidget;
};
