/*
 * Builds a single horizontal slider with its value and end labels, and forwards the slider's
 * changes directly as the panel's own signal. Nothing here links the slider to the value label, so
 * whoever handles sliderValChanged has to call setBlackLevelVal() for the number to follow.
 */
#include "panels/black/blacklevel_panel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"

namespace {
constexpr int kBlackLevelTop = 31;
}  // namespace

KjBlackLevelPanel::KjBlackLevelPanel(QWidget* dock) : KjPanel(nullptr), hostWidget(dock) {
  setObjectName(QStringLiteral("blackLevelPanel"));
  initPanel();
}

void KjBlackLevelPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/blacklevel.png");
  m_title = MapLoader::value("ids_bl");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjBlackLevelPanel::initGroupBox() {
  groupBox = new QGroupBox;
  value = new QLabel(QStringLiteral("0"), groupBox);
  maximum = new QLabel(QString::number(kBlackLevelTop), groupBox);
  levelSlider = new QSlider(Qt::Horizontal, groupBox);
  levelSlider->setRange(0, kBlackLevelTop);
  levelSlider->setTickInterval(1);
  levelSlider->setValue(0);
  connect(levelSlider, &QSlider::valueChanged, this, &KjBlackLevelPanel::sliderValChanged);
  auto* top = new QHBoxLayout;
  top->addStretch(1);
  top->addWidget(value);
  auto* range = new QHBoxLayout;
  range->addWidget(new QLabel(QStringLiteral("0"), groupBox));
  range->addStretch(1);
  range->addWidget(maximum);
  auto* body = new QVBoxLayout;
  body->addLayout(top);
  body->addLayout(range);
  body->addWidget(levelSlider);
  groupBox->setLayout(body);
}

void KjBlackLevelPanel::setBlackLevelVal(int v) { value->setText(QString::number(v)); }

// Lowering the maximum below the current value makes the slider clamp and emit: at 31,
// setRange(15) moves it to 15 and sends sliderValChanged(15), while the value label keeps its
// text.
void KjBlackLevelPanel::setRange(int max) {
  levelSlider->setRange(0, max);
  maximum->setText(QString::number(max));
}
