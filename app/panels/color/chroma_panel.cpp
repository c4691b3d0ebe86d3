/*
 * Builds the radio buttons that choose the colour output and reports a click as a mode number.
 * Each radio's click runs through one slot, which reads the button group for the checked id, so
 * the group is the single record of the mode. The radios are wired to clicked rather than toggled,
 * so a mode set by code is not sent back as a user's choice.
 */
#include "panels/color/chroma_panel.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"

KjChromaPanel::KjChromaPanel(QWidget* parent, bool withNegative)
    : KjPanel(nullptr), hostWidget(parent), withNegative_(withNegative) {
  setObjectName(withNegative ? QStringLiteral("chromaNegPanel") : QStringLiteral("chromaPanel"));
  initPanel();
}

void KjChromaPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/mode.png");
  m_title = MapLoader::value("ids_colorgray");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjChromaPanel::initGroupBox() {
  groupBox = new QGroupBox;
  colour_ = new QRadioButton(MapLoader::value("IDD_CAMERAMODE.color"), groupBox);
  grey_ = new QRadioButton(MapLoader::value("IDD_CAMERAMODE.gray"), groupBox);
  negative_ = new QRadioButton(MapLoader::value("IDD_CAMERAMODE.neg"), groupBox);
  modes_ = new QButtonGroup(this);
  // The ids are the mode numbers that clickedColorMode carries: renumbering them changes what
  // receivers get.
  modes_->addButton(colour_, 0);
  modes_->addButton(grey_, 1);
  modes_->addButton(negative_, 2);
  colour_->setChecked(true);
  auto* body = new QVBoxLayout;
  body->addWidget(colour_);
  body->addWidget(grey_);
  // The negative radio exists in both variants, so its accessor is never null after this; without
  // a place in the layout it must be hidden, or it would show at the box's corner.
  if (withNegative_)
    body->addWidget(negative_);
  else
    negative_->setVisible(false);
  for (QRadioButton* radio : {colour_, grey_, negative_})
    connect(radio, &QRadioButton::clicked, this, &KjChromaPanel::onClickedColorMode);
  groupBox->setLayout(body);
}

void KjChromaPanel::onClickedColorMode() { emit clickedColorMode(modes_->checkedId(), colour_->isChecked()); }

void KjChromaPanel::setColorModeChecked(bool colour) { (colour ? colour_ : grey_)->setChecked(true); }
