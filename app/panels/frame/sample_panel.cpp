/*
 * Lets the user choose between binning and skipping with two radio buttons. setSubSampleMode()
 * sets them from outside, and a click comes back as clickedSubSample with the code of the checked
 * button.
 */
#include "panels/frame/sample_panel.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"

KjSamplePanel::KjSamplePanel(QWidget* dock) : KjPanel(nullptr), hostWidget(dock) {
  setObjectName(QStringLiteral("samplePanel"));
  initPanel();
}

void KjSamplePanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/sample.png");
  m_title = MapLoader::value("ids_sampling");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjSamplePanel::initGroupBox() {
  groupBox = new QGroupBox;
  bin = new QRadioButton(MapLoader::value("ids_bin"), groupBox);
  skip = new QRadioButton(MapLoader::value("ids_skip"), groupBox);
  auto* body = new QVBoxLayout;
  for (QRadioButton* b : {bin, skip}) {
    body->addWidget(b);
    // setChecked() does not emit clicked, which keeps setSubSampleMode() silent.
    connect(b, &QRadioButton::clicked, this, &KjSamplePanel::onClickedSubsample);
  }
  groupBox->setLayout(body);
}

void KjSamplePanel::setSubSampleMode(int mode, bool checked) {
  if (mode == 0) {
    // Being auto-exclusive, the buttons cannot both end up checked: mode 0 with checked false
    // selects skip through the next line.
    bin->setChecked(checked);
    skip->setChecked(!checked);
  } else if (mode == 1) {
    skip->setChecked(checked);
    bin->setChecked(!checked);
  } else {
    setEnable(false);
  }
}

void KjSamplePanel::onClickedSubsample(bool checked) {
  const int code = bin->isChecked() ? 0 : skip->isChecked() ? 1 : -1;
  emit clickedSubSample(code, checked);
}
