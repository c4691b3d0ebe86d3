/*
 * Turns three exclusive radio buttons into a light code and an exposure-time step. A check set by
 * the user or by setChecked() goes through the same toggled signal to onClickedLightFrequency(),
 * which reads the buttons, sends the code and then the step that StepOf() gives for it.
 */
#include "panels/power/power_panel.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"

namespace {
// The light's codes and the exposure-time steps that suit it, in ms.
constexpr int kCode60Hz = 0;
constexpr int kCode50Hz = 1;
constexpr int kCodeDc = 2;
constexpr float kStep60Hz = 8.333333f;
constexpr float kStep50Hz = 10.0f;
constexpr float kStepDc = 0.001f;
}  // namespace

KjPowerPanel::KjPowerPanel(QWidget* dock) : KjPanel(nullptr), hostWidget(dock) {
  setObjectName(QStringLiteral("powerPanel"));
  initPanel();
}

void KjPowerPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/light.png");
  m_title = MapLoader::value("ids_power");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjPowerPanel::initGroupBox() {
  groupBox = new QGroupBox;
  // The common parent is what makes the radio buttons exclusive, so they must stay siblings.
  ac50 = new QRadioButton(MapLoader::value("IDD_CAMERALS.ac50"), groupBox);
  ac60 = new QRadioButton(MapLoader::value("IDD_CAMERALS.ac60"), groupBox);
  dc = new QRadioButton(MapLoader::value("IDD_CAMERALS.dc"), groupBox);
  auto* desc = new QLabel(MapLoader::value("IDD_CAMERALS.desc"), groupBox);
  desc->setWordWrap(true);
  auto* body = new QVBoxLayout;
  for (QRadioButton* b : {ac50, ac60, dc}) {
    body->addWidget(b);
    connect(b, &QRadioButton::toggled, this, &KjPowerPanel::onClickedLightFrequency);
  }
  body->addWidget(desc);
  groupBox->setLayout(body);
}

float KjPowerPanel::StepOf(int code) { return code == kCode50Hz ? kStep50Hz : code == kCode60Hz ? kStep60Hz : kStepDc; }

void KjPowerPanel::onClickedLightFrequency(bool checked) {
  // The exclusive group also toggles the button that loses its check.
  if (!checked) return;
  int code = -1;
  if (ac50->isChecked())
    code = kCode50Hz;
  else if (ac60->isChecked())
    code = kCode60Hz;
  else if (dc->isChecked())
    code = kCodeDc;
  emit clickedLightFrequency(code, true);
  emit expTimeStepChanged(StepOf(code));
}

// Qt ignores unchecking the checked button of an exclusive group. With 50 Hz checked,
// setChecked(1, false) therefore changes and sends nothing; checking another code is the way to
// move the check.
void KjPowerPanel::setChecked(int code, bool checked) {
  QRadioButton* button = code == kCode60Hz ? ac60 : code == kCode50Hz ? ac50 : code == kCodeDc ? dc : nullptr;
  if (button) button->setChecked(checked);
}
