/*
 * Holds two sets of speed controls in one grid: a level slider with low and high labels, and a
 * precise rate slider with its labels, to which the bandwidth controls can be added. All of them
 * are created once, and the two show methods switch between the forms by visibility alone. The
 * level and bandwidth sliders report each change of value through signals, whether the user or
 * code made it.
 */
#include "panels/frame/frame_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"

namespace {
constexpr int kSpeedLevelTop = 3;
constexpr int kBandwidthTop = 100;
constexpr int kFrameGridColumns = 8;
}  // namespace

KjFramePanel::KjFramePanel(QWidget* dock) : KjPanel(nullptr), hostWidget(dock) {
  setObjectName(QStringLiteral("framePanel"));
  initPanel();
}

void KjFramePanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/speed.png");
  m_title = MapLoader::value("ids_framerate");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

// Builds the controls of both forms and hides none of them, so showFramrate() or
// showPreciseFramerate() has to be called to choose one.
void KjFramePanel::initGroupBox() {
  groupBox = new QGroupBox;
  auto* grid = new QGridLayout;
  lowLabel = new QLabel(MapLoader::value("ids_low"), groupBox);
  highLabel = new QLabel(MapLoader::value("ids_high"), groupBox);
  grid->addWidget(lowLabel, 0, 0, Qt::AlignLeft);
  grid->addWidget(highLabel, 0, 7, Qt::AlignRight);
  frameSpeedSlider = new QSlider(Qt::Horizontal, groupBox);
  // The starting range of four levels, 0 to 3; setFrameSpeedValue() can replace it.
  frameSpeedSlider->setRange(0, kSpeedLevelTop);
  frameSpeedSlider->setTickInterval(1);
  frameSpeedSlider->setTickPosition(QSlider::TicksAbove);
  connect(frameSpeedSlider, &QSlider::valueChanged, this, &KjFramePanel::onValueChangedFrameSpeedLevel);
  grid->addWidget(frameSpeedSlider, 1, 0, 1, kFrameGridColumns);
  auto* band = new QHBoxLayout;
  bandwidthCaption = new QLabel(MapLoader::value("ids_bandw"), groupBox);
  bandwidthValueLabel = new QLabel(QStringLiteral("100%"), groupBox);
  bandwidthMaxLabel = new QLabel(QStringLiteral("100%"), groupBox);
  band->addWidget(bandwidthCaption);
  band->addStretch(1);
  band->addWidget(bandwidthValueLabel);
  band->addStretch(1);
  band->addWidget(bandwidthMaxLabel);
  grid->addLayout(band, 2, 0, 1, kFrameGridColumns);
  bandwidthSlider = new QSlider(Qt::Horizontal, groupBox);
  bandwidthSlider->setRange(0, kBandwidthTop);
  bandwidthSlider->setTickInterval(1);
  // Set before the connection below, so that building the panel emits no valueBandWidthChanged;
  // the value matches the "100%" the label starts with.
  bandwidthSlider->setValue(kBandwidthTop);
  connect(bandwidthSlider, &QSlider::valueChanged, this, &KjFramePanel::valueBandWidthChanged);
  grid->addWidget(bandwidthSlider, 3, 0, 1, kFrameGridColumns);
  auto* rate = new QHBoxLayout;
  frameRateCaption = new QLabel(MapLoader::value("ids_framerate"), groupBox);
  frameRateValueLabel = new QLabel(groupBox);
  frameRateRangeLabel = new QLabel(groupBox);
  rate->addWidget(frameRateCaption);
  rate->addStretch(1);
  rate->addWidget(frameRateValueLabel);
  rate->addStretch(1);
  rate->addWidget(frameRateRangeLabel);
  grid->addLayout(rate, 4, 0, 1, kFrameGridColumns);
  preciseFrameRateSlider = new QSlider(Qt::Horizontal, groupBox);
  grid->addWidget(preciseFrameRateSlider, 5, 0, 1, kFrameGridColumns);
  // Belongs to neither form, so it stays visible in both. No member keeps it; groupBox owns it as
  // its parent.
  auto* desc = new QLabel(MapLoader::value("IDD_CAMERASPEED.com"), groupBox);
  desc->setWordWrap(true);
  grid->addWidget(desc, 6, 0, 4, kFrameGridColumns);
  groupBox->setLayout(grid);
}

void KjFramePanel::setFrameSpeedValue(unsigned int value, unsigned int min, unsigned int max) {
  // The range goes first because QSlider clamps: with 0 to 3 still in force, a value of 5 would
  // stop at 3. When min and max are both 0 the old range stays and limits the value.
  if (min != 0 || max != 0) frameSpeedSlider->setRange(int(min), int(max));
  frameSpeedSlider->setValue(int(value));
}

void KjFramePanel::showPreciseFramerate(bool bandwidth) {
  // The casts give the list a single element type; sliders and labels mixed would not let the
  // compiler deduce one.
  for (QWidget* w :
       {static_cast<QWidget*>(frameSpeedSlider), static_cast<QWidget*>(lowLabel), static_cast<QWidget*>(highLabel)})
    w->setVisible(false);
  for (QWidget* w : {static_cast<QWidget*>(preciseFrameRateSlider), static_cast<QWidget*>(frameRateCaption),
                     static_cast<QWidget*>(frameRateValueLabel), static_cast<QWidget*>(frameRateRangeLabel)})
    w->setVisible(true);
  for (QWidget* w : {static_cast<QWidget*>(bandwidthSlider), static_cast<QWidget*>(bandwidthCaption),
                     static_cast<QWidget*>(bandwidthValueLabel), static_cast<QWidget*>(bandwidthMaxLabel)})
    w->setVisible(bandwidth);
}

void KjFramePanel::showFramrate() {
  // Called for its last loop, which hides the four bandwidth controls. Its other two loops are
  // then reversed below: the precise controls are hidden and the level controls shown again.
  showPreciseFramerate(false);
  for (QWidget* w : {static_cast<QWidget*>(preciseFrameRateSlider), static_cast<QWidget*>(frameRateCaption),
                     static_cast<QWidget*>(frameRateValueLabel), static_cast<QWidget*>(frameRateRangeLabel)})
    w->setVisible(false);
  for (QWidget* w :
       {static_cast<QWidget*>(frameSpeedSlider), static_cast<QWidget*>(lowLabel), static_cast<QWidget*>(highLabel)})
    w->setVisible(true);
}

void KjFramePanel::onValueChangedFrameSpeedLevel(int value) { emit valueFrameSpeedChanged(value); }
