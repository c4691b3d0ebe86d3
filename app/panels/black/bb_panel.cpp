/*
 * Builds four channel rows, each a name, a value label and a slider, and keeps them in arrays
 * indexed by Channel. The public per-channel calls all lead to the small setters here, and a
 * slider change runs through its channel's slot, which emits the panel's signal and then writes
 * the label. Blocking the panel's signals silences only the emit: the sliders still call the
 * slots, so the labels stay current.
 */
#include "panels/black/bb_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"

namespace {
constexpr int kBbSliderHeight = 16;
constexpr int kBbGridColumns = 8;
}  // namespace

KjBBPanel::KjBBPanel(QWidget* dock) : KjPanel(nullptr), hostWidget(dock) {
  setObjectName(QStringLiteral("bbPanel"));
  initPanel();
}

void KjBBPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/bb.png");
  m_title = MapLoader::value("ids_blackbalance");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjBBPanel::initGroupBox() {
  groupBox = new QGroupBox;
  bbBtn = new QPushButton(MapLoader::value("ids_blackbalance"), groupBox);
  connect(bbBtn, &QPushButton::clicked, this, &KjBBPanel::clickedBB);
  dftBtn = new QPushButton(MapLoader::value("ids_defaults"), groupBox);
  connect(dftBtn, &QPushButton::clicked, this, &KjBBPanel::clickedBBDft);
  // Both tables must follow the order of Channel, because the loop uses k for the text, the
  // handler and the arrays alike.
  const char* keys[ChannelCount] = {"ids_red", "ids_green", "ids_blue", "ids_gray"};
  void (KjBBPanel::*handlers[ChannelCount])(int) = {&KjBBPanel::onValueChangedBBRed, &KjBBPanel::onValueChangedBBGreen,
                                                    &KjBBPanel::onValueChangedBBBlue, &KjBBPanel::onValueChangedBBGray};
  auto* grid = new QGridLayout;
  for (int k = 0; k < ChannelCount; ++k) {
    names[k] = new QLabel(MapLoader::value(keys[k]), groupBox);
    sliders[k] = new QSlider(Qt::Horizontal, groupBox);
    sliders[k]->setMaximumHeight(kBbSliderHeight);
    values[k] = new QLabel(QStringLiteral("0"), groupBox);
    connect(sliders[k], &QSlider::valueChanged, this, handlers[k]);
    // Each channel takes two grid rows, labels above the slider: Blue (k = 2) has its labels in
    // row 5 and its slider in row 6.
    grid->addWidget(names[k], 2 * k + 1, 0, Qt::AlignLeft);
    grid->addWidget(values[k], 2 * k + 1, 7, Qt::AlignRight);
    grid->addWidget(sliders[k], 2 * k + 2, 0, 1, kBbGridColumns);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bbBtn);
  buttons->addWidget(dftBtn);
  auto* body = new QVBoxLayout;
  body->addLayout(grid);
  body->addLayout(buttons);
  groupBox->setLayout(body);
}

int KjBBPanel::GetBBRedSliderVal() const { return sliders[Red]->value(); }
int KjBBPanel::GetBBGreenSliderVal() const { return sliders[Green]->value(); }
int KjBBPanel::GetBBBlueSliderVal() const { return sliders[Blue]->value(); }
int KjBBPanel::GetBBGraySliderVal() const { return sliders[Gray]->value(); }

void KjBBPanel::setValue(Channel c, int v) { sliders[c]->setValue(v); }
// A range that excludes the current value makes the slider clamp it, which runs the channel's slot
// as a user's change would.
void KjBBPanel::setRange(Channel c, int lo, int hi) { sliders[c]->setRange(lo, hi); }
void KjBBPanel::setLabel(Channel c, int v) { values[c]->setText(QString::number(v)); }

void KjBBPanel::showRows(bool colour) {
  for (int k = 0; k < ChannelCount; ++k) {
    // True for exactly one group: with colour set, Gray gives true != true, hidden, while Red
    // gives false != true, shown; without it the results swap.
    const bool shown = (k == Gray) != colour;
    names[k]->setVisible(shown);
    sliders[k]->setVisible(shown);
    values[k]->setVisible(shown);
  }
}

void KjBBPanel::onValueChangedBBRed(int value) {
  // The emit comes first, so label text that a directly connected receiver sets during it is
  // replaced by the raw value on the next line.
  emit valueBBRedChanged(value);
  setLabel(Red, value);
}
void KjBBPanel::onValueChangedBBGreen(int value) {
  emit valueBBGreenChanged(value);
  setLabel(Green, value);
}
void KjBBPanel::onValueChangedBBBlue(int value) {
  emit valueBBBlueChanged(value);
  setLabel(Blue, value);
}
void KjBBPanel::onValueChangedBBGray(int value) {
  emit valueBBGrayChanged(value);
  setLabel(Gray, value);
}
