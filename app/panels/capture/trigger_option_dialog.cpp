#include "panels/capture/trigger_option_dialog.h"

#include <initializer_list>

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "files/save_panel.h"

namespace {
constexpr int kDebouncerMax = 20000;
constexpr int kTimeMax = 15000000;
constexpr int kCounterMax = 1023;
constexpr int kOutputModes = 6;
// The lines: the isolated input and output, GPIO0, GPIO1.
constexpr int kLineIsoIn = 0;
constexpr int kLineIsoOut = 1;
constexpr int kLineGpio0 = 2;
// Output modes with a strobe, and the user output.
constexpr int kModeStrobe = 2;
constexpr int kModeStrobeToo = 5;
constexpr int kModeUser = 3;
constexpr int kModeCounter = 4;
const char kTabStyle[] =
    "QTabBar::tab{background-color:white; color:black;}QTabBar:tab:selected{background-color:qlineargradient(spread:"
    "pad,x1:0,y1:0,x2:0,y2:1,stop:0 rgb(64, 132, 235),stop:1 rgb(20, 94, 205));}";

QComboBox* NewBox(const char* name, std::initializer_list<const char*> entries) {
  auto* box = new QComboBox;
  box->setObjectName(QLatin1String(name));
  for (const char* id : entries) box->addItem(MapLoader::value(id));
  return box;
}

QSpinBox* NewSpin(const char* name, int min, int max, int value) {
  auto* box = new QSpinBox;
  box->setObjectName(QLatin1String(name));
  if (max > 0) box->setRange(min, max);
  box->setValue(value);
  return box;
}

QLabel* RangeLabel(int min, int max, bool us) {
  QString text = QStringLiteral("[%1,%2]").arg(min).arg(max);
  if (us) text += MapLoader::value("ids_us");
  return new QLabel(text);
}
}  // namespace

KjTriggerOptionDlg::KjTriggerOptionDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("triggerOptionDialog"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
  tabWidget = new QTabWidget;
  tabWidget->setStyleSheet(QLatin1String(kTabStyle));
  buildSequencePage();
  buildIoPage();
  tabWidget->addTab(sequencePage, MapLoader::value("ids_ioctrlop"));
  tabWidget->addTab(ioPage, MapLoader::value("ids_ioctrl"));
  auto* ok = new QPushButton(MapLoader::value("ids_ok"));
  ok->setObjectName(QStringLiteral("okButton"));
  auto* cancel = new QPushButton(MapLoader::value("ids_cancel"));
  cancel->setObjectName(QStringLiteral("cancelButton"));
  connect(ok, &QPushButton::released, this, &KjTriggerOptionDlg::onAccept);
  connect(cancel, &QPushButton::released, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabWidget);
  layout->addLayout(buttons);
  setFixedSize(sizeHint());
}

void KjTriggerOptionDlg::buildSequencePage() {
  sequencePage = new QWidget;
  showModeGroup = new QButtonGroup(sequencePage);
  auto* layout = new QVBoxLayout(sequencePage);
  layout->setSpacing(10);
  auto* saved = new QVBoxLayout;
  saved->setSpacing(5);
  const char* ids[] = {"IDD_AUTO.sv", "IDD_AUTO.sw", "IDD_AUTO.sd"};
  for (int id = 0; id < 3; ++id) {
    auto* radio = new QRadioButton(MapLoader::value(ids[id]));
    radio->setObjectName(QStringLiteral("showMode%1").arg(id));
    showModeGroup->addButton(radio, id);
    if (id < 2)
      layout->addWidget(radio);
    else
      saved->addWidget(radio);
  }
  savePanel = new KjSavePanel(false);
  savePanel->setEnabled(false);
  saved->addWidget(savePanel);
  layout->addLayout(saved);
  connect(showModeGroup, &QButtonGroup::idClicked, this, &KjTriggerOptionDlg::onTriggerModeClicked);
}

