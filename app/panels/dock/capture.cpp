// The control dock's capture actions: the snapshot's image tab, the quick
// save, the output formats, a failed capture, and the follow-ups of the
// frame's size and format changes (events 28 and 39).
#include <QImage>

#include "base/app_log.h"
#include "base/shell_host.h"
#include "base/text.h"
#include "camera/camera.h"
#include "measure/measure_manager.h"
#include "panels/capture/capture_panel.h"
#include "panels/dock/ctrl_panel.h"
#include "views/image_view.h"
#include "views/video_view.h"

void KjCtrlPanel::onImageCaptured(const QImage& image) { openImageTab(image); }

void KjCtrlPanel::openImageTab(const QImage& image) {
  ShellHost* host = CurrentShellHost();
  if (!camera_ || !host || image.isNull()) return;
  KjImageView* view = host->createImageView(true);
  if (!view) return;
  double resolution = host->calibrationResolution();
  if (auto* live = qobject_cast<KjVideoView*>(host->videoView())) {
    const CameraParam& param = camera_->currentParam();
    const long long preview = param[ParamId::PreviewResolution].value;
    const long long snap = param[ParamId::SnapResolution].value;
    if (preview == snap) {
      // The still has the live frame's size: it opens with copies of the
      // live view's shapes.
      QList<KjShape*> copies;
      live->getMManager()->getShapeList(copies);
      for (KjShape* shape : copies) shape->setFocused(false);
      view->getMManager()->addExifShapes(copies);
    } else {
      const double previewRatio = camera_->getResolutionRatio(unsigned(preview));
      if (previewRatio != 0) resolution *= camera_->getResolutionRatio(unsigned(snap)) / previewRatio;
    }
    view->setWatermark(live->getWatermark());
  }
  // An empty title: the main window numbers its image tabs.
  if (!host->addViewTab(view, QString(), image.width(), image.height(), false, resolution, QImage::Format_RGB888)) {
    delete view;
    return;
  }
  view->present(image);
}

void KjCtrlPanel::onQuickSaveImage() {
  if (!camera_) return;
  if (!camera_->isProcessing()) {
    camera_->enableQuickSave(true);
    return;
  }
  ShellHost* host = CurrentShellHost();
  if (!host) return;
  if (auto* view = qobject_cast<KjVideoView*>(host->currentView())) {
    const QString text = view->saveImage(true, host->saveWithLayer());
    if (text.isEmpty()) {
      emit errorOccured(ERR_CAPTURE);
      return;
    }
    host->showMessage(text, 0);
  }
}

void KjCtrlPanel::UpdateFormatContent(int, int mode, bool) {
  if (!capturePanel_) return;
  capturePanel_->clearFormatComBox();
  capturePanel_->appendFormat(QStringLiteral("RGB24"));
  if (mode != 0) {
    capturePanel_->appendFormat(QStringLiteral("RGB48"));
    capturePanel_->setFormatBoxIndex(1);
  } else {
    capturePanel_->setFormatBoxIndex(0);
  }
}

void KjCtrlPanel::onCaptureFailed(const QString& what) {
  if (!camera_ || sender() != camera_) return;
  AppLogWarning("onCaptureFailed", QStringLiteral("%1: %2").arg(camera_->displayName(), what));
  emit errorOccured(ERR_CAPTURE);
}

void KjCtrlPanel::curPreviewResChanged(int) {
  if (!camera_) return;
  // 1: a model with fewer still resolutions snaps at the preview's.
  if (!camera_->stillMatchesPreview() && capturePanel_)
    capturePanel_->setSnapBoxIndex(int(camera_->currentParam()[ParamId::PreviewResolution].value));
  // 2: the restarted stream needs the histogram callback again.
  if (!panel(PanelRole::Hist)->isCollapse()) updateHistogramCallback();
  // 3: the live view takes the new frame size.
  ShellHost* host = CurrentShellHost();
  auto* view = host ? qobject_cast<KjVideoView*>(host->currentView()) : nullptr;
  if (!view) return;
  view->getMManager()->reSetMMager();
  view->setInitSize(camera_->frameWidth(), camera_->frameHeight(), formatForBitCount(camera_->frameBits()));
  view->fitWindow();
  host->updateStatusBar();
  onAuxRectChanged();
}

void KjCtrlPanel::curViewFormatChanged(int) {
  if (!camera_) return;
  ShellHost* host = CurrentShellHost();
  auto* view = host ? qobject_cast<KjVideoView*>(host->currentView()) : nullptr;
  if (!view || view->type() != VIEW_VIDEO) return;
  view->getMManager()->reSetMMager();
  view->setInitSize(camera_->frameWidth(), camera_->frameHeight(), formatForBitCount(camera_->frameBits()));
  view->fitWindow();
  host->updateStatusBar();
  onAuxRectChanged();
}
