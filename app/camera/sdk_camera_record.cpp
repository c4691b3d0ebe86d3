// The SDK camera's recording: the delivered frames into a Motion-JPEG
// video (files/avi_writer.h), named by the image save rules.
#include <QDateTime>
#include <QFileInfo>

#include "base/app_log.h"
#include "base/map_loader.h"
#include "base/shell_host.h"
#include "camera/sdk_camera.h"

namespace {
// The video's name: the next image name with the extension "avi".
QString VideoName(ShellHost* host) {
  const QString image = host ? host->getCaptureName() : QString();
  if (image.isEmpty()) return {};
  const QFileInfo info(image);
  return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".avi");
}
}  // namespace

void KjUCamera::onRecordVideoClicked(bool) {
  if (!handle_) return;
  if (recorder_.isOpen()) {
    stopRecording(0, QString());
    return;
  }
  const QString path = VideoName(CurrentShellHost());
  QString why = path.isEmpty() ? QStringLiteral("the save rules make no file name") : QString();
  if (path.isEmpty() || !recorder_.open(path, frameWidth(), frameHeight(), &why)) {
    AppLogWarning("onRecordVideoClicked", QStringLiteral("%1: no recording: %2").arg(deviceId(), why));
    emit startedRecVideo(1);
    return;
  }
  recordStartMs_ = QDateTime::currentMSecsSinceEpoch();
  emit startedRecVideo(0);
}

void KjUCamera::stopRecording(int flag, const QString& why) {
  if (!recorder_.isOpen()) return;
  const qint64 elapsedMs = std::max<qint64>(1, QDateTime::currentMSecsSinceEpoch() - recordStartMs_);
  const int frames = recorder_.frames();
  // The frames' own rate over the time recorded.
  const double fps = frames > 0 ? frames * 1000.0 / double(elapsedMs) : 1.0;
  const QString path = recorder_.path();
  QString closing;
  const bool closed = recorder_.close(fps, &closing);
  if (flag != 0 || !closed) {
    AppLogWarning("onRecordVideoClicked", QStringLiteral("%1: the recording %2 ended after %3 frames: %4")
                                              .arg(deviceId(), path)
                                              .arg(frames)
                                              .arg(closed ? why : closing));
    emit stopedRecVideo(flag != 0 ? flag : 1, path);
    return;
  }
  emit stopedRecVideo(0, path);
}

QString KjUCamera::recordInfo() const {
  if (!recorder_.isOpen()) return {};
  const double seconds = (QDateTime::currentMSecsSinceEpoch() - recordStartMs_) / 1000.0;
  return QStringLiteral("%1 %2 s").arg(MapLoader::value("ids_recording")).arg(seconds, 0, 'f', 1);
}
