/*
 * Shows a light level on a slider with number labels and reports its changes. The slider's
 * valueChanged drives both the current-level label and valueLightChanged, for a user's drag and
 * for setLightPosition() alike. Press and release are passed straight on, so a receiver can tell
 * when the user holds the slider.
 */
#include "panels/light/light_panel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"

KjLightPanel::KjLightPanel(QWidget* dock) : KjPanel(nullptr), hostWidget(dock) {
  setObjectName(QStringLiteral("lightPanel"));
  initPanel();
}

void KjLightPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/lightsource.png");
  m_title = MapLoader::value("ids_lightsource");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjLightPanel::initGroupBox() {
  groupBox = new QGroupBox;
  const QString zero = QStringLiteral("0");
  curLbl = new QLabel(zero, groupBox);
  minLbl = new QLabel(zero, groupBox);
  maxLbl = new QLabel(zero, groupBox);
  auto* current = new QHBoxLayout;
  current->addStretch();
  current->addWidget(curLbl, 0, Qt::AlignRight);
  auto* ends = new QHBoxLayout;
  ends->addWidget(minLbl, 0, Qt::AlignLeft);
  ends->addStretch();
  ends->addWidget(maxLbl, 0, Qt::AlignRight);
  lightSlider = new QSlider(Qt::Horizontal, groupBox);
  auto* body = new QVBoxLayout;
  body->addLayout(current);
  body->addLayout(ends);
  body->addWidget(lightSlider);
  groupBox->setLayout(body);
  connect(lightSlider, &QSlider::sliderPressed, this, &KjLightPanel::sliderPressed);
  connect(lightSlider, &QSlider::sliderReleased, this, &KjLightPanel::sliderReleased);
  connect(lightSlider, &QSlider::valueChanged, this, [this](int value) {
    // Prints the slider's own value, so a level outside the range appears clamped.
    curLbl->setText(QString::number(value));
    emit valueLightChanged(value);
  });
}

void KjLightPanel::setLightPosition(int value, int min, int max) {
  if (min != 0 || max != 0) {
    minLbl->setText(QString::number(min));
    maxLbl->setText(QString::number(max));
    // Narrowing the range can itself move the slider: from 80, a range of 0 to 50 emits 50, and a
    // value of 20 then emits 20.
    lightSlider->setRange(min, max);
  }
  lightSlider->setValue(value);
}
