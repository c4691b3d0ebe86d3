/*
 * Supplies the navigation bar and the wired sliders, labels and buttons from which the members
 * build their group boxes. Each helper connects its widget to the base's signals, so members only
 * place the result in a layout, which then gives it a parent.
 */
#include "panels/wb/wb_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"
#include "panels/framework/slider_row.h"

void KjWBPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/wb.png");
  m_title = MapLoader::value("ids_whitebalance");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

// `changed` and `label` are member pointers called on this object. The label operations are
// virtual, so a pointer to the base's setTempLabel still runs the member's override.
QSlider* KjWBPanel::makeSlider(int min, int max, int position, ValueSignal changed, ValueSignal label) {
  QSlider* slider = MakeRowSlider(min, max, position);
  connect(slider, &QSlider::sliderPressed, this, &KjWBPanel::sliderPressed);
  connect(slider, &QSlider::sliderReleased, this, &KjWBPanel::sliderReleased);
  connect(slider, &QSlider::valueChanged, this, [this, slider, changed, label](int value) {
    (this->*changed)(value);
    // What the slider holds now: a receiver may have moved it back.
    (this->*label)(slider->value());
  });
  return slider;
}

QLabel* KjWBPanel::makeValueLabel(const QSlider* slider) { return new QLabel(QString::number(slider->value())); }

// The signal forwards clicked's flag, which is false for a plain button that is not checkable.
QPushButton* KjWBPanel::makeDefaultsButton() {
  auto* button = new QPushButton(MapLoader::value("ids_defaults"));
  connect(button, &QPushButton::clicked, this, &KjWBPanel::clickedWBDft);
  return button;
}

QPushButton* KjWBPanel::makeWBButton() {
  auto* button = new QPushButton(MapLoader::value("ids_whitebalance"));
  connect(button, &QPushButton::clicked, this, &KjWBPanel::clickedWB);
  return button;
}
