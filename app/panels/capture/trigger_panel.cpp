#include "panels/capture/trigger_panel.h"

#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "base/text.h"
#include "panels/exposure/exp_panel.h"

namespace {
constexpr int kTrigGridSpacing = 10;
constexpr int kTrigBodyMargin = 5;
constexpr int kColumns = 8;
constexpr int kSliderHeight = 16;
constexpr int kTrigTargetMin = 16;
constexpr int kTrigTargetMax = 220;
constexpr int kTargetDefault = 120;
constexpr int kCountMax = 0xfffe;
// The trigger time's boxes: maxima and unit marks.
constexpr std::array<int, 4> kTimeMaxima = {99, 99, 999, 999};
// The I/O controller's sources whose trigger has no time of its own (the
// pulse generator) or no count (the counter).
constexpr int kIoSourcePulse = 4;
constexpr int kIoSourceCounter = 3;
const char kTrigTimeButtonStyle[] =
    "QPushButton{text-align:right;background:transparent;}QPushButton:hover{border:1px solid light gray;}";

QSlider* NewSlider(const char* name) {
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setObjectName(QLatin1String(name));
  slider->setMaximumHeight(kSliderHeight);
  return slider;
}

QPushButton* NewButton(const char* text, const char* name) {
  auto* button = new QPushButton(MapLoader::value(text));
  button->setObjectName(QLatin1String(name));
  return button;
}
}  // namespace

KjTriggerPanel::KjTriggerPanel(QWidget* parent) : KjCapturePanel(parent) {
  setObjectName(QStringLiteral("triggerPanel"));
  initPanel();
}

void KjTriggerPanel::initNavBar() { KjCapturePanel::initNavBar(); }

void KjTriggerPanel::hideStatusChanged() { emit expPanelHideStatusChanged(1); }

void KjTriggerPanel::initGroupBox() {
  // 1, 2: the buttons, the resolutions and the output format.
  QHBoxLayout* buttons = makeButtonRow();
  QLabel* previewLabel = nullptr;
  QLabel* snapLabel = nullptr;
  makeResolutionBoxes(&previewLabel, &snapLabel);
  auto* formatLabel = new QLabel(MapLoader::value("ids_format") + QLatin1Char(':'));
  formatBox = new QComboBox;
  formatBox->setObjectName(QStringLiteral("formatBox"));
  connect(formatBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &KjCapturePanel::curFormatIndexChanged);
  // 3: the gain.
  gainNameLabel = new QLabel(MapLoader::value("ids_gain"));
  gainSlider = NewSlider("gainSlider");
  connect(gainSlider, &QSlider::valueChanged, this, &KjTriggerPanel::onExpGainValueChanged);
  gainValueLabel = new QLabel(QStringLiteral("1.00"));
  gainValueLabel->setObjectName(QStringLiteral("gainValueLabel"));
  // 4
  auto* grid = new QGridLayout;
  grid->setSpacing(kTrigGridSpacing);
  grid->addWidget(previewLabel, 0, 0);
  grid->addWidget(previewResBox, 0, 1, 1, kColumns - 1);
  grid->addWidget(snapLabel, 1, 0);
  grid->addWidget(snapResBox, 1, 1, 1, kColumns - 1);
  grid->addWidget(formatLabel, 2, 0);
  grid->addWidget(formatBox, 2, 1, 1, kColumns - 1);
  grid->addWidget(gainNameLabel, 3, 0, Qt::AlignLeft);
  grid->addWidget(gainValueLabel, 3, kColumns - 1, Qt::AlignRight);
  grid->addWidget(gainSlider, 4, 0, 1, kColumns);
  // 5 to 8: the two modes; the radios share the body and exclude each other.
  videoModeRadio = new QRadioButton(MapLoader::value("IDD_CAMERATRIGGER.vm"));
  videoModeRadio->setObjectName(QStringLiteral("videoModeRadio"));
  videoModeRadio->setChecked(true);
  connect(videoModeRadio, &QRadioButton::clicked, this, &KjTriggerPanel::onVideoModeClicked);
  makeVideoGroup();
  triggerModeRadio = new QRadioButton(MapLoader::value("IDD_CAMERATRIGGER.tr"));
  triggerModeRadio->setObjectName(QStringLiteral("triggerModeRadio"));
  connect(triggerModeRadio, &QRadioButton::clicked, this, &KjTriggerPanel::onTriggerModeClicked);
  makeTriggerGroup();
  // 9
  auto* body = new QVBoxLayout;
  body->setContentsMargins(kTrigBodyMargin, kTrigBodyMargin, kTrigBodyMargin, kTrigBodyMargin);
  body->setSpacing(kTrigBodyMargin);
  body->addLayout(buttons);
  body->addLayout(grid);
  body->addWidget(videoModeRadio);
  body->addWidget(videoGroup);
  body->addWidget(triggerModeRadio);
  body->addWidget(triggerGroup);
  groupBox = new QGroupBox;
  groupBox->setLayout(body);
}

