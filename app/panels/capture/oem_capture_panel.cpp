#include "panels/capture/oem_capture_panel.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "base/message_box.h"
#include "base/settings.h"
#include "base/style.h"

namespace {
constexpr int kOemSpacing = 5;
constexpr int kOemStepButton = 28;
constexpr int kInfoTickMs = 1000;

// The settings kept, with their ranges.
constexpr char kKeyWmDate[] = "OemCaptureWatermarkDate";
constexpr char kKeyWmTime[] = "OemCaptureWatermarkTime";
constexpr char kKeyWmTemp[] = "OemCaptureWatermarkTemp";
constexpr char kKeyTime[] = "OemCaptureTime";
constexpr char kKeyNumber[] = "OemCaptureNumber";
constexpr char kKeyTotal[] = "OemCaptureTotalTime";
constexpr char kKeyLightComp[] = "OemCaptureLightComp";
constexpr char kKeyMode[] = "OemCaptureMode";
constexpr char kKeyLight[] = "OemCaptureLight";
constexpr char kKeyLightVal[] = "OemCaptureLightVal";
constexpr long long kIntMax = 0x7fffffff;

QSpinBox* OemSpin(const char* name, int min, int max) {
  auto* box = new QSpinBox;
  box->setObjectName(QLatin1String(name));
  box->setRange(min, max);
  return box;
}
QLabel* TextLabel(const char* id) { return new QLabel(MapLoader::value(id)); }
}  // namespace

KjOemCapturePanel_PIMLAW::KjOemCapturePanel_PIMLAW(QWidget* parent) : KjOemCapturePanel(parent) {
  setObjectName(QStringLiteral("oemCapturePanel"));
  initPanel();
  loadCapParams();
  startInfoTimer(true);
}

KjOemCapturePanel_PIMLAW::~KjOemCapturePanel_PIMLAW() {
  startInfoTimer(false);
  saveCapParams();
}

void KjOemCapturePanel_PIMLAW::initGroupBox() {
  QHBoxLayout* buttons = makeButtonRow();
  QLabel* previewLabel = nullptr;
  QLabel* snapLabel = nullptr;
  makeResolutionBoxes(&previewLabel, &snapLabel);
  auto* grid = new QGridLayout;
  grid->setSpacing(10);
  grid->addWidget(previewLabel, 0, 0);
  grid->addWidget(previewResBox, 0, 1, 1, 5);
  grid->addWidget(snapLabel, 1, 0);
  grid->addWidget(snapResBox, 1, 1, 1, 5);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(kOemSpacing, kOemSpacing, kOemSpacing, kOemSpacing);
  body->setSpacing(kOemSpacing);
  body->addLayout(buttons);
  body->addLayout(grid);
  body->addWidget(initFocusGrpBox());
  body->addWidget(initLightGrpBox());
  body->addWidget(initCapGrpBox());
  body->addWidget(initInfoGrpBox());
  groupBox = new QGroupBox;
  groupBox->setLayout(body);
}

QWidget* KjOemCapturePanel_PIMLAW::initFocusGrpBox() {
  auto* group = new QGroupBox(MapLoader::value("ids_focus"));
  auto make = [](const char* text, const char* name) {
    auto* b = new QPushButton(QLatin1String(text));
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(DpiScale(kOemStepButton), DpiScale(kOemStepButton));
    return b;
  };
  coarseAddButton = make("+", "coarseAddButton");
  coarseReduceButton = make("-", "coarseReduceButton");
  fineAddButton = make("+", "fineAddButton");
  fineReduceButton = make("-", "fineReduceButton");
  focusMaxLabel = new QLabel;
  focusMinLabel = new QLabel;
  focusSlider = new QSlider(Qt::Vertical);
  focusSlider->setObjectName(QStringLiteral("focusSlider"));
  connect(coarseAddButton, &QPushButton::clicked, this, &KjOemCapturePanel_PIMLAW::onCoarseAddCkbClicked);
  connect(coarseReduceButton, &QPushButton::clicked, this, &KjOemCapturePanel_PIMLAW::onCoarseReduceCkbClicked);
  connect(fineAddButton, &QPushButton::clicked, this, &KjOemCapturePanel_PIMLAW::onFineAddCkbClicked);
  connect(fineReduceButton, &QPushButton::clicked, this, &KjOemCapturePanel_PIMLAW::onFineReduceCkbClicked);
  connect(focusSlider, &QSlider::sliderReleased, this, &KjOemCapturePanel_PIMLAW::onFocusSliderReleased);
  auto row = [](QLabel* label, QPushButton* add, QPushButton* reduce) {
    auto* r = new QHBoxLayout;
    r->setSpacing(20);
    r->setContentsMargins(0, 0, 0, 0);
    r->addWidget(label, 3);
    r->addWidget(add, 1);
    r->addWidget(reduce, 1);
    return r;
  };
  auto* rows = new QVBoxLayout;
  rows->setContentsMargins(0, 0, 0, 0);
  rows->addLayout(row(TextLabel("IDD_CAMERAMOTOR.c"), coarseAddButton, coarseReduceButton));
  rows->addLayout(row(TextLabel("IDD_CAMERAMOTOR.f"), fineAddButton, fineReduceButton));
  auto* limits = new QVBoxLayout;
  limits->setContentsMargins(0, 0, 0, 0);
  limits->addWidget(focusMaxLabel);
  limits->addStretch(1);
  limits->addWidget(focusMinLabel);
  auto* all = new QHBoxLayout(group);
  all->setSpacing(kOemSpacing);
  all->setContentsMargins(kOemSpacing, kOemSpacing, kOemSpacing, kOemSpacing);
  all->addLayout(rows);
  all->addStretch(1);
  all->addLayout(limits);
  all->addWidget(focusSlider);
  return group;
}

