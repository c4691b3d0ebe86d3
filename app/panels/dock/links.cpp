// The control dock's links and set-up for an opened camera: the link table
// of connectSignals and disConnectSignals, the panel set-up (reConfigPanels,
// reSetParamRange) and the region rectangles on the live view.
#include <array>

#include "camera/camera.h"
#include "panels/capture/capture_panel.h"
#include "panels/dock/ctrl_panel.h"
#include "views/video_view.h"

namespace {
// Who takes part in a link.
enum class LinkEnd { Camera, Dock, Capture };

// One link of the table: a signal of one end to a slot or signal of the
// other, by signature (SIGNAL()/SLOT() texts), as automatic connections.
// `sdkOnly`: the signal exists on the SDK camera only (not linked for the
// other kinds). Panels add their rows as they join the dock.
struct LinkRow {
  LinkEnd sender;
  const char* signal;
  LinkEnd receiver;
  const char* method;
  bool sdkOnly;
};
// Not constexpr: SIGNAL() and SLOT() note their place in debug builds.
const std::array<LinkRow, 11> kLinkRows = {{
    {LinkEnd::Camera, SIGNAL(saveDone(QString)), LinkEnd::Dock, SIGNAL(saveDone(QString)), false},
    {LinkEnd::Camera, SIGNAL(getBitdepth(int, int, bool)), LinkEnd::Dock, SLOT(UpdateFormatContent(int, int, bool)),
     true},
    {LinkEnd::Camera, SIGNAL(imageCaptured(QImage)), LinkEnd::Dock, SLOT(onImageCaptured(QImage)), false},
    {LinkEnd::Camera, SIGNAL(sendEvent(eEvent, int)), LinkEnd::Dock, SLOT(handleEvent(eEvent, int)), false},
    {LinkEnd::Camera, SIGNAL(auxRectChanged()), LinkEnd::Dock, SLOT(onAuxRectChanged()), false},
    {LinkEnd::Camera, SIGNAL(captureFailed(QString)), LinkEnd::Dock, SLOT(onCaptureFailed(QString)), false},
    {LinkEnd::Capture, SIGNAL(curPrevResIndexChanged(int)), LinkEnd::Camera, SLOT(onCurPreviewResIndexChanged(int)),
     false},
    {LinkEnd::Capture, SIGNAL(curSnapResIndexChanged(int)), LinkEnd::Camera, SLOT(onCurSnapResIndexChanged(int)),
     false},
    {LinkEnd::Capture, SIGNAL(curFormatIndexChanged(int)), LinkEnd::Camera, SLOT(onCurFormatIndexChanged(int)), false},
    {LinkEnd::Capture, SIGNAL(clickedBtnRecord(bool)), LinkEnd::Camera, SLOT(onRecordVideoClicked(bool)), false},
    {LinkEnd::Capture, SIGNAL(clickedBtnCapture(bool)), LinkEnd::Camera, SLOT(onCaptureImageClicked(bool)), false},
}};

// The mark of the format box's entries.
const QString kResolutionText = QStringLiteral("%1 x %2");
}  // namespace

QObject* KjCtrlPanel::linkEnd(int end) const {
  switch (LinkEnd(end)) {
    case LinkEnd::Camera:
      return camera_;
    case LinkEnd::Capture:
      return capturePanel_;
    case LinkEnd::Dock:
    default:
      return const_cast<KjCtrlPanel*>(this);
  }
}

void KjCtrlPanel::connectSignals() {
  disConnectSignals();
  if (!camera_) return;
  const bool sdkCamera = camera_->camType() == 1;
  for (const LinkRow& row : kLinkRows) {
    if (row.sdkOnly && !sdkCamera) continue;
    QObject* from = linkEnd(int(row.sender));
    QObject* to = linkEnd(int(row.receiver));
    if (from && to) connect(from, row.signal, to, row.method, Qt::AutoConnection);
  }
}

void KjCtrlPanel::disConnectSignals() {
  if (!camera_) return;
  for (const LinkRow& row : kLinkRows) {
    QObject* from = linkEnd(int(row.sender));
    QObject* to = linkEnd(int(row.receiver));
    if (from && to) disconnect(from, row.signal, to, row.method);
  }
}

void KjCtrlPanel::reConfigPanels() {
  // 1: the members of the panel groups are hidden, then the camera's kind
  // chooses the current ones (the groups join with their panels).
  panel(PanelRole::NCapture)->setVisible(false);
  // 2: the normal capture panel for every kind until the trigger and
  // custom-capture panels join.
  capturePanel_ = static_cast<KjCapturePanel*>(panel(PanelRole::NCapture));
  triggerSupported_ = camera_ && camera_->currentParam()[ParamId::TriggerSwitch].flag != 0;
  // 3
  capturePanel_->setVisible(true);
  // 4: both boxes hold the camera's resolution list.
  capturePanel_->clearComBox();
  if (camera_) {
    for (const QSize& size : camera_->resolutionList()) {
      const QString text = kResolutionText.arg(size.width()).arg(size.height());
      capturePanel_->appendSnapRes(text);
      capturePanel_->appendPreviewRes(text);
    }
  }
  // 5
  capturePanel_->appendFormat(QStringLiteral("RGB24"));
  if (camera_ && camera_->currentParam()[ParamId::BitDepth].value > 0)
    capturePanel_->appendFormat(QStringLiteral("RGB48"));
  capturePanel_->initComBox();
  // 7: the shown panels are the panels of the layout order not hidden.
  shownPanels_.clear();
  for (KjPanel* p : allPanels_) {
    if (!p->isHidden()) shownPanels_.append(p);
  }
  // 8
  emit shownPanelsChanged(shownPanels_);
  loadPanelsStatus();
  connectSignals();
  reSetParamRange();
}

void KjCtrlPanel::reSetParamRange() {
  // Each panel loads its values, ranges and capabilities from the camera's
  // current block here as it joins the dock.
  if (!camera_ || !capturePanel_) return;
  const CameraParam& param = camera_->currentParam();
  // 1: capture.
  capturePanel_->expTimeEditable = false;  // no exposure-time edit yet
  capturePanel_->enableUI(0, true);
  capturePanel_->enableUI(1, true);
  capturePanel_->setPreviewBoxIndex(int(param[ParamId::PreviewResolution].value));
  capturePanel_->setSnapBoxIndex(int(param[ParamId::SnapResolution].value));
  capturePanel_->setFormatBoxIndex(int(param[ParamId::BitDepth].value));
  capturePanel_->setVideoModeOn(true);
  capturePanel_->setRecordState(false);
  capturePanel_->enableUI(4, true);
  capturePanel_->enableUI(15, true);
}

void KjCtrlPanel::onAuxRectChanged() {
  if (!camera_) return;
  QRect abb, ae, awb;
  camera_->getRects(abb, ae, awb);
  const QRect focus = camera_->getAfRect();
  KjVideoView* view = camera_->liveView();  // the live view of the camera's tab
  if (!view) return;
  view->setAuxRect(AUXRECT_AE, ae);
  view->setAuxRect(AUXRECT_WB, awb);
  view->setAuxRect(AUXRECT_BB, abb);
  view->setAuxRect(AUXRECT_AF, focus);
  // Until the panels that show them join the dock, every rectangle stays hidden.
  for (eAuxRectType type : {AUXRECT_AE, AUXRECT_WB, AUXRECT_BB, AUXRECT_AF}) view->hideAuxRect(type, true);
}