void KjTriggerOptionDlg::buildIoPage() {
  ioPage = new QWidget;
  lineSelectBox = NewBox("lineSelectBox", {"ids_ioctrlii", "ids_ioctrlio", "ids_ioctrlg0", "ids_ioctrlg1"});
  gpioModeBox = NewBox("gpioModeBox", {"ids_ioctrlip", "ids_ioctrlop"});
  formatLabel = new QLabel(MapLoader::value("ids_ioctrloc"));
  formatLabel->setObjectName(QStringLiteral("formatLabel"));
  debouncerBox = NewSpin("debouncerBox", 0, kDebouncerMax, 0);
  inputActivationBox = NewBox("inputActivationBox", {"ids_ioctrlpo", "ids_ioctrlne", "ids_ioctrlhl", "ids_ioctrlll"});
  outputInverterBox = NewBox("outputInverterBox", {"ids_no", "ids_yes"});
  outputModeBox = NewBox("outputModeBox", {"ids_ioctrlft", "ids_ioctrlea", "ids_ioctrlsb", "ids_ioctrluo",
                                           "ids_ioctrlct", "ids_ioctrlto"});
  triggerDelayBox = NewSpin("triggerDelayBox", 0, kTimeMax, 0);
  strobeDelayModeBox = NewBox("strobeDelayModeBox", {"ids_ioctrlpd", "ids_ioctrldl"});
  strobeDelayBox = NewSpin("strobeDelayBox", 0, kTimeMax, 0);
  strobeDurationBox = NewSpin("strobeDurationBox", 0, kTimeMax, 0);
  userValueBox = NewSpin("userValueBox", 0, 0, 0);
  counterSourceBox = NewBox("counterSourceBox", {"ids_ioctrlii", "ids_ioctrlg0", "ids_ioctrlg1"});
  pulseSourceBox = NewBox("pulseSourceBox", {"ids_ioctrlii", "ids_ioctrlg0", "ids_ioctrlg1"});
  counterValueBox = NewSpin("counterValueBox", 1, kCounterMax, 1);
  resetButton = new QPushButton(MapLoader::value("ids_reset"));
  resetButton->setObjectName(QStringLiteral("resetButton"));
  connect(resetButton, &QPushButton::clicked, this, &KjTriggerOptionDlg::counterReset);

  auto* grid = new QGridLayout(ioPage);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(15);
  grid->setContentsMargins(10, 10, 10, 10);
  auto label = [](const char* id) { return new QLabel(MapLoader::value(id)); };
  auto row = [&](int r, int column, QLabel* name, QWidget* box, QLabel* range) {
    grid->addWidget(name, r, column, 1, 3);
    if (range) {
      grid->addWidget(box, r, column + 3, 1, 2);
      grid->addWidget(range, r, column + 5, 1, 2);
    } else {
      grid->addWidget(box, r, column + 3, 1, 4);
    }
  };
  row(0, 0, label("IDD_IOCONTROL.ls"), lineSelectBox, nullptr);
  row(0, 7, label("IDD_IOCONTROL.om"), outputModeBox, nullptr);
  row(1, 0, label("IDD_IOCONTROL.gm"), gpioModeBox, nullptr);
  row(1, 7, label("IDD_IOCONTROL.td"), triggerDelayBox, RangeLabel(0, kTimeMax, true));
  row(2, 0, new QLabel(MapLoader::value("ids_format") + QLatin1Char(':')), formatLabel, nullptr);
  row(2, 7, label("IDD_IOCONTROL.sdt"), strobeDelayModeBox, nullptr);
  row(3, 0, label("IDD_IOCONTROL.dt"), debouncerBox, RangeLabel(0, kDebouncerMax, true));
  row(3, 7, label("IDD_IOCONTROL.sdm"), strobeDelayBox, RangeLabel(0, kTimeMax, true));
  row(4, 0, label("IDD_IOCONTROL.ia"), inputActivationBox, nullptr);
  row(4, 7, label("IDD_IOCONTROL.sd"), strobeDurationBox, RangeLabel(0, kTimeMax, true));
  row(5, 0, label("IDD_IOCONTROL.oi"), outputInverterBox, nullptr);
  row(5, 7, label("IDD_IOCONTROL.uv"), userValueBox, new QLabel);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  grid->addWidget(line, 6, 0, 1, 14);
  row(7, 0, label("IDD_IOCONTROL.cs"), counterSourceBox, nullptr);
  row(7, 7, label("IDD_IOCONTROL.ps"), pulseSourceBox, nullptr);
  row(8, 0, label("IDD_IOCONTROL.cv"), counterValueBox, RangeLabel(1, kCounterMax, false));
  row(8, 7, label("IDD_IOCONTROL.cr"), resetButton, nullptr);

  gpioModeBox->setEnabled(false);
  setGpioMode(0);
  formatLabel->setText(MapLoader::value("ids_ioctrloc"));
  outputInverterBox->setCurrentIndex(0);
  debouncerBox->setValue(ioParam.debouncerTimeIso);
  connect(lineSelectBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KjTriggerOptionDlg::onLsComboIndexChanged);
  connect(gpioModeBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KjTriggerOptionDlg::onGmComboIndexChanged);
  connect(outputModeBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KjTriggerOptionDlg::onOmComboIndexChanged);
}

void KjTriggerOptionDlg::onTriggerModeClicked(int index) { setTriggerShowMode(eTriggerShowMode(index)); }
void KjTriggerOptionDlg::onLsComboIndexChanged(int index) { setLineSelect(index); }
void KjTriggerOptionDlg::onGmComboIndexChanged(int index) { setGpioMode(index); }
void KjTriggerOptionDlg::onOmComboIndexChanged(int index) { setOutputMode(index); }