QWidget* KjOemCapturePanel_PIMLAW::initLightGrpBox() {
  auto* group = new QGroupBox(MapLoader::value("ids_lightsource"));
  lightValueLabel = new QLabel(QStringLiteral("0"));
  lightValueLabel->setObjectName(QStringLiteral("lightValueLabel"));
  lightSlider = new QSlider(Qt::Horizontal);
  lightSlider->setObjectName(QStringLiteral("lightSlider"));
  connect(lightSlider, &QSlider::sliderMoved, this, &KjOemCapturePanel_PIMLAW::onLightSliderMoved);
  auto* labels = new QHBoxLayout;
  labels->setContentsMargins(0, 0, 0, 0);
  labels->addWidget(TextLabel("ids_off"));
  labels->addStretch(1);
  labels->addWidget(lightValueLabel);
  labels->addStretch(1);
  labels->addWidget(TextLabel("ids_high"));
  auto* all = new QVBoxLayout(group);
  all->setSpacing(kOemSpacing);
  all->setContentsMargins(kOemSpacing, kOemSpacing, kOemSpacing, kOemSpacing);
  all->addLayout(labels);
  all->addWidget(lightSlider);
  return group;
}

QWidget* KjOemCapturePanel_PIMLAW::initCapGrpBox() {
  auto* group = new QGroupBox(MapLoader::value("ids_dspz"));
  intervalMinutesBox = OemSpin("intervalMinutesBox", 0, 999);
  intervalSecondsBox = OemSpin("intervalSecondsBox", 0, 60);
  loopRadio = new QRadioButton(MapLoader::value("ids_lp"));
  countRadio = new QRadioButton(MapLoader::value("ids_capnum"));
  countBox = OemSpin("oemCountBox", 1, 9999);
  totalTimeRadio = new QRadioButton(MapLoader::value("ids_captt"));
  totalHoursBox = OemSpin("totalHoursBox", 0, 199);
  totalMinutesBox = OemSpin("totalMinutesBox", 0, 59);
  lightCompCheck = new QCheckBox(MapLoader::value("ids_capls"));
  lightCompBox = OemSpin("lightCompBox", 1, 3600);
  startButton = new QPushButton(QIcon(QStringLiteral(":/images/pimlawstart.svg")), MapLoader::value("ids_strtdspz"));
  startButton->setObjectName(QStringLiteral("oemStartButton"));
  startButton->setFixedHeight(ICONBUTTONHEIGHT);
  for (QRadioButton* r : {loopRadio, countRadio, totalTimeRadio})
    connect(r, &QRadioButton::clicked, this, &KjOemCapturePanel_PIMLAW::onCapModeRadioClicked);
  connect(lightCompCheck, &QCheckBox::clicked, this, &KjOemCapturePanel_PIMLAW::onCapCompCkbClicked);
  connect(startButton, &QPushButton::clicked, this, &KjOemCapturePanel_PIMLAW::onCapBtnClicked);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(TextLabel("ids_capspan"), 0, 0, 1, 8);
  grid->addWidget(intervalMinutesBox, 0, 8, 1, 2);
  grid->addWidget(TextLabel("ids_ssmi"), 0, 10);
  grid->addWidget(intervalSecondsBox, 0, 11, 1, 2);
  grid->addWidget(TextLabel("ids_ssec"), 0, 13);
  grid->addWidget(loopRadio, 1, 0, 1, 8);
  grid->addWidget(countRadio, 2, 0, 1, 8);
  grid->addWidget(countBox, 2, 8, 1, 6);
  grid->addWidget(totalTimeRadio, 3, 0, 1, 8);
  grid->addWidget(totalHoursBox, 3, 8, 1, 2);
  grid->addWidget(TextLabel("ids_sshr"), 3, 10);
  grid->addWidget(totalMinutesBox, 3, 11, 1, 2);
  grid->addWidget(TextLabel("ids_ssmi"), 3, 13);
  grid->addWidget(lightCompCheck, 4, 0, 1, 8);
  grid->addWidget(lightCompBox, 4, 8, 1, 5);
  grid->addWidget(TextLabel("ids_ssec"), 4, 13);
  auto* all = new QVBoxLayout(group);
  all->setSpacing(kOemSpacing);
  all->setContentsMargins(kOemSpacing, kOemSpacing, kOemSpacing, kOemSpacing);
  all->addLayout(grid);
  all->addWidget(startButton);
  return group;
}

