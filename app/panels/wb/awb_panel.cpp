/*
 * Builds the white-balance panel with an automatic mode and a colour temperature slider on top of
 * KjWBPanel, whose helpers make the slider, its label and the defaults button. The check box only
 * reports its state; the manual controls are switched by setAutoWB().
 */
#include "panels/wb/awb_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/slider_row.h"

KjAWBPanel::KjAWBPanel(QWidget* parent) : KjWBPanel(parent) {
  setObjectName(QStringLiteral("awbPanel"));
  initPanel();
}

void KjAWBPanel::initGroupBox() {
  autoBox_ = new QCheckBox(MapLoader::value("ids_auto"));
  // Stays disabled until enableAWB(true) is called.
  autoBox_->setEnabled(false);
  connect(autoBox_, &QCheckBox::stateChanged, this, &KjAWBPanel::onStateChangedAWB);
  defButton_ = makeDefaultsButton();
  tempSlider_ =
      makeSlider(kWBTempMin, kWBTempMax, kWBTempStart, &KjWBPanel::valueWBTempChanged, &KjWBPanel::setTempLabel);
  tempLabel_ = makeValueLabel(tempSlider_);

  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  // The box spans the whole of row 0, so the slider row starts at 1.
  grid->addWidget(autoBox_, 0, 0, 1, kSliderRowColumns, Qt::AlignLeft);
  PlaceSliderRow(grid, 1, new QLabel(MapLoader::value("IDD_CAMERAWB.tem")), tempLabel_, tempSlider_);
  auto* body = new QVBoxLayout;
  body->addLayout(grid);
  body->addWidget(defButton_);
  groupBox = new QGroupBox;
  groupBox->setLayout(body);
}

// Reduces Qt's state to 0 or 1; a checked box arrives as 2 and leaves as 1.
void KjAWBPanel::onStateChangedAWB(int state) { emit stateAutoWBChanged(state != 0 ? 1 : 0); }

void KjAWBPanel::setAutoWB(int value) {
  // If this changes the box, stateAutoWBChanged() goes out before the next two lines run.
  // setAutoWB(1) on an unchecked box sends 1 and then disables the manual controls.
  autoBox_->setChecked(value != 0);
  enableTemp(value == 0);
  enableTint(value == 0);
}

void KjAWBPanel::enableTemp(bool enable) { tempSlider_->setEnabled(enable); }
void KjAWBPanel::enableAWB(bool enable) { autoBox_->setEnabled(enable); }
void KjAWBPanel::enableBtns(bool enable) { defButton_->setEnabled(enable); }

void KjAWBPanel::setTempValue(unsigned int value, unsigned int min, unsigned int max) {
  SetRowSlider(tempSlider_, value, min, max);
}

bool KjAWBPanel::isAutoWB() const { return autoBox_->isChecked(); }
int KjAWBPanel::getTempSliderPos() const { return tempSlider_->value(); }
void KjAWBPanel::setTempLabel(int value) { tempLabel_->setNum(value); }
