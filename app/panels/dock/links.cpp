// The control dock's links and set-up for an opened camera: the link table
// of connectSignals and disConnectSignals, the panel set-up (reConfigPanels,
// reSetParamRange) and the region rectangles on the live view.
#include <array>

#include "camera/camera.h"
#include "panels/dock/ctrl_panel.h"
#include "views/video_view.h"

namespace {
// Who takes part in a link.
enum class LinkEnd { Camera, Dock };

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
const std::array<LinkRow, 3> kLinkRows = {{
    {LinkEnd::Camera, SIGNAL(saveDone(QString)), LinkEnd::Dock, SIGNAL(saveDone(QString)), false},
    {LinkEnd::Camera, SIGNAL(sendEvent(eEvent, int)), LinkEnd::Dock, SLOT(handleEvent(eEvent, int)), false},
    {LinkEnd::Camera, SIGNAL(auxRectChanged()), LinkEnd::Dock, SLOT(onAuxRectChanged()), false},
}};
}  // namespace

void KjCtrlPanel::connectSignals() {
  disConnectSignals();
  if (!camera_) return;
  const bool sdkCamera = camera_->camType() == 1;
  for (const LinkRow& row : kLinkRows) {
    if (row.sdkOnly && !sdkCamera) continue;
    QObject* from = row.sender == LinkEnd::Camera ? static_cast<QObject*>(camera_) : this;
    QObject* to = row.receiver == LinkEnd::Camera ? static_cast<QObject*>(camera_) : this;
    connect(from, row.signal, to, row.method, Qt::AutoConnection);
  }
}

void KjCtrlPanel::disConnectSignals() {
  if (!camera_) return;
  for (const LinkRow& row : kLinkRows) {
    QObject* from = row.sender == LinkEnd::Camera ? static_cast<QObject*>(camera_) : this;
    QObject* to = row.receiver == LinkEnd::Camera ? static_cast<QObject*>(camera_) : this;
    disconnect(from, row.signal, to, row.method);
  }
}

void KjCtrlPanel::reConfigPanels() {
  // 1: the members of the panel groups are hidden, then the camera's kind
  // chooses the current ones (the groups join with their panels).
  triggerSupported_ = camera_ && camera_->currentParam()[ParamId::TriggerSwitch].flag != 0;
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