QWidget* KjOemCapturePanel_PIMLAW::initInfoGrpBox() {
  auto* group = new QGroupBox;
  dateValueLabel = new QLabel;
  timeValueLabel = new QLabel;
  tempValueLabel = new QLabel;
  watermarkDateCheck = new QCheckBox(MapLoader::value("ids_date"));
  watermarkTimeCheck = new QCheckBox(MapLoader::value("ids_time"));
  watermarkTempCheck = new QCheckBox(MapLoader::value("ids_stemp"));
  for (QCheckBox* c : {watermarkDateCheck, watermarkTimeCheck, watermarkTempCheck})
    connect(c, &QCheckBox::clicked, this, &KjOemCapturePanel_PIMLAW::onInfoCkbClicked);
  auto* values = new QHBoxLayout;
  values->setContentsMargins(0, 0, 0, 0);
  values->addStretch(1);
  const std::pair<const char*, QLabel*> parts[] = {
      {"ids_date", dateValueLabel}, {"ids_time", timeValueLabel}, {"ids_stemp", tempValueLabel}};
  for (const auto& [id, value] : parts) {
    values->addWidget(new QLabel(MapLoader::value(id) + QLatin1Char(':')));
    values->addWidget(value);
    values->addStretch(1);
  }
  auto* checks = new QHBoxLayout;
  checks->setContentsMargins(0, 0, 0, 0);
  checks->addStretch(1);
  for (QCheckBox* c : {watermarkDateCheck, watermarkTimeCheck, watermarkTempCheck}) {
    checks->addWidget(c);
    checks->addStretch(1);
  }
  auto* all = new QVBoxLayout(group);
  all->setSpacing(kOemSpacing);
  all->setContentsMargins(kOemSpacing, kOemSpacing, kOemSpacing, kOemSpacing);
  all->addLayout(values);
  all->addWidget(TextLabel("ids_watermark"));
  all->addLayout(checks);
  return group;
}

void KjOemCapturePanel_PIMLAW::enableUI(int code, bool on) {
  if (code == 15) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             coarseAddButton, coarseReduceButton, fineAddButton, fineReduceButton, focusSlider, lightSlider,
             intervalMinutesBox, intervalSecondsBox, loopRadio, countRadio, totalTimeRadio, lightCompCheck, startButton,
             watermarkDateCheck, watermarkTimeCheck, watermarkTempCheck})
      w->setEnabled(on);
    countBox->setEnabled(on && countRadio->isChecked());
    totalHoursBox->setEnabled(on && totalTimeRadio->isChecked());
    totalMinutesBox->setEnabled(on && totalTimeRadio->isChecked());
    lightCompBox->setEnabled(on && lightCompCheck->isChecked());
  }
  KjCapturePanel::enableUI(code, on);
}

void KjOemCapturePanel_PIMLAW::setFocusValue(int value, int min, int max) {
  if (min != 0 || max != 0) focusSlider->setRange(min, max);
  focusSlider->setValue(focusSlider->maximum() - value);
  focusMaxLabel->setText(QString::number(max));
  focusMinLabel->setText(QString::number(min));
}

