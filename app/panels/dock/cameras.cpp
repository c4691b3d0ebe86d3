// The control dock's cameras: the list (SDK, then UVC, then network
// cameras), opening the one clicked, closing it, the hot-plug and network
// events and the once-a-second status texts.
#include <cstring>

#include <QTimer>

#include "base/identity.h"
#include "base/map_loader.h"
#include "base/shell_host.h"
#include "base/text.h"
#include "camera/net_camera.h"
#include "camera/sdk_camera.h"
#include "camera/uvc_camera.h"
#include "panels/capture/trigger_panel.h"
#include "panels/dock/ctrl_panel.h"
#include "views/video_view.h"

namespace {
constexpr int kInfoIntervalMs = 1000;
}  // namespace

void KjCtrlPanel::enumCamList(bool atConstruction) {
  enumUCamList();
  if (get__SUPPORT_SCAM()) enumSCamList();
  if (get__SUPPORT_NAM() && !atConstruction) enumNCamList();
  if (camListPanel_->getCamList().isEmpty()) camListPanel_->addCam(MapLoader::value("ids_nodevice"), 0, 0);
}

void KjCtrlPanel::enumUCamList() {
  camListPanel_->clearCamList();
  sdkCount_ = KJLibLoader::instance().enumCameras(sdkTable_->data());
  for (unsigned i = 0; i < sdkCount_; ++i) camListPanel_->addCam(KjUCamera::RecordName((*sdkTable_)[i]), 1, int(i));
}

void KjCtrlPanel::enumSCamList() {
  KJHAVROCAMERAMAC* manager = KjSCameraF::instance();
  uvcList_ = manager->enumHAVRODevice();
  for (int i = 0; i < uvcList_.size(); ++i) camListPanel_->addCam(uvcList_[i].name, 3, i);
  disconnect(manager, &KJHAVROCAMERAMAC::havroHotPlug, this, &KjCtrlPanel::onEventHotPlug);
  connect(manager, &KJHAVROCAMERAMAC::havroHotPlug, this, &KjCtrlPanel::onEventHotPlug);
}

void KjCtrlPanel::enumNCamList() {
  namCount_ = KJLibLoader::instance().enumNetworkCameras(namTable_->data(), kNamTableSize);
  for (unsigned i = 0; i < namCount_; ++i) camListPanel_->addCam(NamDeviceName((*namTable_)[i]), 2, int(i));
}

void KjCtrlPanel::onCamClicked(KJCamList entry) {
  if (camera_) return;
  const int i = entry.index;
  if (entry.kind == 1 && i >= 0 && unsigned(i) < sdkCount_) {
    (*sdkTable_)[kSdkTableSize] = (*sdkTable_)[size_t(i)];
    camera_ = new KjUCamera((*sdkTable_)[kSdkTableSize], this);
  } else if (entry.kind == 2 && i >= 0 && unsigned(i) < namCount_) {
    (*namTable_)[kNamTableSize] = (*namTable_)[size_t(i)];
    camera_ = new KjNCamera((*namTable_)[kNamTableSize], this);
  } else if (entry.kind == 3 && i >= 0 && i < uvcList_.size()) {
    openUvcId_ = uvcList_[i].id;
    openUvcName_ = uvcList_[i].name;
    camera_ = new KjSCamera(tagKJHAVRODev{openUvcId_, openUvcName_}, this);
  } else {
    return;  // the placeholder
  }
  if (cameraMaker_) {
    if (KjCamera* made = cameraMaker_(entry, this)) {
      delete camera_;
      camera_ = made;
    }
  }
  openKind_ = entry.kind;
  openCamera();
}

