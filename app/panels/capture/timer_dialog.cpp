#include "panels/capture/timer_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "base/map_loader.h"
#include "base/style.h"

namespace {
constexpr int kTickMs = 1000;
constexpr int kValueWidth = 120;
constexpr int kValueHeight = 40;
}  // namespace

KjTimerDialog::KjTimerDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(MapLoader::value("IDD_WAIT.t"));
  setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);
  auto* prompt = new QLabel(MapLoader::value("IDD_WAIT.p") + QLatin1Char(':'));
  valueLabel = new QLabel;
  valueLabel->setObjectName(QStringLiteral("timerValueLabel"));
  valueLabel->setFixedSize(DpiScale(kValueWidth), DpiScale(kValueHeight));
  valueLabel->setAlignment(Qt::AlignCenter);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(valueLabel);
  setFixedSize(sizeHint());
  tickTimer = new QTimer(this);
  connect(tickTimer, &QTimer::timeout, this, &KjTimerDialog::onTimeout);
}

void KjTimerDialog::startTimer(const int& seconds) {
  remaining = seconds;
  valueLabel->setText(QString::number(remaining));
  tickTimer->start(kTickMs);
}

void KjTimerDialog::onTimeout() {
  --remaining;
  valueLabel->setText(QString::number(remaining));
  if (remaining <= 0) {
    tickTimer->stop();
    accept();
  }
}