void KjOemCapturePanel_PIMLAW::stepFocus(int step) {
  focusSlider->setValue(focusSlider->value() + step);
  // The slider stops at its ends: the value is the one it stands at.
  emit focusValueChanged(focusSlider->maximum() - focusSlider->value());
}

void KjOemCapturePanel_PIMLAW::onCoarseAddCkbClicked() { stepFocus(coarseStep); }
void KjOemCapturePanel_PIMLAW::onCoarseReduceCkbClicked() { stepFocus(-coarseStep); }
void KjOemCapturePanel_PIMLAW::onFineAddCkbClicked() { stepFocus(fineStep); }
void KjOemCapturePanel_PIMLAW::onFineReduceCkbClicked() { stepFocus(-fineStep); }
void KjOemCapturePanel_PIMLAW::onFocusSliderReleased() { stepFocus(0); }

void KjOemCapturePanel_PIMLAW::onLightSliderMoved(int val) {
  lightValueLabel->setText(QString::number(val));
  emit lightValueChanged(val);
}

void KjOemCapturePanel_PIMLAW::setLightSourceValue(int value, int min, int max) {
  if (min >= max) return;
  lightSlider->setRange(min, max);
  int shown = value;
  if (lightValue < 0) {
    lightValue = value;
  } else {
    lightValue = std::clamp(lightValue, min, max);
    if (lightValue != value) emit lightValueChanged(lightValue);
    shown = lightValue;
  }
  lightValueLabel->setText(QString::number(shown));
  lightSlider->setValue(lightValue);
}

void KjOemCapturePanel_PIMLAW::onCapModeRadioClicked() {
  QObject* from = sender();
  setCapMode(from == countRadio ? 1 : from == totalTimeRadio ? 2 : 0);
}

void KjOemCapturePanel_PIMLAW::setCapMode(int mode) {
  capMode = mode;
  if (mode == 2) {
    totalTimeRadio->setChecked(true);
    countBox->setEnabled(false);
    totalHoursBox->setEnabled(totalTimeRadio->isEnabled());
    totalMinutesBox->setEnabled(totalTimeRadio->isEnabled());
  } else if (mode == 1) {
    countRadio->setChecked(true);
    countBox->setEnabled(countRadio->isEnabled());
    totalHoursBox->setEnabled(false);
    totalMinutesBox->setEnabled(false);
  } else {
    loopRadio->setChecked(true);
    countBox->setEnabled(false);
    totalHoursBox->setEnabled(false);
    totalMinutesBox->setEnabled(false);
  }
}

void KjOemCapturePanel_PIMLAW::onCapCompCkbClicked() { lightCompBox->setEnabled(lightCompCheck->isChecked()); }

int KjOemCapturePanel_PIMLAW::getCapTime() const {
  return intervalMinutesBox->value() * 60 + intervalSecondsBox->value();
}
int KjOemCapturePanel_PIMLAW::getCapNum() const { return capMode == 1 ? countBox->value() : 0; }
int KjOemCapturePanel_PIMLAW::getCapTotalTime() const {
  return capMode == 2 ? totalHoursBox->value() * 3600 + totalMinutesBox->value() * 60 : 0;
}
int KjOemCapturePanel_PIMLAW::getLightCompTime() const {
  return lightCompCheck->isChecked() ? lightCompBox->value() : 0;
}

void KjOemCapturePanel_PIMLAW::onCapBtnClicked() {
  // A stop needs no valid choices.
  const char* error = nullptr;
  const int t = getCapTime();
  if (running) {
    error = nullptr;
  } else if (t <= 0) {
    error = "ids_capspanerr";
  } else if (totalTimeRadio->isChecked()) {
    if (getCapTotalTime() <= 0) error = "ids_captterr";
  } else if (lightCompCheck->isChecked() && getLightCompTime() * 2 >= t) {
    error = "ids_capstless";
  }
  if (error) {
    KjMessageBox box(this, MapLoader::value(error), KjMessageBox::kOk, KjMessageBox::kOk);
    box.display();
    return;
  }
  const bool start = !running;
  setAutoCapStatus(start);
  emit startCapture(start);
}

void KjOemCapturePanel_PIMLAW::setAutoCapStatus(const bool& on) {
  if (running == on) return;
  running = on;
  enableUI(15, !on);
  startButton->setEnabled(true);
  startButton->setText(MapLoader::value(on ? "ids_stopdspz" : "ids_strtdspz"));
  startButton->setIcon(
      QIcon(on ? QStringLiteral(":/images/pimlawstop.svg") : QStringLiteral(":/images/pimlawstart.svg")));
}

