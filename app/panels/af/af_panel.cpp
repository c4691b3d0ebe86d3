/*
 * Builds the focus and zoom controls and turns what the user does with them into signals. The two
 * sliders sit at the centre: step buttons, repeat timers and the setters act by changing a
 * slider's value, and the valueChanged slots then refresh the labels and emit. A setter that
 * really moves a slider therefore emits too, just as a drag does. The distance ends given to
 * setAfPosition() are kept in nearUm_ and farUm_, because the slider slot needs them long after
 * that call.
 */
#include "panels/af/af_panel.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"

namespace {
constexpr int kRepeatMs = 100;
constexpr int kStepButtonSize = 20;
constexpr int kSliderMinHeight = 160;
constexpr int kSliderWidth = 10;
constexpr int kAfPanelCode = 13;
constexpr int kAfModeManual = 0;
constexpr int kAfModeAuto = 1;
constexpr int kAfModeOnce = 2;
constexpr int kAfModeReset = 3;

// Takes micrometres: 12500 gives "12.50mm".
QString Millimetres(double um) { return QString::number(um / 1000.0, 'f', 2) + QStringLiteral("mm"); }
// Takes tenths: 25 gives "2.5x".
QString Magnification(int tenths) { return QString::number(tenths / 10.0, 'f', 1) + QStringLiteral("x"); }
}  // namespace

// The dock is not passed to the base as parent; it is only kept in hostWidget, which must be set
// by the time initNavBar() hands it to the navigation bar.
KjAfPanel::KjAfPanel(QWidget* dock) : KjPanel(nullptr), hostWidget(dock) {
  setObjectName(QStringLiteral("afPanel"));
  initPanel();
}

void KjAfPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/af.png");
  m_title = MapLoader::value("ids_af");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjAfPanel::initGroupBox() {
  groupBox = new QGroupBox;
  // Iterating over the addresses of the fields lets the loop assign the members themselves. The
  // timers must exist before wireStep() connects to them further down.
  for (QTimer** t : {&focusDownTmr, &focusUpTmr, &zoomDownTmr, &zoomUpTmr}) {
    *t = new QTimer(this);
    (*t)->setInterval(kRepeatMs);
  }
  autoBtn = new QRadioButton(MapLoader::value("ids_auto"), groupBox);
  manualBtn = new QRadioButton(MapLoader::value("ids_mau"), groupBox);
  onceBtn = new QPushButton(MapLoader::value("ids_once"), groupBox);
  resetBtn = new QPushButton(MapLoader::value("ids_reset"), groupBox);
  auto stepButton = [this](const char* text) {
    auto* b = new QPushButton(QLatin1String(text), groupBox);
    b->setFixedSize(kStepButtonSize, kStepButtonSize);
    return b;
  };
  focusUpBtn = stepButton("+");
  focusDownBtn = stepButton("-");
  zoomUpBtn = stepButton("+");
  zoomDownBtn = stepButton("-");
  auto vertical = [this] {
    auto* s = new QSlider(Qt::Vertical, groupBox);
    s->setMinimumHeight(kSliderMinHeight);
    s->setFixedWidth(kSliderWidth);
    return s;
  };
  focusSld = vertical();
  zoomSld = vertical();
  const QString zero = QStringLiteral("0");
  focusTitle = new QLabel(MapLoader::value("ids_focus"), groupBox);
  zoomTitle = new QLabel(MapLoader::value("IDD_ZOOM.t"), groupBox);
  maxPos = new QLabel(zero, groupBox);
  farDist = new QLabel(zero, groupBox);
  minPos = new QLabel(zero, groupBox);
  nearDist = new QLabel(zero, groupBox);
  curPos = new QLabel(groupBox);
  curDist = new QLabel(groupBox);
  zoomMax = new QLabel(groupBox);
  zoomMin = new QLabel(groupBox);
  zoomVal = new QLabel(groupBox);

  grid = new QGridLayout;
  grid->setHorizontalSpacing(3);
  grid->setContentsMargins(0, 0, 0, 0);
  // Columns 0 to 2 belong to zoom, 5 to 9 to focus and 10 to the mode buttons; setZoom() relies on
  // the zoom columns. Each slider spans rows 1 to 5 between its "+" in row 0 and "-" in row 6, so
  // labels in row 1 stand at its top end and those in row 5 at its bottom end.
  grid->addWidget(zoomTitle, 0, 0, 1, 2, Qt::AlignRight);
  grid->addWidget(zoomMax, 1, 0, 1, 2, Qt::AlignRight);
  grid->addWidget(zoomVal, 2, 0, 1, 2, Qt::AlignRight);
  grid->addWidget(zoomMin, 5, 0, 1, 2, Qt::AlignRight);
  grid->addWidget(zoomUpBtn, 0, 2, Qt::AlignHCenter);
  grid->addWidget(zoomSld, 1, 2, 5, 1, Qt::AlignHCenter);
  grid->addWidget(zoomDownBtn, 6, 2, Qt::AlignHCenter);
  grid->addWidget(farDist, 1, 5, 1, 2, Qt::AlignRight);
  grid->addWidget(curDist, 2, 5, 1, 2, Qt::AlignRight);
  grid->addWidget(nearDist, 5, 5, 1, 2, Qt::AlignRight);
  grid->addWidget(focusUpBtn, 0, 7, Qt::AlignHCenter);
  grid->addWidget(focusSld, 1, 7, 5, 1, Qt::AlignHCenter);
  grid->addWidget(focusDownBtn, 6, 7, Qt::AlignHCenter);
  grid->addWidget(focusTitle, 0, 8, 1, 2, Qt::AlignLeft);
  grid->addWidget(maxPos, 1, 8, 1, 2, Qt::AlignLeft);
  grid->addWidget(curPos, 2, 8, 1, 2, Qt::AlignLeft);
  grid->addWidget(minPos, 5, 8, 1, 2, Qt::AlignLeft);
  grid->addWidget(autoBtn, 0, 10, Qt::AlignLeft);
  grid->addWidget(manualBtn, 1, 10, Qt::AlignLeft);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(resetBtn, 0, Qt::AlignBottom);
  buttons->addWidget(onceBtn, 0, Qt::AlignBottom);
  auto* body = new QVBoxLayout;
  body->addLayout(grid);
  body->addLayout(buttons);
  groupBox->setLayout(body);

  connect(onceBtn, &QPushButton::clicked, this, [this] { emit clickedAfMode(kAfModeOnce); });
  connect(resetBtn, &QPushButton::clicked, this, [this] { emit clickedAfMode(kAfModeReset); });
  wireStep(focusUpBtn, focusUpTmr, focusSld, +1);
  wireStep(focusDownBtn, focusDownTmr, focusSld, -1);
  wireStep(zoomUpBtn, zoomUpTmr, zoomSld, +1);
  wireStep(zoomDownBtn, zoomDownTmr, zoomSld, -1);
  // clicked, unlike toggled, is not emitted by setChecked(), which is what keeps setAfMode()
  // silent.
  connect(autoBtn, &QRadioButton::clicked, this, &KjAfPanel::onRadioBtnClicked);
  connect(manualBtn, &QRadioButton::clicked, this, &KjAfPanel::onRadioBtnClicked);
  connect(focusSld, &QSlider::valueChanged, this, &KjAfPanel::onValueChangedPosition);
  connect(zoomSld, &QSlider::valueChanged, this, &KjAfPanel::onValueChangedZoom);
  for (QSlider* s : {focusSld, zoomSld}) {
    connect(s, &QSlider::sliderPressed, this, &KjAfPanel::sliderPressed);
    connect(s, &QSlider::sliderReleased, this, &KjAfPanel::sliderReleased);
  }
}

void KjAfPanel::wireStep(QPushButton* button, QTimer* timer, QSlider* slider, int dir) {
  // Step size and limits are read at each call, so a later setRange() is respected. Going up from
  // 98 with a single step of 5 and a maximum of 100 gives min(100, 103) = 100.
  auto step = [slider, dir] {
    const int next = slider->value() + dir * slider->singleStep();
    slider->setValue(dir > 0 ? std::min(slider->maximum(), next) : std::max(slider->minimum(), next));
  };
  connect(button, &QPushButton::pressed, timer, qOverload<>(&QTimer::start));
  connect(button, &QPushButton::released, timer, &QTimer::stop);
  connect(timer, &QTimer::timeout, slider, step);
  // Qt emits clicked after released, so the timer has already stopped when this last step runs. A
  // button held for 350 ms steps at 100, 200 and 300 ms and once more on the click: four steps in
  // all.
  connect(button, &QPushButton::clicked, slider, step);
}

void KjAfPanel::hideStatusChanged() { emit afPanelHideStatusChanged(kAfPanelCode); }

void KjAfPanel::enableFocus(bool enable) {
  // The list type is spelled out because buttons and sliders have different pointer types, from
  // which no common element type can be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{onceBtn, focusSld, focusUpBtn, focusDownBtn}) w->setEnabled(enable);
}

