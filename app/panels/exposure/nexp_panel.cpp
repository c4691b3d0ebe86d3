/*
 * Adds an auto exposure target to the time and gain controls KjExpPanel provides. A move of the
 * target slider always updates its label, but is passed on as a signal only while auto exposure is
 * on. The setters work on the same slider, so a value set by code can take the same path as one
 * set by the user.
 */
#include "panels/exposure/nexp_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include "base/map_loader.h"

namespace {
constexpr int kTargetMin = 16;
constexpr int kTargetMax = 220;
constexpr int kTargetStart = 120;
// A double, so that the division in setGainLabel() keeps its fraction: 150 gives "1.50", where an
// integer division would give 1.
constexpr double kGainUnit = 100.0;
}  // namespace

KjNExpPanel::KjNExpPanel(QWidget* parent) : KjExpPanel(parent) {
  setObjectName(QStringLiteral("nExpPanel"));
  initPanel();
}

void KjNExpPanel::initGroupBox() {
  makeCommonWidgets();
  aeTargetName = new QLabel(MapLoader::value("ids_expta"));
  aeTargetSlider = new QSlider(Qt::Horizontal);
  aeTargetSlider->setObjectName(QStringLiteral("aeTargetSlider"));
  aeTargetSlider->setMaximumHeight(kExpSliderHeight);
  aeTargetSlider->setRange(kTargetMin, kTargetMax);
  // Set after the range, because a new QSlider ends at 99 and would cut 120 down, and before the
  // connections below, so that building the panel emits no valueAETgtChanged.
  aeTargetSlider->setValue(kTargetStart);
  aeTargetLabel = new QLabel(QString::number(kTargetStart));
  aeTargetLabel->setObjectName(QStringLiteral("aeTargetLabel"));
  expGainLabel->setText(QStringLiteral("1.00"));

  connect(aeTargetSlider, &QSlider::valueChanged, this, &KjNExpPanel::onValueChangedAETgt);
  connect(expTimeSlider, &QSlider::valueChanged, this, &KjNExpPanel::onValueChangedExpTime);
  connect(expGainSlider, &QSlider::valueChanged, this, &KjNExpPanel::onValueChangedExpGain);
  connect(aeTargetSlider, &QSlider::sliderPressed, this, &KjExpPanel::sliderPressed);
  connect(aeTargetSlider, &QSlider::sliderReleased, this, &KjExpPanel::sliderReleased);

  auto* grid = new QGridLayout;
  grid->addWidget(aeBox, 0, 0, 1, kExpGridColumns, Qt::AlignLeft);
  grid->addWidget(aeTargetName, 2, 0, Qt::AlignLeft);
  grid->addWidget(aeTargetLabel, 2, kExpGridColumns - 1, Qt::AlignRight);
  grid->addWidget(aeTargetSlider, 3, 0, 1, kExpGridColumns);
  placeTimeAndGain(grid, 4);
  finishBody(grid);
}

void KjNExpPanel::onValueChangedAETgt(int value) {
  if (isAutoExp()) emit valueAETgtChanged(value);
  setTargetLabel(value);
}

// A request to enable takes effect only if auto exposure is on at the moment of the call; a
// request to disable always does.
void KjNExpPanel::enableTarget(bool enable) { aeTargetSlider->setEnabled(enable && isAutoExp()); }

// The range goes first, or the value would be clamped to the old one.
void KjNExpPanel::setTargetValue(int value, int min, int max) {
  SetSliderRange(aeTargetSlider, min, max);
  aeTargetSlider->setValue(value);
}

void KjNExpPanel::setTargetLabel(int value) { aeTargetLabel->setText(QString::number(value)); }

void KjNExpPanel::setGainLabel(int value) { expGainLabel->setText(QString::number(value / kGainUnit, 'f', 2)); }
