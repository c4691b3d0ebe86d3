// KjChromaPanel: colour or grey output (radios colour 0, grey 1 and, in
// the variant with it, negative 2). A click emits clickedColorMode(checked
// id, colour checked); setColorModeChecked(true) checks colour, false grey
// (never negative) and emits nothing.
#pragma once

#include "panels/framework/panel.h"

class QButtonGroup;
class QRadioButton;

class KjChromaPanel : public KjPanel {
  Q_OBJECT

 public:
  KjChromaPanel(QWidget* parent, bool withNegative);

  void setColorModeChecked(bool colour);

  bool withNegative() const { return withNegative_; }
  QRadioButton* colourRadio() const { return colour_; }
  QRadioButton* greyRadio() const { return grey_; }
  QRadioButton* negativeRadio() const { return negative_; }

 signals:
  void clickedColorMode(int mode, bool colour);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private slots:
  void onClickedColorMode();

 private:
  QRadioButton* colour_ = nullptr;
  QRadioButton* grey_ = nullptr;
  QRadioButton* negative_ = nullptr;
  QButtonGroup* modes_ = nullptr;
  QWidget* hostWidget;
  bool withNegative_;
};
