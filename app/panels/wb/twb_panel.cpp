/*
 * Lays out temperature and tint sliders over two buttons and a wrapped note, and forwards the
 * panel interface to them. The sliders themselves hold the current values: setters move them,
 * getters read them back, and changes leave through the signals wired by makeSlider.
 */
#include "panels/wb/twb_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/slider_row.h"

KjTWBPanel::KjTWBPanel(QWidget* parent) : KjWBPanel(parent) {
  setObjectName(QStringLiteral("twbPanel"));
  initPanel();
}

void KjTWBPanel::initGroupBox() {
  defButton_ = makeDefaultsButton();
  wbButton_ = makeWBButton();
  // The slider comes before its label, because makeValueLabel reads the start position from it.
  tempSlider_ =
      makeSlider(kWBTempMin, kWBTempMax, kWBTempStart, &KjWBPanel::valueWBTempChanged, &KjWBPanel::setTempLabel);
  tempLabel_ = makeValueLabel(tempSlider_);
  tintSlider_ =
      makeSlider(kWBTintMin, kWBTintMax, kWBTintStart, &KjWBPanel::valueWBTintChanged, &KjWBPanel::SetTintLabel);
  tintLabel_ = makeValueLabel(tintSlider_);
  auto* comment = new QLabel(MapLoader::value("IDD_CAMERAWB.com"));
  comment->setWordWrap(true);

  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  // Each slider row spans two grid rows, so temperature takes 1 and 2, and tint starts at 3.
  PlaceSliderRow(grid, 1, new QLabel(MapLoader::value("IDD_CAMERAWB.tem")), tempLabel_, tempSlider_);
  PlaceSliderRow(grid, 3, new QLabel(MapLoader::value("IDD_CAMERAWB.tint")), tintLabel_, tintSlider_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(wbButton_);
  buttons->addWidget(defButton_);
  auto* body = new QVBoxLayout;
  body->addLayout(grid);
  body->addLayout(buttons);
  body->addWidget(comment);
  groupBox = new QGroupBox;
  // Setting the layout makes the group box the parent of the widgets in the nested layouts, so
  // none needs a parent of its own above.
  groupBox->setLayout(body);
}

void KjTWBPanel::enableTemp(bool enable) { tempSlider_->setEnabled(enable); }
void KjTWBPanel::enableTint(bool enable) { tintSlider_->setEnabled(enable); }

void KjTWBPanel::enableBtns(bool enable) {
  wbButton_->setEnabled(enable);
  defButton_->setEnabled(enable);
}

// The range has to go first because a slider clips its value: setTempValue(18000, 2000, 20000)
// would stop at the starting maximum of 15000 otherwise.
void KjTWBPanel::setTempValue(unsigned int value, unsigned int min, unsigned int max) {
  SetRowSlider(tempSlider_, value, min, max);
}

void KjTWBPanel::setTintValue(unsigned int value, unsigned int min, unsigned int max) {
  SetRowSlider(tintSlider_, value, min, max);
}

int KjTWBPanel::getTempSliderPos() const { return tempSlider_->value(); }
int KjTWBPanel::getTintSliderPos() const { return tintSlider_->value(); }
void KjTWBPanel::setTempLabel(int value) { tempLabel_->setNum(value); }
void KjTWBPanel::SetTintLabel(int value) { tintLabel_->setNum(value); }
