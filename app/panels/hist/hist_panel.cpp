/*
 * Wires the histogram widget, the channel selector and two buttons together and passes their
 * signals on as the panel's own. Modes, levels and histograms come in through the setters. A
 * collapse, an expansion and a mode change all emit the same code, so a receiver has to ask the
 * panel for its state.
 */
#include "panels/hist/hist_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

#include "base/map_loader.h"
#include "base/style.h"
#include "panels/framework/nav_bar.h"

namespace {
constexpr int kHistWidgetHeight = 120;
constexpr int kRgbIndex = 3;
constexpr unsigned char kGreyChannel = 4;
}  // namespace

KjHistPanel::KjHistPanel(QWidget* dock) : KjPanel(nullptr), hostWidget(dock) {
  setObjectName(QStringLiteral("histPanel"));
  initPanel();
}

void KjHistPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/histogram.png");
  m_title = MapLoader::value("ids_histogram");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjHistPanel::fillColourChannels() {
  // The items follow channels 0 to 3, so kRgbIndex serves as both list index and channel number.
  for (const char* key : {"ids_red", "ids_green", "ids_blue", "ids_rgb"}) channelCombo->addItem(MapLoader::value(key));
  channelCombo->setCurrentIndex(kRgbIndex);
  histWidget->setHistogramChannel(kRgbIndex);
}

void KjHistPanel::initGroupBox() {
  groupBox = new QGroupBox;
  histWidget = new KjHistWidget(groupBox);
  histWidget->setFixedHeight(DpiScale(kHistWidgetHeight));
  connect(histWidget, &KjHistWidget::levelChanged, this, &KjHistPanel::levelChanged);
  channelCombo = new QComboBox(groupBox);
  fillColourChannels();
  // Connected after the first fill, so that filling the list during construction does not emit the
  // panel's currentIndexChanged.
  connect(channelCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &KjHistPanel::currentIndexChanged);
  dftButton = new QPushButton(MapLoader::value("ids_defaults"), groupBox);
  autoButtonW = new QPushButton(MapLoader::value("ids_auto"), groupBox);
  connect(dftButton, &QPushButton::clicked, this, &KjHistPanel::clickedHisDft);
  connect(autoButtonW, &QPushButton::clicked, this, &KjHistPanel::clickedHisAuto);
  auto* grid = new QGridLayout;
  grid->addWidget(histWidget, 0, 0, 7, 8);
  grid->addWidget(channelCombo, 7, 0, 1, 2);
  grid->addWidget(dftButton, 7, 2, 1, 3);
  grid->addWidget(autoButtonW, 7, 5, 1, 3);
  groupBox->setLayout(grid);
}

void KjHistPanel::setHistMode(int mode) {
  // Refilling a filled list does emit: in mode 0 the index goes to -1, 0 and then 3. A mode other
  // than 0 or 1 leaves the list empty and the shown channel as it was.
  channelCombo->clear();
  if (mode == 0) {
    fillColourChannels();
  } else if (mode == 1) {
    channelCombo->addItem(MapLoader::value("ids_gray"));
    histWidget->setHistogramChannel(kGreyChannel);
  }
}

void KjHistPanel::reset(bool compact) {
  KjPanel::reset(compact);
  // Sent after the base call, so a receiver finds the new mode in place.
  emit histPanelHideStatusChanged(kHideStatusCode);
}

void KjHistPanel::switchNavBar() {
  KjPanel::switchNavBar();
  emit histPanelHideStatusChanged(kHideStatusCode);
}
