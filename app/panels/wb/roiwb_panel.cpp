/*
 * Builds a gain panel with three mode radios and keeps the gain sliders enabled only as the chosen
 * mode allows. Clicks and outside calls both pass through setAutoWB, which checks the radio and
 * switches the gains; only a click also emits stateAutoWBChanged.
 */
#include "panels/wb/roiwb_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/map_loader.h"

namespace {
constexpr int kManual = 0, kGlobalAuto = 1, kRegion = 2;
}  // namespace

KjROIWBPanel::KjROIWBPanel(QWidget* parent) : KjGainWBPanel(parent) {
  setObjectName(QStringLiteral("roiwbPanel"));
  initPanel();
}

void KjROIWBPanel::initGroupBox() {
  global_ = new QRadioButton(MapLoader::value("ids_glauto"));
  manual_ = new QRadioButton(MapLoader::value("ids_mau"));
  region_ = new QRadioButton(MapLoader::value("ids_roi"));
  for (QRadioButton* radio : {global_, manual_, region_})
    connect(radio, &QRadioButton::clicked, this, &KjROIWBPanel::onWBRadioClicked);
  makeGainRows();
  defButton_ = makeDefaultsButton();

  auto* radios = new QVBoxLayout;
  for (QRadioButton* radio : {global_, manual_, region_}) radios->addWidget(radio, 1, Qt::AlignLeft);
  auto* grid = new QGridLayout;
  // Two grid rows per colour: red starts at row 0, green at 2, blue at 4.
  for (int colour = 0; colour < 3; ++colour) placeGainRow(grid, colour, 2 * colour);
  auto* body = new QVBoxLayout;
  body->addLayout(radios);
  body->addLayout(grid);
  body->addWidget(defButton_);
  groupBox = new QGroupBox;
  groupBox->setLayout(body);
}

// sender() tells which radio was clicked, so this slot works only when invoked by a radio's
// signal. The panel is updated before the emit, so a receiver that asks isManual() or isROi() gets
// the new mode.
void KjROIWBPanel::onWBRadioClicked() {
  const QObject* from = sender();
  const int value = from == global_ ? kGlobalAuto : from == region_ ? kRegion : kManual;
  setAutoWB(value);
  emit stateAutoWBChanged(value);
}

// setChecked does not raise clicked, so a call from outside does not loop back through
// onWBRadioClicked.
void KjROIWBPanel::setAutoWB(int value) {
  // The radios are exclusive among themselves: the one checked last wins.
  if (value == kManual)
    manual_->setChecked(true);
  else if (value == kRegion)
    region_->setChecked(true);
  else
    global_->setChecked(true);
  // The value decides here, not the radios: 0 enables the three gains, 1 or 2 disables them.
  enableWBR(value == kManual);
  enableWBG(value == kManual);
  enableWBB(value == kManual);
}

bool KjROIWBPanel::isManual() const { return manual_->isChecked(); }
bool KjROIWBPanel::isROi() const { return region_->isChecked(); }
void KjROIWBPanel::enableBtnDft(bool enable) { defButton_->setEnabled(enable); }

void KjROIWBPanel::enableWBMode(bool enable) {
  for (QRadioButton* radio : {global_, manual_, region_}) radio->setEnabled(enable);
}
