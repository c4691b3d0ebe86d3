/*
 * Builds the gain panel in one of two layouts from one set of controls. initGroupBox creates every
 * control in both variants, so the other methods need no null checks; only the placing differs. A
 * user's click on a radio goes out as wbMode, while setWBMode only checks a radio. The enable
 * methods read the radios through gated.
 */
#include "panels/wb/rgbwb_panel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "base/map_loader.h"

namespace {
// Button-group ids of the radios.
constexpr int kIdGlobal = 0, kIdManual = 1, kIdRegion = 2;
// wbMode values.
constexpr int kModeManual = 0, kModeGlobal = 1, kModeRegion = 2;
}  // namespace

// initPanel runs from this body because virtual calls reach this class's overrides only once its
// bases and members are constructed; withModes_ is set by then, and initGroupBox depends on it.
KjRGBWBPanel::KjRGBWBPanel(QWidget* parent, bool withModes) : KjGainWBPanel(parent), withModes_(withModes) {
  setObjectName(withModes ? QStringLiteral("rgbwbModesPanel") : QStringLiteral("rgbwbPanel"));
  initPanel();
}

void KjRGBWBPanel::initGroupBox() {
  defButton_ = makeDefaultsButton();
  wbButton_ = makeWBButton();
  modes_ = new QButtonGroup(this);
  global_ = new QRadioButton(MapLoader::value("IDD_CAMERAWB.gl"));
  manual_ = new QRadioButton(MapLoader::value("IDD_CAMERAWB.m"));
  region_ = new QRadioButton(MapLoader::value("IDD_CAMERAWB.roi"));
  modes_->addButton(global_, kIdGlobal);
  modes_->addButton(manual_, kIdManual);
  modes_->addButton(region_, kIdRegion);
  global_->setChecked(true);
  // clicked comes from a user's click and not from setChecked, which is why setWBMode can move the
  // radios without emitting wbMode.
  for (QRadioButton* radio : {global_, manual_, region_})
    connect(radio, &QRadioButton::clicked, this, &KjRGBWBPanel::onRadioClickedWB);
  makeGainRows();

  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  // A gain row takes two grid rows. With modes the radios use rows 1 and 2, red 3 and 4, blue 5
  // and 6; without them red starts at 1, green at 3 and blue at 5.
  if (withModes_) {
    grid->addWidget(global_, 1, 0, Qt::AlignLeft);
    grid->addWidget(manual_, 2, 0, Qt::AlignLeft);
    placeGainRow(grid, 0, 3);
    placeGainRow(grid, 2, 5);
  } else {
    placeGainRow(grid, 0, 1);
    placeGainRow(grid, 1, 3);
    placeGainRow(grid, 2, 5);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(wbButton_);
  buttons->addWidget(defButton_);
  auto* body = new QVBoxLayout;
  body->addLayout(grid);
  body->addLayout(buttons);
  groupBox = new QGroupBox;
  groupBox->setLayout(body);
  // The controls a variant does not place stay children of the body, hidden.
  if (withModes_) {
    // Giving these widgets a parent ties their lifetime to the group box, and the explicit hide
    // keeps them hidden when the box is shown.
    for (QWidget* w : {static_cast<QWidget*>(region_), static_cast<QWidget*>(green_),
                       static_cast<QWidget*>(greenLabel_), static_cast<QWidget*>(captions_[1])}) {
      w->setParent(groupBox);
      w->setVisible(false);
    }
  } else {
    for (QWidget* w : {global_, manual_, region_}) {
      w->setParent(groupBox);
      w->setVisible(false);
    }
  }
}

void KjRGBWBPanel::onRadioClickedWB() {
  const int id = modes_->checkedId();
  // Ids and modes differ for two radios: global is id 0 but mode 1, manual is id 1 but mode 0.
  // Anything else falls back to global.
  emit wbMode(id == kIdRegion ? kModeRegion : id == kIdManual ? kModeManual : kModeGlobal);
}

// An unknown mode leaves the checked radio as it is.
void KjRGBWBPanel::setWBMode(int mode) {
  if (mode == kModeManual)
    manual_->setChecked(true);
  else if (mode == kModeGlobal)
    global_->setChecked(true);
  else if (mode == kModeRegion)
    region_->setChecked(true);
}

bool KjRGBWBPanel::isManual() const { return manual_->isChecked(); }

// The radio is read at the moment of the call, so a later mode change takes effect on a control
// only at its next enable call.
bool KjRGBWBPanel::gated(bool enable, const QRadioButton* mode) const {
  return withModes_ ? enable && mode->isChecked() : enable;
}

void KjRGBWBPanel::enableWBR(bool enable) { red_->setEnabled(gated(enable, manual_)); }
void KjRGBWBPanel::enableWBG(bool enable) { green_->setEnabled(gated(enable, manual_)); }
void KjRGBWBPanel::enableWBB(bool enable) { blue_->setEnabled(gated(enable, manual_)); }
void KjRGBWBPanel::enableBtnPush(bool enable) { wbButton_->setEnabled(gated(enable, region_)); }
void KjRGBWBPanel::enableBtnDft(bool enable) { defButton_->setEnabled(enable); }

void KjRGBWBPanel::enableBtns(bool enable) {
  defButton_->setEnabled(enable);
  enableBtnPush(enable);
}

void KjRGBWBPanel::enableWBMode(bool enable) {
  for (QRadioButton* radio : {global_, manual_, region_}) radio->setEnabled(enable);
}
