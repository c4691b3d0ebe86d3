// KjRGBWBPanel: white balance by red, green and blue gains, a one-shot
// white-balance button and a defaults button; built without or with mode
// radios (global, manual, region; wbMode 1, 0, 2). With modes only the red
// and blue rows and the global and manual radios are placed: the green row
// and the region radio stay hidden (region is reached by setWBMode(2)), and
// enabling a gain slider needs the manual mode, the white-balance button
// the region mode.
#pragma once

#include "panels/wb/gain_wb_panel.h"

class QButtonGroup;
class QPushButton;
class QRadioButton;

class KjRGBWBPanel : public KjGainWBPanel {
  Q_OBJECT

 public:
  KjRGBWBPanel(QWidget* parent, bool withModes);

  void enableBtns(bool enable) override;
  void enableBtnPush(bool enable) override;
  void enableBtnDft(bool enable) override;
  void enableWBR(bool enable) override;
  void enableWBG(bool enable) override;
  void enableWBB(bool enable) override;
  void enableWBMode(bool enable) override;
  bool isManual() const override;
  // 0 manual, 1 global, 2 region; emits nothing.
  void setWBMode(int mode) override;

  bool withModes() const { return withModes_; }
  QRadioButton* globalRadio() const { return global_; }
  QRadioButton* manualRadio() const { return manual_; }
  QRadioButton* regionRadio() const { return region_; }
  QPushButton* wbButton() const { return wbButton_; }
  QPushButton* defaultsButton() const { return defButton_; }

 protected:
  void initGroupBox() override;

 private slots:
  void onRadioClickedWB();

 private:
  // Enabling a control that the mode gates.
  bool gated(bool enable, const QRadioButton* mode) const;

  QPushButton* defButton_ = nullptr;
  QPushButton* wbButton_ = nullptr;
  QButtonGroup* modes_ = nullptr;
  QRadioButton* global_ = nullptr;
  QRadioButton* manual_ = nullptr;
  QRadioButton* region_ = nullptr;
  bool withModes_;
};
