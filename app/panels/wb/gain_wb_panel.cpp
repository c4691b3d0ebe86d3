/*
 * Gives the gain members their three colour rows and routes setters and labels to the right one.
 * makeGainRows must run first, as all other methods use the widgets it creates; placeGainRow then
 * puts a colour into the member's own grid. Slider changes come back through the connections made
 * in makeSlider.
 */
#include "panels/wb/gain_wb_panel.h"

#include <QLabel>
#include <QSlider>

#include "base/map_loader.h"
#include "panels/framework/slider_row.h"

// Each label follows its slider because makeValueLabel reads the slider's position, so the red
// label starts at "-101". The caption indexes must match the colour numbers that placeGainRow
// takes.
void KjGainWBPanel::makeGainRows() {
  red_ = makeSlider(kWBGainMin, kWBGainMax, kWBRedStart, &KjWBPanel::valueWBRChanged, &KjWBPanel::setWBRLabel);
  green_ = makeSlider(kWBGainMin, kWBGainMax, kWBGreenStart, &KjWBPanel::valueWBGChanged, &KjWBPanel::setWBGLabel);
  blue_ = makeSlider(kWBGainMin, kWBGainMax, kWBBlueStart, &KjWBPanel::valueWBBChanged, &KjWBPanel::setWBBLabel);
  redLabel_ = makeValueLabel(red_);
  greenLabel_ = makeValueLabel(green_);
  blueLabel_ = makeValueLabel(blue_);
  captions_[0] = new QLabel(MapLoader::value("ids_red"));
  captions_[1] = new QLabel(MapLoader::value("ids_green"));
  captions_[2] = new QLabel(MapLoader::value("ids_blue"));
}

// `colour` must be 0 to 2, since it indexes all three arrays directly.
void KjGainWBPanel::placeGainRow(QGridLayout* grid, int colour, int row) {
  QSlider* sliders[3] = {red_, green_, blue_};
  QLabel* labels[3] = {redLabel_, greenLabel_, blueLabel_};
  PlaceSliderRow(grid, row, captions_[colour], labels[colour], sliders[colour]);
}

void KjGainWBPanel::enableWBR(bool enable) { red_->setEnabled(enable); }
void KjGainWBPanel::enableWBG(bool enable) { green_->setEnabled(enable); }
void KjGainWBPanel::enableWBB(bool enable) { blue_->setEnabled(enable); }

// The unsigned words can carry signed gains: with 32 bits, -101 arrives as 4294967195.
void KjGainWBPanel::setWBRValue(unsigned int value, unsigned int min, unsigned int max) {
  SetRowSlider(red_, value, min, max);
}
void KjGainWBPanel::setWBGValue(unsigned int value, unsigned int min, unsigned int max) {
  SetRowSlider(green_, value, min, max);
}
void KjGainWBPanel::setWBBValue(unsigned int value, unsigned int min, unsigned int max) {
  SetRowSlider(blue_, value, min, max);
}

int KjGainWBPanel::getWBRSliderPos() const { return red_->value(); }
int KjGainWBPanel::getWBGSliderPos() const { return green_->value(); }
int KjGainWBPanel::getWBBSliderPos() const { return blue_->value(); }
void KjGainWBPanel::setWBRLabel(int value) { redLabel_->setNum(value); }
void KjGainWBPanel::setWBGLabel(int value) { greenLabel_->setNum(value); }
void KjGainWBPanel::setWBBLabel(int value) { blueLabel_->setNum(value); }
