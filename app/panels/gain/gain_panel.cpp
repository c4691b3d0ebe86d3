/*
 * Translates between radio buttons and gain mode numbers. A user's click runs through
 * onClickedGain() to the clickedGain signal, while setGainMode() sets the buttons from a kind and
 * a value. The buttons are connected by clicked, which setChecked() does not emit, so a mode set
 * by the program is not sent back.
 */
#include "panels/gain/gain_panel.h"

#include <array>

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"

namespace {
constexpr int kGainKindTwo = 0;
constexpr int kGainKindMcg = 1;
constexpr int kGainKindHdr = 2;
}  // namespace

KjGainPanel::KjGainPanel(QWidget* parent) : KjPanel(nullptr), hostWidget(parent) {
  setObjectName(QStringLiteral("gainPanel"));
  initPanel();
}

void KjGainPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/cg.png");
  m_title = MapLoader::value("ids_cvtgain");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjGainPanel::initGroupBox() {
  groupBox = new QGroupBox;
  // The shared parent makes the four buttons exclusive, hidden ones included.
  hcg = new QRadioButton(QStringLiteral("HCG"), groupBox);
  lcg = new QRadioButton(QStringLiteral("LCG"), groupBox);
  hdr = new QRadioButton(QStringLiteral("HDR"), groupBox);
  mcg = new QRadioButton(QStringLiteral("MCG"), groupBox);
  auto* body = new QVBoxLayout;
  for (QRadioButton* b : {hcg, mcg, lcg, hdr}) {
    body->addWidget(b);
    connect(b, &QRadioButton::clicked, this, &KjGainPanel::onClickedGain);
  }
  groupBox->setLayout(body);
}

void KjGainPanel::onClickedGain(bool checked) {
  // One slot serves all four buttons, so the mode is read from the checked one; HDR and MCG both
  // give 2.
  int mode = -1;
  if (lcg->isChecked())
    mode = 0;
  else if (hcg->isChecked())
    mode = 1;
  else if (hdr->isChecked() || mcg->isChecked())
    mode = 2;
  emit clickedGain(mode, checked);
}

void KjGainPanel::setGainMode(int kind, int value, bool checked) {
  QRadioButton* third = nullptr;
  if (kind == kGainKindTwo) {
    hdr->setVisible(false);
    mcg->setVisible(false);
  } else if (kind == kGainKindMcg || kind == kGainKindHdr) {
    hdr->setVisible(kind == kGainKindHdr);
    mcg->setVisible(kind == kGainKindMcg);
    third = kind == kGainKindHdr ? hdr : mcg;
  } else {
    return;
  }
  // The highest valid value: 1 for two modes, 2 with a third. It also keeps the loop below off the
  // null third entry.
  const int top = third ? 2 : 1;
  if (value < 0 || value > top) {
    setEnable(false);
    return;
  }
  // The buttons are exclusive: the one of the value is checked last.
  const std::array<QRadioButton*, 3> buttons = {lcg, hcg, third};
  for (int i = 0; i <= top; ++i) {
    if (i != value) buttons[size_t(i)]->setChecked(!checked);
  }
  buttons[size_t(value)]->setChecked(checked);
}
