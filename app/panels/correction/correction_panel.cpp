/*
 * Builds the shared body of the three correction panels and passes user actions on through two
 * virtual hooks. The base class creates and wires the widgets; each derived class supplies its
 * Look and overrides the hooks to emit its own signals. No correction is run here: a click or a
 * check box change goes out as a signal, and progress and enabling come back through the setters.
 */
#include "panels/correction/correction_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/nav_bar.h"

namespace {
constexpr int kFramesMin = 1;
constexpr int kFramesMax = 99;
constexpr int kFramesStart = 10;
}  // namespace

// Does not call initPanel(): each derived constructor does so after setting its object name, and a
// new panel must do the same. Look keeps bare pointers, so its strings must outlive the panel, as
// literals do.
KjCorrectionPanel::KjCorrectionPanel(QWidget* dock, const Look& look)
    : KjPanel(nullptr), hostWidget(dock), look_(look) {}

void KjCorrectionPanel::initNavBar() {
  m_iconPath = QLatin1String(look_.icon);
  m_title = MapLoader::value(look_.title);
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjCorrectionPanel::initGroupBox() {
  groupBox = new QGroupBox;
  // 1: disabled until the dock knows of a reference.
  checkBox = new QCheckBox(MapLoader::value("ids_en"), groupBox);
  checkBox->setEnabled(false);
  // stateChanged also fires when code changes the box, even while it is disabled, so unchecking it
  // from outside reports "off" just as a click does.
  connect(checkBox, &QCheckBox::stateChanged, this, [this](int) { emitStatus(checkBox->isChecked()); });
  // 2, 3
  progress = new QLabel(groupBox);
  captureBtn = new QPushButton(MapLoader::value("ids_capture"), groupBox);
  // spinBox is created further down; the lambda reads the member only at the click, when it is
  // set, and so takes the count shown at that moment.
  connect(captureBtn, &QPushButton::clicked, this, [this](bool) { emitCapture(spinBox->value()); });
  // 4
  auto* frames = new QHBoxLayout;
  frames->addWidget(new QLabel(MapLoader::value("ids_qu"), groupBox));
  spinBox = new QSpinBox(groupBox);
  spinBox->setRange(kFramesMin, kFramesMax);
  spinBox->setValue(kFramesStart);
  frames->addWidget(spinBox);
  // 6
  auto* grid = new QGridLayout;
  grid->addWidget(checkBox, 0, 0, 1, 7, Qt::AlignLeft);
  grid->addWidget(progress, 0, 7, Qt::AlignRight);
  grid->addWidget(captureBtn, 1, 0, 1, 4, Qt::AlignLeft);
  grid->addLayout(frames, 1, 5, 1, 4, Qt::AlignRight);
  // 5, 7
  auto* body = new QVBoxLayout;
  body->addLayout(grid);
  // A null tip adds no label at all, so no empty line is left under the controls; the
  // fixed-pattern panel uses this.
  if (look_.tip) {
    auto* tip = new QLabel(MapLoader::value(look_.tip), groupBox);
    tip->setWordWrap(true);
    body->addWidget(tip);
  }
  groupBox->setLayout(body);
}

void KjCorrectionPanel::setCheckBoxEnabled(bool enabled) { checkBox->setEnabled(enabled); }

void KjCorrectionPanel::setCheckBoxChecked(bool checked) { checkBox->setChecked(checked); }

void KjCorrectionPanel::setProgressInfo(const QString& text) { progress->setText(text); }

KjDfcPanel::KjDfcPanel(QWidget* dock) : KjCorrectionPanel(dock, {":/images/dfc.png", "ids_dfc", "IDD_CAMERADFC.tip"}) {
  setObjectName(QStringLiteral("dfcPanel"));
  initPanel();
}

// clickedDfcCapture carries no count, unlike the signals of the other two panels, so the receiver
// asks for it here.
int KjDfcPanel::getCurrentNums() const { return spinBox->value(); }

// Lets one button serve as both start and stop; the caller keeps the text in step with the run.
void KjDfcPanel::setBtnText(const QString& text) { captureBtn->setText(text); }

KjFfcPanel::KjFfcPanel(QWidget* dock) : KjCorrectionPanel(dock, {":/images/ffc.png", "ids_ffc", "IDD_CAMERAFFC.tip"}) {
  setObjectName(QStringLiteral("ffcPanel"));
  initPanel();
}

KjFpncPanel::KjFpncPanel(QWidget* dock) : KjCorrectionPanel(dock, {":/images/fpnc.png", "ids_fpnc", nullptr}) {
  setObjectName(QStringLiteral("fpncPanel"));
  initPanel();
}
