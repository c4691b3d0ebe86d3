// Timed capture of every camera kind: the shots by interval or by frame,
// their limits and the light's lead.
#include <QTimer>

#include "base/shell_host.h"
#include "camera/camera.h"

void KjCamera::enableAutoCapture(bool on) {
  if (on == autoCapturing_) return;
  // Gone later: the call may come from one of their own timeouts.
  for (QTimer* timer : {autoCapTimer_, lightLeadTimer_}) {
    if (!timer) continue;
    timer->stop();
    timer->deleteLater();
  }
  autoCapTimer_ = nullptr;
  lightLeadTimer_ = nullptr;
  autoCapturing_ = on;
  if (!on) return;
  autoCapShots_ = 0;
  ShellHost* host = CurrentShellHost();
  autoCapInterval_ = host ? std::max(0, host->getCaptureTime()) : 0;
  autoCapLead_ = host ? std::max(0, host->getCaptureCompTime()) : 0;
  if (autoCapInterval_ == 0) return;  // every frame is a shot
  autoCapTimer_ = new QTimer(this);
  autoCapTimer_->setObjectName(QStringLiteral("autoCaptureTimer"));
  autoCapTimer_->setInterval(autoCapInterval_ * 1000);
  connect(autoCapTimer_, &QTimer::timeout, this, &KjCamera::doImageAutoCap);
  autoCapTimer_->start();
  if (autoCapLead_ <= 0) return;
  // The light goes on `lead` seconds before each shot: first after
  // (interval - lead) seconds, then once an interval.
  lightLeadTimer_ = new QTimer(this);
  lightLeadTimer_->setObjectName(QStringLiteral("lightLeadTimer"));
  lightLeadTimer_->setInterval(std::max(0, autoCapInterval_ - autoCapLead_) * 1000);
  connect(lightLeadTimer_, &QTimer::timeout, this, [this] {
    setLightStatus(true);
    lightLeadTimer_->setInterval(autoCapInterval_ * 1000);
  });
  lightLeadTimer_->start();
}

void KjCamera::autoCaptureFrameArrived() {
  if (autoCapturing_ && autoCapInterval_ == 0) doImageAutoCap();
}

void KjCamera::doImageAutoCap() {
  if (!autoCapturing_) return;
  ShellHost* host = CurrentShellHost();
  const int shots = host ? host->getCaptureNum() : 0;
  const int total = host ? host->getCaptureTotalTime() : 0;
  const long long elapsed = (long long)autoCapInterval_ * autoCapShots_;
  // A time limit counts the shots whose time lies inside it.
  const bool take =
      (total > 0 && elapsed < total) || (shots > 0 && autoCapShots_ < shots) || (shots <= 0 && total <= 0);
  bool end = !take;
  if (take) {
    const QImage frame = autoCaptureFrame();
    if (!frame.isNull()) {
      ++autoCapShots_;
      emit imageAutoCaptured(frame.copy());
      if (autoCapLead_ > 0) setLightStatus(false);
      end =
          (shots > 0 && autoCapShots_ >= shots) || (total > 0 && (long long)autoCapInterval_ * autoCapShots_ >= total);
    }
  }
  if (!end) return;
  emit imageAutoCaptured(QImage());
  enableAutoCapture(false);
}
