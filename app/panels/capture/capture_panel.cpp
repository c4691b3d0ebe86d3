#include "panels/capture/capture_panel.h"

#include <array>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "base/map_loader.h"
#include "base/style.h"
#include "panels/framework/nav_bar.h"

namespace {
constexpr int kCaptureIconSize = 45;
constexpr int kButtonRowSpacing = 5;

QPushButton* NewCaptureButton(const char* icon, const char* text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(QIcon(QLatin1String(icon)), MapLoader::value(text), parent);
  button->setObjectName(QLatin1String(name));
  button->setEnabled(false);
  button->setFixedHeight(ICONBUTTONHEIGHT);
  button->setIconSize(QSize(DpiScale(kCaptureIconSize), DpiScale(kCaptureIconSize)));
  return button;
}
}  // namespace

KjCapturePanel::KjCapturePanel(QWidget* parent) : KjPanel(nullptr), hostWidget(parent) {}

void KjCapturePanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/res.png");
  m_title = MapLoader::value("ids_capres");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

QHBoxLayout* KjCapturePanel::makeButtonRow() {
  auto* row = new QHBoxLayout;
  row->setSpacing(kButtonRowSpacing);
  snapButton = NewCaptureButton(":/images/capture.png", "ids_snap", "snapButton", hostWidget);
  connect(snapButton, &QPushButton::clicked, this, &KjCapturePanel::clickedBtnCapture);
  recordButton = NewCaptureButton(":/images/record_start.png", "ids_reco", "recordButton", hostWidget);
  connect(recordButton, &QPushButton::clicked, this, &KjCapturePanel::clickedBtnRecord);
  snapButton->setShortcut(QKeySequence(Qt::Key_F8));
  recordButton->setShortcut(QKeySequence(Qt::Key_F9));
  row->addWidget(snapButton);
  row->addWidget(recordButton);
  return row;
}

void KjCapturePanel::makeResolutionBoxes(QLabel** previewLabel, QLabel** snapLabel) {
  *previewLabel = new QLabel(MapLoader::value("IDD_CAMERATRIGGER.live"));
  *snapLabel = new QLabel(MapLoader::value("ids_snap") + QLatin1Char(':'));
  for (QLabel* label : {*previewLabel, *snapLabel}) label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  previewResBox = new QComboBox;
  previewResBox->setObjectName(QStringLiteral("previewResBox"));
  snapResBox = new QComboBox;
  snapResBox->setObjectName(QStringLiteral("snapResBox"));
  connect(previewResBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KjCapturePanel::curPrevResIndexChanged);
  connect(snapResBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &KjCapturePanel::curSnapResIndexChanged);
}

void KjCapturePanel::appendPreviewRes(const QString& text) { previewResBox->addItem(text); }

void KjCapturePanel::appendSnapRes(const QString& text) { snapResBox->addItem(text); }

void KjCapturePanel::setPreviewBoxIndex(int index) { previewResBox->setCurrentIndex(index); }

void KjCapturePanel::setSnapBoxIndex(int index) { snapResBox->setCurrentIndex(index); }

void KjCapturePanel::setRecordState(bool recording) {
  recordButton->setIcon(
      QIcon(recording ? QStringLiteral(":/images/record_stop.png") : QStringLiteral(":/images/record_start.png")));
  recordButton->setText(MapLoader::value(recording ? "ids_stop" : "ids_reco"));
  // A new text may carry a mnemonic that replaces the shortcut.
  recordButton->setShortcut(QKeySequence(Qt::Key_F9));
}

void KjCapturePanel::initComBox() {
  previewResBox->setCurrentIndex(-1);
  snapResBox->setCurrentIndex(-1);
}

void KjCapturePanel::clearComBox() {
  previewResBox->clear();
  snapResBox->clear();
}

void KjCapturePanel::enableUI(int code, bool on) {
  QWidget* control = nullptr;
  switch (code) {
    case 0:
      control = snapButton;
      break;
    case 1:
      control = recordButton;
      break;
    case 2:
      control = snapResBox;
      break;
    case 3:
      control = previewResBox;
      break;
    default:
      return;
  }
  control->setEnabled(on);
}