void KjTriggerPanel::makeVideoGroup() {
  autoExpCheck = new QCheckBox(MapLoader::value("ids_autoe"));
  autoExpCheck->setObjectName(QStringLiteral("autoExpCheck"));
  connect(autoExpCheck, &QCheckBox::stateChanged, this, &KjCapturePanel::aexpStateChanged);
  targetNameLabel = new QLabel(MapLoader::value("ids_expta"));
  targetSlider = NewSlider("targetSlider");
  targetSlider->setRange(kTrigTargetMin, kTrigTargetMax);
  targetSlider->setValue(kTargetDefault);
  connect(targetSlider, &QSlider::valueChanged, this, &KjTriggerPanel::onExpTgtValueChanged);
  targetValueLabel = new QLabel(QString::number(kTargetDefault));
  targetValueLabel->setObjectName(QStringLiteral("targetValueLabel"));
  expTimeNameLabel = new QLabel(MapLoader::value("ids_expti"));
  expTimeSlider = NewSlider("expTimeSlider");
  connect(expTimeSlider, &QSlider::valueChanged, this, &KjTriggerPanel::onExpTimeValueChanged);
  connect(expTimeSlider, &QSlider::sliderReleased, this, &KjCapturePanel::expTimeSliderReleased);
  connect(expTimeSlider, &QSlider::sliderPressed, this, &KjCapturePanel::sliderPressed);
  connect(expTimeSlider, &QSlider::sliderReleased, this, &KjCapturePanel::sliderReleased);
  expTimeButton = new QPushButton(QStringLiteral("10ms"));
  expTimeButton->setObjectName(QStringLiteral("expTimeButton"));
  expTimeButton->setStyleSheet(QLatin1String(kTrigTimeButtonStyle));
  connect(expTimeButton, &QPushButton::clicked, this, &KjCapturePanel::valueExpTimeEdit);
  auto* grid = new QGridLayout;
  grid->addWidget(autoExpCheck, 0, 0, 1, kColumns, Qt::AlignLeft);
  grid->addWidget(targetNameLabel, 2, 0, Qt::AlignLeft);
  grid->addWidget(targetValueLabel, 2, kColumns - 1, Qt::AlignRight);
  grid->addWidget(targetSlider, 3, 0, 1, kColumns);
  grid->addWidget(expTimeNameLabel, 4, 0, Qt::AlignLeft);
  grid->addWidget(expTimeButton, 4, kColumns - 1, Qt::AlignRight);
  grid->addWidget(expTimeSlider, 5, 0, 1, kColumns);
  videoGroup = new QGroupBox;
  videoGroup->setObjectName(QStringLiteral("videoGroup"));
  videoGroup->setLayout(grid);
}