void KjOemCapturePanel_PIMLAW::onInfoCkbClicked() { showInfo(); }
void KjOemCapturePanel_PIMLAW::onInfoTimeout() { showInfo(); }

void KjOemCapturePanel_PIMLAW::showInfo() {
  const QDateTime now = QDateTime::currentDateTime();
  const QString date = now.toString(QStringLiteral("yyyy.MM.dd"));
  const QString time = now.toString(QStringLiteral("hh:mm:ss"));
  const QString temp = temperatureSource ? temperatureSource() : QString();
  dateValueLabel->setText(date);
  timeValueLabel->setText(time);
  tempValueLabel->setText(temp);
  QString text;
  const std::pair<QCheckBox*, QString> parts[] = {
      {watermarkDateCheck, date}, {watermarkTimeCheck, time}, {watermarkTempCheck, temp}};
  for (const auto& [check, part] : parts) {
    if (!check->isChecked() || part.isEmpty()) continue;
    if (!text.isEmpty()) text += QLatin1Char(' ');
    text += part;
  }
  emit showWatermark(text);
}

void KjOemCapturePanel_PIMLAW::startInfoTimer(bool on) {
  if (!on) {
    delete infoTimer;
    infoTimer = nullptr;
    return;
  }
  if (!infoTimer) {
    infoTimer = new QTimer(this);
    infoTimer->setObjectName(QStringLiteral("infoTimer"));
    infoTimer->setInterval(kInfoTickMs);
    connect(infoTimer, &QTimer::timeout, this, &KjOemCapturePanel_PIMLAW::onInfoTimeout);
  }
  infoTimer->start();
}

void KjOemCapturePanel_PIMLAW::loadCapParams() {
  const bool wmDate = cfgRead(nullptr, kKeyWmDate, 0, 0, 1) != 0;
  const bool wmTime = cfgRead(nullptr, kKeyWmTime, 0, 0, 1) != 0;
  const bool wmTemp = cfgRead(nullptr, kKeyWmTemp, 0, 0, 1) != 0;
  const int time = int(cfgRead(nullptr, kKeyTime, defaultCapTime, 0, kIntMax));
  const int number = int(cfgRead(nullptr, kKeyNumber, defaultCapNum, 0, kIntMax));
  const int total = int(cfgRead(nullptr, kKeyTotal, defaultTotalTime, 0, kIntMax));
  intervalMinutesBox->setValue(time / 60);
  intervalSecondsBox->setValue(time % 60);
  countBox->setValue(number);
  totalHoursBox->setValue(total / 3600);
  totalMinutesBox->setValue((total % 3600) / 60);
  lightCompBox->setValue(int(cfgRead(nullptr, kKeyLightComp, defaultLightComp, 0, kIntMax)));
  watermarkDateCheck->setChecked(wmDate);
  watermarkTimeCheck->setChecked(wmTime);
  watermarkTempCheck->setChecked(wmTemp);
  setCapMode(int(cfgRead(nullptr, kKeyMode, 0, 0, 2)));
  lightCompCheck->setChecked(cfgRead(nullptr, kKeyLight, 0, 0, 1) != 0);
  lightCompBox->setEnabled(lightCompCheck->isChecked());
  lightValue = int(cfgRead(nullptr, kKeyLightVal, -1, -1, kIntMax));
}

void KjOemCapturePanel_PIMLAW::saveCapParams() const {
  cfgWrite(nullptr, kKeyTime, intervalMinutesBox->value() * 60 + intervalSecondsBox->value());
  cfgWrite(nullptr, kKeyNumber, countBox->value());
  cfgWrite(nullptr, kKeyTotal, totalHoursBox->value() * 3600 + totalMinutesBox->value() * 60);
  cfgWrite(nullptr, kKeyLightComp, lightCompBox->value());
  cfgWrite(nullptr, kKeyWmDate, watermarkDateCheck->isChecked());
  cfgWrite(nullptr, kKeyWmTime, watermarkTimeCheck->isChecked());
  cfgWrite(nullptr, kKeyWmTemp, watermarkTempCheck->isChecked());
  cfgWrite(nullptr, kKeyMode, loopRadio->isChecked() ? 0 : countRadio->isChecked() ? 1 : 2);
  cfgWrite(nullptr, kKeyLight, lightCompCheck->isChecked() ? 1 : 0);
  cfgWrite(nullptr, kKeyLightVal, lightSlider->value());
}