void KjTriggerOptionDlg::setTriggerShowMode(const eTriggerShowMode& mode) {
  showMode = mode;
  if (QAbstractButton* button = showModeGroup->button(int(mode))) {
    button->setChecked(true);
  } else {
    // No radio of that id: none stays checked.
    showModeGroup->setExclusive(false);
    for (QAbstractButton* b : showModeGroup->buttons()) b->setChecked(false);
    showModeGroup->setExclusive(true);
  }
  savePanel->setEnabled(mode == TRIGGER_SHOW_SAVE);
}

void KjTriggerOptionDlg::setParams(const SSParam& rules) { savePanel->setParams(rules); }

void KjTriggerOptionDlg::setLineSelect(int line) {
  if (line == kLineIsoIn || line == kLineIsoOut) {
    gpioModeBox->setEnabled(false);
    setGpioMode(line);
    formatLabel->setText(MapLoader::value("ids_ioctrloc"));
    outputInverterBox->setCurrentIndex(0);
    debouncerBox->setValue(line == kLineIsoIn ? ioParam.debouncerTimeIso : 0);
  } else if (line == kLineGpio0) {
    gpioModeBox->setEnabled(true);
    setGpioMode(0);
    formatLabel->setText(QStringLiteral("TTL"));
    outputInverterBox->setCurrentIndex(1);
    debouncerBox->setValue(ioParam.debouncerTimeG0);
  }
}

void KjTriggerOptionDlg::setGpioMode(int mode) {
  if (mode == 0 || mode == 1) {
    const bool input = mode == 0;
    debouncerBox->setEnabled(input);
    inputActivationBox->setEnabled(input);
    triggerDelayBox->setEnabled(input);
    outputInverterBox->setEnabled(!input);
    outputModeBox->setEnabled(!input);
  }
  for (QWidget* w :
       std::initializer_list<QWidget*>{strobeDelayModeBox, strobeDelayBox, strobeDurationBox, userValueBox})
    w->setEnabled(false);
  if (outputModeBox->isEnabled()) setOutputMode(outputModeBox->currentIndex());
}

void KjTriggerOptionDlg::setOutputMode(int mode) {
  if (mode < 0 || mode >= kOutputModes || mode == kModeCounter) return;
  const bool strobe = mode == kModeStrobe || mode == kModeStrobeToo;
  strobeDelayModeBox->setEnabled(strobe);
  strobeDelayBox->setEnabled(strobe);
  strobeDurationBox->setEnabled(strobe);
  userValueBox->setEnabled(mode == kModeUser);
}

void KjTriggerOptionDlg::setIOSupp(const bool& on) {
  if (on == ioSupported) return;
  if (on)
    tabWidget->addTab(ioPage, MapLoader::value("ids_ioctrl"));
  else
    tabWidget->removeTab(tabWidget->indexOf(ioPage));
  ioSupported = on;
}

void KjTriggerOptionDlg::setIOParam(const IOParam& p) {
  ioParam = p;
  debouncerBox->setValue(lineSelectBox->currentIndex() == kLineGpio0 ? p.debouncerTimeG0 : p.debouncerTimeIso);
  triggerDelayBox->setValue(p.triggerDelay);
  strobeDelayBox->setValue(p.strobeDelayTime);
  strobeDurationBox->setValue(p.strobeDuration);
  userValueBox->setValue(p.userValue);
  counterValueBox->setValue(p.counterValue);
}

void KjTriggerOptionDlg::onAccept() {
  IOParam& p = ioParam;
  p.lineSelect = lineSelectBox->currentIndex();
  p.gpioMode = gpioModeBox->currentIndex();
  p.outputInverter = outputInverterBox->currentIndex();
  p.inputActivation = inputActivationBox->currentIndex();
  // The box holds a debouncer only for the isolated input and GPIO0.
  if (p.lineSelect == kLineGpio0)
    p.debouncerTimeG0 = debouncerBox->value();
  else if (p.lineSelect == kLineIsoIn)
    p.debouncerTimeIso = debouncerBox->value();
  p.triggerDelay = triggerDelayBox->value();
  p.outputMode = outputModeBox->currentIndex();
  p.strobeDelayMode = strobeDelayModeBox->currentIndex();
  p.strobeDelayTime = strobeDelayBox->value();
  p.strobeDuration = strobeDurationBox->value();
  p.counterSource = counterSourceBox->currentIndex();
  p.counterValue = counterValueBox->value();
  p.userValue = userValueBox->value();
  p.pulseSource = pulseSourceBox->currentIndex();
  accept();
}