void KjTriggerPanel::makeTriggerGroup() {
  auto* sourceLabel = new QLabel(MapLoader::value("IDD_CAMERATRIGGER.ts"));
  sourceBox = new QComboBox;
  sourceBox->setObjectName(QStringLiteral("sourceBox"));
  for (const char* id : {"ids_ioctrlii", "ids_ioctrlg0", "ids_ioctrlg1", "ids_ioctrlco", "ids_ioctrlpw", "ids_sw"})
    sourceBox->addItem(MapLoader::value(id));
  triggerTimeNameLabel = new QLabel(MapLoader::value("ids_expti"));
  auto* time = new QGridLayout;
  const std::array<QString, 4> units = {QStringLiteral("m"), QStringLiteral("s"), QStringLiteral("ms"),
                                        MapLoader::value("ids_us")};
  std::array<QSpinBox**, 4> boxes = {&minutesBox, &secondsBox, &msBox, &usBox};
  for (int i = 0; i < 4; ++i) {
    auto* box = new QSpinBox;
    box->setObjectName(QStringLiteral("timeBox%1").arg(i));
    box->setRange(0, kTimeMaxima[size_t(i)]);
    connect(box, qOverload<int>(&QSpinBox::valueChanged), this, &KjTriggerPanel::onTriggerTimeChanged);
    *boxes[size_t(i)] = box;
    time->addWidget(new QLabel(units[size_t(i)]), 0, 3 * i + 1);
    time->addWidget(box, 1, 3 * i, 1, 3);
  }
  singleButton = NewButton("ids_si", "singleButton");
  loopButton = NewButton("ids_lp", "loopButton");
  sequenceButton = NewButton("ids_sq", "sequenceButton");
  optionButton = NewButton("ids_option", "optionButton");
  // A press starts or stops at once, before the release.
  connect(singleButton, &QPushButton::pressed, this, &KjTriggerPanel::onBtnSingleClicked);
  connect(loopButton, &QPushButton::pressed, this, &KjTriggerPanel::onBtnLoopClicked);
  connect(sequenceButton, &QPushButton::pressed, this, &KjTriggerPanel::onBtnSeqClicked);
  connect(optionButton, &QPushButton::clicked, this, &KjCapturePanel::btnOptionClicked);
  countBox = new QSpinBox;
  countBox->setObjectName(QStringLiteral("countBox"));
  countBox->setRange(1, kCountMax);
  connect(countBox, qOverload<int>(&QSpinBox::valueChanged), this, &KjCapturePanel::triggerNumberChange);
  auto* grid = new QGridLayout;
  grid->addWidget(sourceLabel, 0, 0, Qt::AlignLeft);
  grid->addWidget(sourceBox, 0, 2, Qt::AlignRight);
  grid->addWidget(triggerTimeNameLabel, 1, 0, Qt::AlignLeft);
  grid->addLayout(time, 2, 0, 1, 3, Qt::AlignCenter);
  grid->addWidget(singleButton, 3, 0, Qt::AlignLeft);
  grid->addWidget(loopButton, 3, 2, Qt::AlignRight);
  grid->addWidget(sequenceButton, 4, 0, Qt::AlignLeft);
  grid->addWidget(countBox, 4, 1, Qt::AlignLeft);
  grid->addWidget(optionButton, 4, 2, Qt::AlignRight);
  triggerGroup = new QGroupBox;
  triggerGroup->setObjectName(QStringLiteral("triggerGroup"));
  triggerGroup->setLayout(grid);
}

QSpinBox* KjTriggerPanel::timeBox(int unit) const {
  const std::array<QSpinBox*, 4> boxes = {minutesBox, secondsBox, msBox, usBox};
  return unit >= 0 && unit < 4 ? boxes[size_t(unit)] : nullptr;
}

void KjTriggerPanel::initComBox() {
  KjCapturePanel::initComBox();
  formatBox->setCurrentIndex(-1);
}

void KjTriggerPanel::clearComBox() {
  KjCapturePanel::clearComBox();
  formatBox->clear();
}

void KjTriggerPanel::enableUI(int code, bool on) {
  switch (code) {
    case 4:
      videoModeRadio->setEnabled(on);
      triggerModeRadio->setEnabled(on);
      videoGroup->setEnabled(on && !isTriggerMode());
      triggerGroup->setEnabled(on && isTriggerMode());
      break;
    case 6:
      targetSlider->setEnabled(on);
      break;
    case 7:
      expTimeSlider->setEnabled(on);
      expTimeButton->setEnabled(on && expTimeEditable);
      break;
    case 8:
      gainSlider->setEnabled(on);
      break;
    case 11:
      singleButton->setEnabled(on);
      break;
    case 12:
      loopButton->setEnabled(on);
      break;
    case 13:
      sequenceButton->setEnabled(on);
      break;
    case 16:
      formatBox->setEnabled(on);
      break;
    default:
      break;
  }
  KjCapturePanel::enableUI(code, on);
}

void KjTriggerPanel::initFormatComBox() { formatBox->setCurrentIndex(-1); }

void KjTriggerPanel::clearFormatComBox() { formatBox->clear(); }

void KjTriggerPanel::appendFormat(const QString& text) {
  const QSignalBlocker quiet(formatBox);
  formatBox->addItem(text);
}

