/*
 * Offers two independent check boxes and passes their clicks on as the panel's signals. The mirror
 * state is held in the boxes alone, so the setters have no copy to keep in step.
 */
#include "panels/sharp/flip_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"

// The argument is not the Qt parent: the base gets nullptr, and the widget is kept for the
// navigation bar.
KjFlipPanel::KjFlipPanel(QWidget* parent) : KjPanel(nullptr), hostWidget(parent) {
  setObjectName(QStringLiteral("flipPanel"));
  initPanel();
}

void KjFlipPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/flip.png");
  m_title = MapLoader::value("ids_flip");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjFlipPanel::initGroupBox() {
  groupBox = new QGroupBox;
  horizontal_ = new QCheckBox(MapLoader::value("ids_horz"), groupBox);
  vertical_ = new QCheckBox(MapLoader::value("ids_vert"), groupBox);
  // Connected to clicked, not to toggled or stateChanged; those would also fire for
  // setHFlipChecked() and send a value set by code back out.
  connect(horizontal_, &QCheckBox::clicked, this, &KjFlipPanel::clickedHFlip);
  connect(vertical_, &QCheckBox::clicked, this, &KjFlipPanel::clickedVFlip);
  auto* body = new QVBoxLayout;
  body->addWidget(horizontal_);
  body->addWidget(vertical_);
  groupBox->setLayout(body);
}

// clicked() is not emitted by setChecked: nothing to block.
void KjFlipPanel::setHFlipChecked(bool checked) { horizontal_->setChecked(checked); }
void KjFlipPanel::setVFlipChecked(bool checked) { vertical_->setChecked(checked); }
// Enabling or disabling leaves the check as it is and sends nothing.
void KjFlipPanel::enabledHFlip(bool enable) { horizontal_->setEnabled(enable); }
void KjFlipPanel::enabledVFlip(bool enable) { vertical_->setEnabled(enable); }
