/*
 * Shows the heating level as a ticked slider and passes its changes straight on as
 * heatvalchanged(). That holds for moves by the user and by setHeatValue() alike.
 */
#include "panels/thermal/heat_panel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"

namespace {
constexpr int kHeatLevels = 5;
}  // namespace

KjHeatPanel::KjHeatPanel(QWidget* dock) : KjPanel(nullptr), hostWidget(dock) {
  setObjectName(QStringLiteral("heatPanel"));
  initPanel();
}

void KjHeatPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/heat.png");
  m_title = MapLoader::value("ids_heat");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjHeatPanel::initGroupBox() {
  groupBox = new QGroupBox;
  auto* ends = new QHBoxLayout;
  ends->addWidget(new QLabel(MapLoader::value("ids_off"), groupBox));
  ends->addStretch();
  ends->addWidget(new QLabel(MapLoader::value("ids_high"), groupBox));
  heatSlider = new QSlider(Qt::Horizontal, groupBox);
  // The starting range, in force until setHeatValue() brings bounds of its own.
  heatSlider->setRange(0, kHeatLevels);
  heatSlider->setTickInterval(1);
  heatSlider->setTickPosition(QSlider::TicksAbove);
  auto* body = new QVBoxLayout;
  body->addLayout(ends);
  body->addWidget(heatSlider);
  groupBox->setLayout(body);
  connect(heatSlider, &QSlider::valueChanged, this, &KjHeatPanel::heatvalchanged);
}

void KjHeatPanel::setHeatValue(unsigned int value, unsigned int min, unsigned int max) {
  // The range must come before the value. With 0 to 5 in force, setting 7 first would clamp it to
  // 5, and a later range of 0 to 10 would not bring it back. Both bounds at 0 mean no range was
  // given.
  if (min != 0 || max != 0) heatSlider->setRange(int(min), int(max));
  heatSlider->setValue(int(value));
}