void KjTriggerPanel::setFormatBoxIndex(int index) { formatBox->setCurrentIndex(index); }

void KjTriggerPanel::setAutoExp(bool on) {
  autoExpCheck->setChecked(on);
  enableUI(7, !on);
  enableUI(8, !on);
  enableUI(6, on);
}

bool KjTriggerPanel::isAutoExp() const { return autoExpCheck->isChecked(); }

bool KjTriggerPanel::isTriggerMode() const { return triggerModeRadio->isChecked(); }

void KjTriggerPanel::setExpTgtValue(int value, int min, int max) {
  if (min != 0 || max != 0) targetSlider->setRange(min, max);
  targetSlider->setValue(value);
}

void KjTriggerPanel::setExpGainValue(int value, int min, int max) {
  if (min != 0 || max != 0) gainSlider->setRange(min, max);
  gainSlider->setValue(value);
}

void KjTriggerPanel::setExpTimeValue(int value, int min, int max) {
  if (min != 0 || max != 0) expTimeSlider->setRange(min, max);
  if (std::abs(expTimeSlider->value() - value) > 1) expTimeSlider->setValue(value);
}

void KjTriggerPanel::setExpTgtLabel(int value) { targetValueLabel->setText(QString::number(value)); }

void KjTriggerPanel::setExpTimeLabel(unsigned int us) { expTimeButton->setText(KjExpPanel::exposureTimeText(us)); }

void KjTriggerPanel::setExpGainLabel(int value) {
  gainValueLabel->setText(QStringLiteral("%1").arg(value / 100.0, 2, 'f', 1));
}

void KjTriggerPanel::onExpTgtValueChanged(int value) {
  if (isAutoExp()) emit expTgtValueChanged(value);
  setExpTgtLabel(value);
}

void KjTriggerPanel::onExpTimeValueChanged(int value) {
  if (expTimeSlider->isSliderDown() && !isAutoExp()) emit expTimeValueChanged(value);
}

void KjTriggerPanel::onExpGainValueChanged(int value) {
  if (!isAutoExp() || isTriggerMode()) emit expGainValueChanged(value);
}

void KjTriggerPanel::onVideoModeClicked(bool) { setVideoModeOn(true); }

void KjTriggerPanel::onTriggerModeClicked(bool) { setVideoModeOn(false); }

void KjTriggerPanel::setVideoModeOn(bool video) {
  videoModeRadio->setChecked(video);
  triggerModeRadio->setChecked(!video);
  const bool sw = isSoftwareSource(sourceBox->currentIndex());
  singleButton->setEnabled(sw);
  loopButton->setEnabled(sw);
  videoGroup->setEnabled(video);
  triggerGroup->setEnabled(!video);
  gainSlider->setEnabled(!video || !isAutoExp());
  emit captureModeChanged(video);
}

bool KjTriggerPanel::isSoftwareSource(int index) const {
  return index >= 0 && size_t(index) < sources.size() && sources[size_t(index)].software;
}

void KjTriggerPanel::initTriggerSource(unsigned int flags, unsigned int io) {
  ioLines = io != 0;
  disconnect(sourceBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &KjTriggerPanel::onTriggerSourceChanged);
  sourceBox->clear();
  sources = TriggerSources(flags, ioLines);
  for (const TriggerSourceEntry& entry : sources) sourceBox->addItem(MapLoader::value(entry.textId));
  sourceBox->setEnabled(sourceBox->count() > 1);
  connect(sourceBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &KjTriggerPanel::onTriggerSourceChanged);
}

void KjTriggerPanel::onTriggerSourceChanged(int index) {
  const bool sw = isSoftwareSource(index);
  for (QPushButton* button : {singleButton, loopButton, sequenceButton}) button->setEnabled(sw);
  const int ioSource = index >= 0 && size_t(index) < sources.size() ? sources[size_t(index)].ioSource : -1;
  const bool timeUsable = !(ioLines && ioSource == kIoSourcePulse);
  for (int i = 0; i < 4; ++i) timeBox(i)->setEnabled(timeUsable);
  if (timeUsable) enableTriggerTimeSpinbox(maxTriggerTime);
  countBox->setEnabled(timeUsable && !(ioLines && ioSource == kIoSourceCounter));
  emit triggerSourceChange(index);
}