void KjAfPanel::setAfMode(int mode) {
  if (mode == kAfModeAuto) {
    autoBtn->setChecked(true);
    enableFocus(false);
  } else if (mode == kAfModeManual) {
    manualBtn->setChecked(true);
    enableFocus(true);
  }
  // Once and reset match neither branch above, so they change this flag but leave the radio
  // buttons and the enabled state as they were.
  afAutoMode = mode != kAfModeManual;
}

// Serves both radio buttons and tells them apart by sender(), so it works only as a slot; called
// directly it finds no match and returns without emitting.
void KjAfPanel::onRadioBtnClicked() {
  int mode = -1;
  if (sender() == autoBtn)
    mode = kAfModeAuto;
  else if (sender() == manualBtn)
    mode = kAfModeManual;
  if (mode < 0) return;
  enableFocus(mode == kAfModeManual);
  afAutoMode = mode == kAfModeAuto;
  emit clickedAfMode(mode);
}

void KjAfPanel::setAfPosition(int value, int min, int max, int nearUm, int farUm) {
  if (min == 0 && max == 0) {
    focusSld->setValue(value);
    return;
  }
  // One nonzero end is enough to show distances. With both at 0 the stored ends keep their former
  // values, and the slider slot goes on writing to the hidden curDist.
  const bool distances = nearUm != 0 || farUm != 0;
  for (QLabel* l : {farDist, nearDist, curDist}) {
    l->setVisible(distances);
    l->setSizePolicy(distances ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                     distances ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  }
  if (distances) {
    // Must be stored before the slider is touched below, since its slot computes the distance from
    // these fields.
    farUm_ = farUm;
    nearUm_ = nearUm;
    farDist->setText(Millimetres(farUm));
    nearDist->setText(Millimetres(nearUm));
  }
  maxPos->setText(QString::number(max));
  minPos->setText(QString::number(min));
  // The range goes first because setValue() clamps to the current one. Narrowing it can itself
  // move the slider and emit: from 80 in 0..100, a new range of 0..50 with value 20 reports 50,
  // then 20.
  focusSld->setRange(min, max);
  focusSld->setValue(value);
}

// Interpolates linearly, taking the differences of the ends in double so that they cannot overflow
// int. Position 250 of 0..1000 between 100000 and 500000 gives 250 * 400000 / 1000 + 100000 =
// 200000, shown as "200.00mm".
double KjAfPanel::DistanceOf(int value, int min, int max, int nearUm, int farUm) {
  if (max <= min) return nearUm;
  return double(value - min) * (double(farUm) - double(nearUm)) / (double(max) - double(min)) + nearUm;
}

void KjAfPanel::onValueChangedPosition(int value) {
  curDist->setText(Millimetres(DistanceOf(value, focusSld->minimum(), focusSld->maximum(), nearUm_, farUm_)));
  curPos->setText(QString::number(value));
  emit valuePositionChanged(value);
}

// An empty range has two meanings: with a nonzero value only the slider moves, within its existing
// range; with value 0 the zoom controls are hidden.
void KjAfPanel::setZoom(int value, int min, int max) {
  if (min == 0 && max == 0 && value != 0) {
    zoomSld->setValue(value);
    return;
  }
  const bool zoom = !(min == 0 && max == 0);
  if (!zoom) {
    for (int c = 0; c <= 2; ++c) {
      grid->setColumnMinimumWidth(c, 0);
      grid->setColumnStretch(c, 0);
    }
  }
  for (QWidget* w :
       std::initializer_list<QWidget*>{zoomTitle, zoomMax, zoomMin, zoomVal, zoomSld, zoomUpBtn, zoomDownBtn})
    w->setVisible(zoom);
  // Zoom and focus distances are shown in turn, not together. setAfPosition() switches the same
  // three labels when given a range, so the later call decides.
  for (QLabel* l : {farDist, nearDist, curDist}) l->setVisible(!zoom);
  grid->invalidate();
  if (zoom) {
    zoomMax->setText(Magnification(max));
    zoomMin->setText(Magnification(min));
    zoomSld->setRange(min, max);
    zoomSld->setValue(value);
  }
  resetBtn->setText(MapLoader::value(zoom ? "ids_reset" : "IDD_CAMERAAF.c"));
}

void KjAfPanel::onValueChangedZoom(int value) {
  zoomVal->setText(Magnification(value));
  emit valueZoomChanged(value);
}
