#include "panels/capture/ncapture_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kGridSpacing = 10;
constexpr int kBodyMargin = 5;
constexpr int kBoxColumnSpan = 5;
}  // namespace

KjNCapturePanel::KjNCapturePanel(QWidget* parent) : KjCapturePanel(parent) {
  setObjectName(QStringLiteral("nCapturePanel"));
  initPanel();
}

void KjNCapturePanel::initNavBar() { KjCapturePanel::initNavBar(); }

void KjNCapturePanel::initGroupBox() {
  QHBoxLayout* buttons = makeButtonRow();
  QLabel* previewLabel = nullptr;
  QLabel* snapLabel = nullptr;
  makeResolutionBoxes(&previewLabel, &snapLabel);
  auto* grid = new QGridLayout;
  grid->setSpacing(kGridSpacing);
  grid->addWidget(previewLabel, 0, 0);
  grid->addWidget(previewResBox, 0, 1, 1, kBoxColumnSpan);
  grid->addWidget(snapLabel, 1, 0);
  grid->addWidget(snapResBox, 1, 1, 1, kBoxColumnSpan);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(kBodyMargin, kBodyMargin, kBodyMargin, kBodyMargin);
  body->setSpacing(0);
  body->addLayout(buttons);
  body->addLayout(grid);
  groupBox = new QGroupBox;
  groupBox->setLayout(body);
}
