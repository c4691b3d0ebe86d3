/*
 * Shows the bandwidth slider with its current, lowest and highest values as text. setBpsPosition()
 * picks the divisor from the range, and shown() applies it to all three labels, so they stay in
 * one unit. Each change of the slider's value, by hand or by code, rewrites the current label and
 * then emits the unscaled value.
 */
#include "panels/format/bps_panel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"

namespace {
// Compared with the maximum only: one of 1999 is shown as "1999", one of 2000 as "2.0".
constexpr int kBpsWideFrom = 2000;
constexpr int kBpsWideDivisor = 1000;
}  // namespace

KjBpsPanel::KjBpsPanel(QWidget* dock) : KjPanel(nullptr), hostWidget(dock) {
  setObjectName(QStringLiteral("bpsPanel"));
  initPanel();
}

void KjBpsPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/bps.png");
  m_title = MapLoader::value("ids_bpsmb");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjBpsPanel::initGroupBox() {
  groupBox = new QGroupBox;
  current = new QLabel(QStringLiteral("0"), groupBox);
  minimum = new QLabel(QStringLiteral("0"), groupBox);
  maximum = new QLabel(QStringLiteral("0"), groupBox);
  bpsSlider = new QSlider(Qt::Horizontal, groupBox);
  dftButton = new QPushButton(MapLoader::value("ids_defaults"), groupBox);
  auto* top = new QHBoxLayout;
  top->addStretch(1);
  top->addWidget(current, 0, Qt::AlignRight);
  auto* range = new QHBoxLayout;
  range->addWidget(minimum, 0, Qt::AlignLeft);
  range->addStretch(1);
  range->addWidget(maximum, 0, Qt::AlignRight);
  auto* body = new QVBoxLayout;
  body->addLayout(top);
  body->addLayout(range);
  body->addWidget(bpsSlider);
  body->addWidget(dftButton);
  groupBox->setLayout(body);
  connect(bpsSlider, &QSlider::sliderPressed, this, &KjBpsPanel::sliderPressed);
  connect(bpsSlider, &QSlider::sliderReleased, this, &KjBpsPanel::sliderReleased);
  connect(dftButton, &QPushButton::clicked, this, [this] { emit clickedBpsDft(); });
  connect(bpsSlider, &QSlider::valueChanged, this, [this](int value) {
    current->setText(shown(value));
    emit valueBpsChanged(value);
  });
}

// With divisor 1000 small values are divided too: in a range of 500 to 5000 the minimum reads
// "0.5".
QString KjBpsPanel::shown(int value) const {
  return divisor_ == 1 ? QString::number(value) : QString::number(double(value) / divisor_, 'f', 1);
}

void KjBpsPanel::setBpsPosition(int value, int min, int max) {
  if (min != 0 || max != 0) {
    // Must precede the labels and setRange(), which all lead to shown(). setRange() may itself
    // move the slider: from 50, a new range of 100 to 3000 emits valueBpsChanged(100) before
    // setValue() runs.
    divisor_ = max < kBpsWideFrom ? 1 : kBpsWideDivisor;
    minimum->setText(shown(min));
    maximum->setText(shown(max));
    bpsSlider->setRange(min, max);
  }
  bpsSlider->setValue(value);
}
