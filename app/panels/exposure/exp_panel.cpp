/*
 * Implements what the exposure panels share: building and laying out the widgets, deciding when
 * they are usable, and passing the user's changes on as signals. A derived panel calls
 * makeCommonWidgets first, then placeTimeAndGain and finishBody, which use the widgets it made.
 * The auto-exposure check box is the shared state: the enabling methods and the value handlers ask
 * isAutoExp each time instead of keeping a copy. Values set by the dock go through the setters,
 * which apply the range before the value.
 */
#include "panels/exposure/exp_panel.h"

#include <cstdio>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "base/text.h"
#include "panels/framework/nav_bar.h"

namespace {
const QString kTimeButtonStyle = QStringLiteral(
    "QPushButton{text-align:right;background:transparent;}QPushButton:hover{border:1px solid light gray;}");
constexpr unsigned long long kUsPerMs = 1000;
}  // namespace

// Two zeros mean that no range is given. Passing them on would pin the slider to 0 and lose its
// present range.
void SetSliderRange(QSlider* slider, int min, int max) {
  if (min == 0 && max == 0) return;
  slider->setRange(min, max);
}

KjExpPanel::KjExpPanel(QWidget* parent) : KjPanel(nullptr), hostWidget(parent) {}

void KjExpPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/exposure.png");
  m_title = MapLoader::value("ids_expandgain");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

QString KjExpPanel::exposureTimeText(unsigned long long us) {
  unsigned m = 0, s = 0, ms = 0, rest = 0;
  formatTime(us, m, s, ms, rest);
  char text[64];
  // With minutes the rest below a millisecond is dropped. Without them the seconds are folded into
  // the milliseconds: 1,250,400 µs splits into 1 s, 250 ms and 400 µs and reads "1250.40ms".
  if (m != 0)
    std::snprintf(text, sizeof text, "%.2dm%.2ds%.2fms", int(m), int(s), double(ms));
  else
    std::snprintf(text, sizeof text, "%.2fms", s * 1000.0 + ms + rest / 1000.0);
  return QString::fromLatin1(text);
}

// The widgets have no parent until their layout is set on the group box in finishBody. The
// sliders' valueChanged signals are not connected here, so the onValueChanged handlers run only if
// a derived panel connects them.
void KjExpPanel::makeCommonWidgets() {
  aeBox = new QCheckBox(MapLoader::value("ids_autoe"));
  aeBox->setObjectName(QStringLiteral("aeCheckBox"));
  connect(aeBox, &QCheckBox::stateChanged, this, &KjExpPanel::stateAEChanged);
  defButton = new QPushButton(MapLoader::value("ids_defaults"));
  defButton->setObjectName(QStringLiteral("expDefaultsButton"));
  connect(defButton, &QPushButton::clicked, this, &KjExpPanel::clickedExpDft);

  expTimeName = new QLabel(MapLoader::value("ids_expti"));
  expTimeSlider = new QSlider(Qt::Horizontal);
  expTimeSlider->setObjectName(QStringLiteral("expTimeSlider"));
  expTimeSlider->setMaximumHeight(kExpSliderHeight);
  expTimeButton = new QPushButton(QStringLiteral("10ms"));
  expTimeButton->setObjectName(QStringLiteral("expTimeButton"));
  expTimeButton->setStyleSheet(kTimeButtonStyle);
  // Off until enableExpTime finds that the time is editable and auto exposure is off.
  expTimeButton->setEnabled(false);

  expGainName = new QLabel(MapLoader::value("ids_gain"));
  expGainSlider = new QSlider(Qt::Horizontal);
  expGainSlider->setObjectName(QStringLiteral("expGainSlider"));
  expGainSlider->setMaximumHeight(kExpSliderHeight);
  expGainLabel = new QLabel;
  expGainLabel->setObjectName(QStringLiteral("expGainLabel"));

  connect(expTimeSlider, &QSlider::sliderPressed, this, &KjExpPanel::sliderPressed);
  connect(expGainSlider, &QSlider::sliderPressed, this, &KjExpPanel::sliderPressed);
  // Releasing the time slider sends two signals, the general one first, as connections run in the
  // order they were made. The gain slider sends only the general one.
  connect(expTimeSlider, &QSlider::sliderReleased, this, &KjExpPanel::sliderReleased);
  connect(expTimeSlider, &QSlider::sliderReleased, this, &KjExpPanel::expTimeSliderReleased);
  connect(expGainSlider, &QSlider::sliderReleased, this, &KjExpPanel::sliderReleased);
  connect(expTimeButton, &QPushButton::clicked, this, &KjExpPanel::valueExpTimeEdit);
}

