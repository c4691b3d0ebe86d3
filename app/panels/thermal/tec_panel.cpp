/*
 * Couples a cooler switch, a target temperature and a fan slider. Toggles of either radio button
 * meet in onTecStatusChanged(), which opens or closes the target controls, sends the state and may
 * move the fan. Fan moves meet in onFanSpeedLevelChanged(), which may in turn check the off
 * button. The setters drive the same widgets, so they set off the same chain.
 */
#include "panels/thermal/tec_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"

namespace {
// Tenths of a degree per degree.
constexpr int kTenths = 10;
}  // namespace

KjTecPanel::KjTecPanel(QWidget* dock) : KjPanel(nullptr), hostWidget(dock) {
  setObjectName(QStringLiteral("tecPanel"));
  initPanel();
}

void KjTecPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/cooling.png");
  m_title = MapLoader::value("ids_cool");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjTecPanel::initGroupBox() {
  groupBox = new QGroupBox;
  auto* tec = new QGroupBox(MapLoader::value("ids_tec"), groupBox);
  // The two buttons exclude each other because they share the parent `tec`.
  onBtn = new QRadioButton(MapLoader::value("ids_on"), tec);
  offBtn = new QRadioButton(MapLoader::value("ids_off"), tec);
  auto* tempLabel = new QLabel(
      MapLoader::value("ids_ttemp") + QStringLiteral("(") + MapLoader::value("ids_ucelsius") + QStringLiteral("):"),
      tec);
  // Neither this box nor the fan slider gets a range here, so Qt's default of 0 to 99 holds until
  // setTemp() or setFanSpeedValue() passes bounds.
  tempSpin = new QSpinBox(tec);
  tempSpin->setValue(0);
  applyBtn = new QPushButton(MapLoader::value("ids_apply"), tec);
  auto* tecGrid = new QGridLayout(tec);
  tecGrid->addWidget(onBtn, 0, 0, Qt::AlignLeft);
  tecGrid->addWidget(tempLabel, 1, 0, 1, 2, Qt::AlignLeft);
  tecGrid->addWidget(tempSpin, 1, 2, Qt::AlignRight);
  tecGrid->addWidget(applyBtn, 1, 3, Qt::AlignRight);
  tecGrid->addWidget(offBtn, 2, 0, Qt::AlignLeft);

  auto* fan = new QGroupBox(MapLoader::value("ids_fan"), groupBox);
  fanSpeedSlider = new QSlider(Qt::Horizontal, fan);
  fanSpeedSlider->setTickInterval(1);
  fanSpeedSlider->setTickPosition(QSlider::TicksAbove);
  auto* fanGrid = new QGridLayout(fan);
  fanGrid->addWidget(new QLabel(MapLoader::value("ids_off"), fan), 0, 0, Qt::AlignLeft);
  fanGrid->addWidget(new QLabel(MapLoader::value("ids_high"), fan), 0, 7, Qt::AlignRight);
  fanGrid->addWidget(fanSpeedSlider, 1, 0, 1, 8);

  auto* body = new QVBoxLayout;
  body->addWidget(tec);
  body->addWidget(fan);
  groupBox->setLayout(body);

  connect(onBtn, &QRadioButton::toggled, this, &KjTecPanel::onTecStatusChanged);
  connect(offBtn, &QRadioButton::toggled, this, &KjTecPanel::onTecStatusChanged);
  connect(applyBtn, &QPushButton::clicked, this, &KjTecPanel::onTecTempChanged);
  connect(fanSpeedSlider, &QSlider::valueChanged, this, &KjTecPanel::onFanSpeedLevelChanged);
}

void KjTecPanel::setTemp(int value, int min, int max) {
  // Integer division drops the tenths towards zero: 255 becomes 25 and -155 becomes -15. The range
  // is set first, since setValue() clamps to it.
  if (min != 0 || max != 0) tempSpin->setRange(min / kTenths, max / kTenths);
  tempSpin->setValue(value / kTenths);
}

// Checks the opposite button instead of unchecking one, as Qt does not let the checked button of
// an exclusive pair be unchecked.
void KjTecPanel::setTecOn(bool on) { (on ? onBtn : offBtn)->setChecked(true); }

void KjTecPanel::enableTecOn(bool enable) {
  onBtn->setEnabled(enable);
  offBtn->setEnabled(enable);
  // Enabling does not reopen the target and the apply button; onTecStatusChanged() does that when
  // the cooler is switched on.
  if (!enable) {
    tempSpin->setEnabled(false);
    applyBtn->setEnabled(false);
  }
}

void KjTecPanel::setFanSpeedValue(unsigned int value, unsigned int min, unsigned int max) {
  if (min != 0 || max != 0) fanSpeedSlider->setRange(int(min), int(max));
  fanSpeedSlider->setValue(int(value));
}

void KjTecPanel::enableFanSpeedSet(bool enable) { fanSpeedSlider->setEnabled(enable); }

void KjTecPanel::onTecStatusChanged() {
  // The state is read from the buttons, because the toggle may come from the one that lost its
  // check.
  const bool on = onBtn->isChecked();
  tempSpin->setEnabled(on);
  applyBtn->setEnabled(on);
  if (on) {
    emit tecStatusChanged(true, tempSpin->value());
    // Reaches onFanSpeedLevelChanged() at once, so the fan level goes out after the cooler's
    // state. A level above 0 leaves the off button alone, which ends the chain. In the second call
    // of a switch the slider is normally at its maximum already and sends nothing.
    fanSpeedSlider->setValue(fanSpeedSlider->maximum());
  } else if (offBtn->isChecked()) {
    emit tecStatusChanged(false, 0);
  }
}

// Editing the number sends nothing by itself; it goes out here or with the next switch to on.
void KjTecPanel::onTecTempChanged() { emit tecTempChanged(tempSpin->value()); }

void KjTecPanel::onFanSpeedLevelChanged(int level) {
  // Checked before the emit, so if the cooler was on, tecStatusChanged(false, 0) goes out ahead of
  // level 0. If off is already checked, nothing toggles.
  if (level == 0) offBtn->setChecked(true);
  emit fanSpeedLevelChanged(level);
}
