// KjHistPanel: the live histogram of the current camera and its level
// range (KjHistWidget), a channel selector, a defaults and an auto button.
// It holds the last histogram and levels it was given; the camera owns the
// real values. Collapsing or expanding it emits histPanelHideStatusChanged(9):
// the dock installs or removes its histogram callback on that code (also
// sent when the panel goes to or comes back from the dock bar).
#pragma once

#include "panels/framework/panel.h"
#include "panels/hist/hist_widget.h"

class QComboBox;
class QPushButton;

class KjHistPanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjHistPanel(QWidget* dock = nullptr);

  static constexpr int kHideStatusCode = 9;

  void setHistogram(const float (*hist)[256]) { histWidget->setHistogram(hist); }
  void setHistogramChannel(unsigned char channel) { histWidget->setHistogramChannel(channel); }
  void setLevel(const unsigned short* low, const unsigned short* high) { histWidget->setLevel(low, high); }
  // 0 colour (red, green, blue, RGB; RGB shown), 1 grey.
  void setHistMode(int mode);

  // A change of mode also reports the code: in the dock bar the panel is
  // always open, so the dock's callback follows the mode as well.
  void reset(bool compact) override;
  void switchNavBar() override;

  KjHistWidget* widget() const { return histWidget; }
  QComboBox* channelBox() const { return channelCombo; }
  QPushButton* defaultsButton() const { return dftButton; }
  QPushButton* autoButton() const { return autoButtonW; }

 signals:
  void levelChanged(ushort* low, ushort* high);
  void currentIndexChanged(int index);
  void clickedHisDft(bool checked);
  void clickedHisAuto(bool checked);
  void histPanelHideStatusChanged(int code);

 protected:
  void initNavBar() override;
  void initGroupBox() override;
  void hideStatusChanged() override { emit histPanelHideStatusChanged(kHideStatusCode); }

 private:
  void fillColourChannels();

  KjHistWidget* histWidget = nullptr;
  QComboBox* channelCombo = nullptr;
  QPushButton* dftButton = nullptr;
  QPushButton* autoButtonW = nullptr;
  QWidget* hostWidget;
};