void KjCtrlPanel::openCamera() {
  if (!camera_) return;
  infoTimer_ = new QTimer(this);
  infoTimer_->setObjectName(QStringLiteral("infoTimer"));
  infoTimer_->setInterval(kInfoIntervalMs);
  connect(infoTimer_, &QTimer::timeout, this, &KjCtrlPanel::onShowVideoInfo);
  ShellHost* host = CurrentShellHost();
  KjVideoView* view = host ? host->createVideoView() : nullptr;
  camera_->setLiveView(view);
  if (view && camera_->openDevice() >= 0) {
    if (!host->addViewTab(view, camera_->displayName(), camera_->frameWidth(), camera_->frameHeight(), true,
                          host->calibrationResolution(), formatForBitCount(camera_->frameBits()))) {
      // The tab of an earlier open of this camera is left: it shows the frames.
      delete view;
      view = qobject_cast<KjVideoView*>(host->viewTab(camera_->displayName()));
      camera_->setLiveView(view);
    }
    host->resetAdvStatus(true);
    host->enableAutoCap(true);
    reConfigPanels();
    onAuxRectChanged();
    if (view) {
      connect(view, &KjVideoView::mousePress, camera_, &KjCamera::onAfRectChanged);
      connect(view, &KjVideoView::auxRectChanged, camera_, &KjCamera::onAuxRectChanged);
      connect(view, &KjVideoView::auxRectChangedFini, camera_, &KjCamera::onAuxRectChangedFini);
    }
    infoTimer_->start(kInfoIntervalMs);
    return;
  }
  delete view;
  closeDevice();
  emit errorOccured(ERR_OPEN);
}

void KjCtrlPanel::closeDevice() {
  savePanelsStatus();
  ShellHost* host = CurrentShellHost();
  if (host) {
    host->resetAdvStatus(false);
    host->enableAutoCap(false);
  }
  if (infoTimer_) {
    infoTimer_->stop();
    // The timer may be the sender of the slot that got here.
    infoTimer_->deleteLater();
    infoTimer_ = nullptr;
  }
  if (camera_) {
    hist_->wanted = false;
    camera_->installHistCb(nullptr, nullptr);
    camera_->closeDevice();
    disConnectSignals();
    // The camera's references are gone with it.
    resetCorrectionPanels();
    // A run the camera took with it: the panels back at rest (their stop
    // reaches no camera now).
    if (auto* trigger = dynamic_cast<KjTriggerPanel*>(panel(PanelRole::Trigger)); trigger && trigger->isTriggering())
      trigger->triggerDone();
    if (capturePanel_) capturePanel_->setAutoCapStatus(false);
    if (host) host->setCapOem(false);
    // The camera may be inside its own signal (an error it sent): it goes
    // once that has returned; the dock forgets it now.
    camera_->deleteLater();
    camera_ = nullptr;
    openKind_ = 0;
  }
  enablePanels(false);
}

void KjCtrlPanel::onShowVideoInfo() {
  ShellHost* host = CurrentShellHost();
  if (!camera_ || !host || !qobject_cast<KjVideoView*>(host->currentView())) return;
  emit notifyFpsInfo(camera_->fpsInfo());
  emit notifyTempInfo(camera_->tempInfo(true));
  emit notifyRecordInfo(camera_->recordInfo());
  emit notifyAutoCapInfo(camera_->autoCapInfo());
}

bool KjCtrlPanel::openCameraListed() const {
  const QString id = camera_->deviceId();
  if (openKind_ == 1) {
    for (unsigned i = 0; i < sdkCount_; ++i) {
      if (KjUCamera::RecordId((*sdkTable_)[i]) == id) return true;
    }
  } else if (openKind_ == 2) {
    for (unsigned i = 0; i < namCount_; ++i) {
      if (NamDeviceId((*namTable_)[i]) == id) return true;
    }
  } else if (openKind_ == 3) {
    for (const tagKJHAVRODev& device : uvcList_) {
      if (device.id == id) return true;
    }
  }
  return false;
}

void KjCtrlPanel::onEventHotPlug(const QString&) {
  enumCamList(false);
  // The open camera is gone when its id is missing from the new list of its
  // kind: another camera leaving keeps it, another in its place does not.
  if (camera_ && !openCameraListed()) {
    closeDevice();
    emit errorOccured(ERR_REMOVED);
  }
}

void KjCtrlPanel::notifyEvent(unsigned event, unsigned value) {
  if (event == kNamEventListChanged) {
    onEventEnum();
    return;
  }
  if (camera_ && camera_->camType() == 2) {
    if (auto* network = qobject_cast<KjNCamera*>(camera_)) emit network->eventOccurred(event, value);
  }
}

void KjCtrlPanel::onEventEnum() {
  const unsigned n = KJLibLoader::instance().enumNetworkCameras(namTable_->data(), kNamTableSize);
  namCount_ = n;
  if (camera_ && openKind_ == 2 && !openCameraListed()) {
    closeDevice();
    emit errorOccured(ERR_REMOVED);
  }
  enumCamList(false);
}
