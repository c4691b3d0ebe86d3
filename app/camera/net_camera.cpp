/*
 * Opens and closes one network camera through the loader's function table and reports its loss to
 * the dock as an error event. Opening takes the defaults, and closing stores the current settings,
 * but only if the camera was open.
 */
#include "camera/net_camera.h"

#include "base/app_log.h"
#include "sdk/lib_loader.h"

KjNCamera::KjNCamera(const VasknamDevice& device, QObject* parent) : KjCamera(parent), device_(device) {
  connect(this, &KjNCamera::eventOccurred, this, &KjNCamera::onEventOccurred);
}

KjNCamera::~KjNCamera() { KjNCamera::closeDevice(); }

int KjNCamera::openDevice() {
  const NamFunctions* nam = KJLibLoader::instance().nam();
  if (handle_) return 0;
  handle_ = nam && nam->Open ? nam->Open(&device_) : nullptr;
  if (!handle_) {
    AppLogWarning("openDevice", QStringLiteral("%1: the network library does not open it").arg(deviceId()));
    return -1;
  }
  takeDefaults(CameraParam());
  events_.clear();
  return 0;
}

void KjNCamera::closeDevice() {
  if (!handle_) return;
  const NamFunctions* nam = KJLibLoader::instance().nam();
  if (nam && nam->Close) nam->Close(handle_);
  // Cleared even when the library has no Close, so a second call returns at the top.
  handle_ = nullptr;
  storeCurrent();
}

void KjNCamera::onEventOccurred(unsigned event, unsigned value) {
  if (!handle_) return;
  // Recorded before the signal, because the dock closes the camera when it gets the error.
  events_.append({event, value});
  if (event == kNamEventCameraGone) emit sendEvent(EVENT_ERROR, ERR_REMOVED);
}