void KjTriggerPanel::setTriggerSourceValue(int index, bool enable) {
  sourceBox->setCurrentIndex(index);
  sourceBox->setEnabled(enable);
}

void KjTriggerPanel::setTriggerNumberValue(int value, bool enable) {
  countBox->setValue(value);
  countBox->setEnabled(enable);
}

void KjTriggerPanel::enableTriggerTimeSpinbox(long long max) {
  for (int i = 0; i < 4; ++i) timeBox(i)->setEnabled(true);
  unsigned m = 0, s = 0, ms = 0, us = 0;
  formatTime((unsigned long long)std::max(0ll, max), m, s, ms, us);
  // The leading units the maximum does not reach.
  const std::array<unsigned, 4> parts = {m, s, ms, us};
  for (int i = 0; i < 4 && parts[size_t(i)] == 0; ++i) timeBox(i)->setEnabled(false);
}

void KjTriggerPanel::setTriggerTimeValue(long long t, long max) {
  maxTriggerTime = max;
  enableTriggerTimeSpinbox(max);
  unsigned m = 0, s = 0, ms = 0, us = 0;
  formatTime((unsigned long long)std::max(0ll, t), m, s, ms, us);
  const long long before = getTriggerTimeValue();
  // The boxes pass through mixed times while they are set one by one: the
  // camera gets the final time once.
  fillingTime = true;
  minutesBox->setValue(int(m));
  secondsBox->setValue(int(s));
  msBox->setValue(int(ms));
  usBox->setValue(int(us));
  fillingTime = false;
  if (getTriggerTimeValue() != before) emit triggerTimeChange((unsigned long long)getTriggerTimeValue());
}

void KjTriggerPanel::onTriggerTimeChanged(int) {
  if (fillingTime) return;
  emit triggerTimeChange((unsigned long long)getTriggerTimeValue());
}

long long KjTriggerPanel::getTriggerTimeValue() const {
  return minutesBox->value() * 60000000ll + secondsBox->value() * 1000000ll + msBox->value() * 1000ll + usBox->value();
}

int KjTriggerPanel::getExpTimeSliderPos() const { return expTimeSlider->value(); }

int KjTriggerPanel::getExpGainSliderPos() const { return gainSlider->value(); }

void KjTriggerPanel::showGain(bool show) {
  for (QWidget* w : std::initializer_list<QWidget*>{gainSlider, gainNameLabel, gainValueLabel}) w->setVisible(show);
}

void KjTriggerPanel::enableTriggerPanel(bool on, const CameraParam& p) {
  const bool sw = isSoftwareSource(int(p[ParamId::TriggerSource].value));
  videoModeRadio->setEnabled(on);
  triggerModeRadio->setEnabled(on);
  singleButton->setEnabled(on && sw);
  loopButton->setEnabled(on && sw);
  sequenceButton->setEnabled(on);
  optionButton->setEnabled(on);
  sourceBox->setEnabled(on && p[ParamId::TriggerSource].flag != 0);
  countBox->setEnabled(on);
  maxTriggerTime = p[ParamId::TriggerSwitch].max;
  enableTriggerTimeSpinbox(on ? maxTriggerTime : 0);
  update();
}

void KjTriggerPanel::pressTrigger(QPushButton* button, const char* idleText, eTriggerType start) {
  if (!triggering) {
    button->setText(MapLoader::value("ids_stop"));
    triggering = true;
    emit trigger(start);
  } else {
    button->setText(MapLoader::value(idleText));
    triggering = false;
    emit trigger(TRIGGER_STOP);
  }
}

void KjTriggerPanel::onBtnSingleClicked() { pressTrigger(singleButton, "ids_si", TRIGGER_SINGLE); }

void KjTriggerPanel::onBtnLoopClicked() { pressTrigger(loopButton, "ids_lp", TRIGGER_CONTINUOUS); }

void KjTriggerPanel::onBtnSeqClicked() {
  if (!isSoftwareSource(sourceBox->currentIndex())) return;
  pressTrigger(sequenceButton, "ids_sq", TRIGGER_MULTI);
}

void KjTriggerPanel::triggerDone() {
  triggering = false;
  singleButton->setText(MapLoader::value("ids_si"));
  sequenceButton->setText(MapLoader::value("ids_sq"));
  loopButton->setText(MapLoader::value("ids_lp"));
  emit trigger(TRIGGER_STOP);
}
