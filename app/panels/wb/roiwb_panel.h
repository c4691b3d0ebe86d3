// KjROIWBPanel: white balance by mode radios (global auto, manual, region;
// stateAutoWBChanged 1, 0, 2), red, green and blue gains (usable in manual
// mode) and a defaults button. isROi() is the region radio.
#pragma once

#include "panels/wb/gain_wb_panel.h"

class QPushButton;
class QRadioButton;

class KjROIWBPanel : public KjGainWBPanel {
  Q_OBJECT

 public:
  explicit KjROIWBPanel(QWidget* parent = nullptr);

  void enableBtnDft(bool enable) override;
  void enableWBMode(bool enable) override;
  // 0 manual, 2 region, any other value global auto; the gains follow.
  void setAutoWB(int value) override;
  bool isManual() const override;
  bool isROi() const override;

  QRadioButton* globalRadio() const { return global_; }
  QRadioButton* manualRadio() const { return manual_; }
  QRadioButton* regionRadio() const { return region_; }
  QPushButton* defaultsButton() const { return defButton_; }

 protected:
  void initGroupBox() override;

 private slots:
  void onWBRadioClicked();

 private:
  QRadioButton* global_ = nullptr;
  QRadioButton* manual_ = nullptr;
  QRadioButton* region_ = nullptr;
  QPushButton* defButton_ = nullptr;
};