// Takes four grid rows, so the next free one is row + 4.
void KjExpPanel::placeTimeAndGain(QGridLayout* grid, int row) {
  grid->addWidget(expTimeName, row, 0, Qt::AlignLeft);
  grid->addWidget(expTimeButton, row, kExpGridColumns - 1, Qt::AlignRight);
  grid->addWidget(expTimeSlider, row + 1, 0, 1, kExpGridColumns);
  grid->addWidget(expGainName, row + 2, 0, Qt::AlignLeft);
  grid->addWidget(expGainLabel, row + 2, kExpGridColumns - 1, Qt::AlignRight);
  grid->addWidget(expGainSlider, row + 3, 0, 1, kExpGridColumns);
}

void KjExpPanel::finishBody(QGridLayout* grid) {
  auto* body = new QVBoxLayout;
  body->addLayout(grid);
  body->addWidget(defButton);
  groupBox = new QGroupBox;
  groupBox->setLayout(body);
}

void KjExpPanel::onValueChangedExpTimeCommon(int value) {
  // Only the user's drag counts: keyboard steps and setExpTimeValue do not.
  if (expTimeSlider->isSliderDown() && !isAutoExp()) emit valueExpTimeChanged(value);
}

// The label follows the slider even while auto exposure is on, so a gain written by the dock is
// shown without being reported as the user's.
void KjExpPanel::onValueChangedExpGainCommon(int value) {
  if (!isAutoExp()) emit valueExpGainChanged(value);
  setGainLabel(value);
}

void KjExpPanel::enableExpTime(bool enable) {
  // The slider's own state: a disabled body (no camera) must not keep the
  // button off once the body is enabled again.
  const bool on = enable && !isAutoExp();
  expTimeSlider->setEnabled(on);
  // The button needs one condition more than the slider: expTimeEditable must be set before this
  // call to have an effect.
  expTimeButton->setEnabled(on && expTimeEditable);
}

void KjExpPanel::enableGain(bool enable) { expGainSlider->setEnabled(enable && !isAutoExp()); }

void KjExpPanel::enableAE(bool enable) { aeBox->setEnabled(enable); }

void KjExpPanel::enableDefBtn(bool enable) { defButton->setEnabled(enable); }

void KjExpPanel::setAutoExp(bool on) {
  // The box is set first because the enabling calls read it. With the box still checked,
  // enableExpTime(true) would leave the time controls off.
  aeBox->setChecked(on);
  enableExpTime(!on);
  enableGain(!on);
  enableTarget(on);
}

bool KjExpPanel::isAutoExp() const { return aeBox->isChecked(); }

void KjExpPanel::setGainValue(int value, int min, int max) {
  // The range goes first because setValue clamps to the range in force: with 0 to 100 still set, a
  // gain of 300 would end as 100.
  SetSliderRange(expGainSlider, min, max);
  expGainSlider->setValue(value);
}

void KjExpPanel::setExpTimeValue(int position, int min, int max) {
  SetSliderRange(expTimeSlider, min, max);
  // Compared after the range is set, which may itself have moved the slider. With the slider at
  // 40, positions 39 to 41 leave it alone and 42 moves it. The subtraction is 64-bit so that it
  // cannot overflow.
  const long long diff = (long long)position - expTimeSlider->value();
  if (diff > 1 || diff < -1) expTimeSlider->setValue(position);
}

int KjExpPanel::getExpSliderPos() const { return expTimeSlider->value(); }

int KjExpPanel::getGainSliderPos() const { return expGainSlider->value(); }

void KjExpPanel::setExpTimeLabel(unsigned int t) {
  // kUsPerMs is 64-bit, so the product does not wrap at 32 bits. In millisecond mode 10 becomes
  // 10,000 µs and reads "10.00ms".
  expTimeButton->setText(exposureTimeText(msUnit ? t * kUsPerMs : t));
}
