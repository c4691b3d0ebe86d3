// KjBitdepthPanel: 8-bit or the camera's high bit depth (radio form), or
// the camera's pixel-format names (list form). Codes: 0 8-bit, 1 high,
// -1 neither. Only a user's click emits clickedBitdepth; the dock fills the
// list and links its box (pixelFormatCombo) to the camera itself.
#pragma once

#include "panels/framework/panel.h"

class QComboBox;
class QRadioButton;

class KjBitdepthPanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjBitdepthPanel(QWidget* dock = nullptr);

  // Bits 8: the high button disabled (labelled with 16); 10, 12, 14, 16:
  // both enabled, the high one labelled with the bits; other bits leave
  // both as they are. Mode 1 checks high, 0 checks 8-bit, any other mode
  // disables the panel.
  void setBitdepthMode(int bits, int mode, bool checked);
  // The list form: the radios hidden, the box shown and emptied, then
  // showPixelFormatName asks the camera for its names.
  void ShowSupportPixelFormat();
  // The radio form.
  void ShowBitDepth();
  // Appends a name (ASCII; null ignored) to the box.
  void addPixelFormatList(const char* name);

  QRadioButton* eightButton() const { return bits8; }
  QRadioButton* highButton() const { return bitsHigh; }

 private:
  QRadioButton* bits8 = nullptr;
  QRadioButton* bitsHigh = nullptr;

 public:
  QComboBox* pixelFormatCombo = nullptr;

 signals:
  void clickedBitdepth(int code, bool checked);
  void showPixelFormatName();
  void pixelFormatChanged(int index);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private slots:
  void onClickedBitdepth(bool checked = false);

 private:
  QWidget* hostWidget;
};
