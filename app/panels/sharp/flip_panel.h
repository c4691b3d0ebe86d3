// KjFlipPanel: mirror the picture horizontally and vertically. The boxes
// report user clicks only (clickedHFlip / clickedVFlip with the new
// state); the setters check a box silently.
#pragma once

#include "panels/framework/panel.h"

class QCheckBox;

class KjFlipPanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjFlipPanel(QWidget* parent = nullptr);

  void setHFlipChecked(bool checked);
  void setVFlipChecked(bool checked);
  void enabledHFlip(bool enable);
  void enabledVFlip(bool enable);

  QCheckBox* hFlipBox() const { return horizontal_; }
  QCheckBox* vFlipBox() const { return vertical_; }

 signals:
  void clickedHFlip(bool checked);
  void clickedVFlip(bool checked);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private:
  QCheckBox* horizontal_ = nullptr;
  QCheckBox* vertical_ = nullptr;
  QWidget* hostWidget;
};
