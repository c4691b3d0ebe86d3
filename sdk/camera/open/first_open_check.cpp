// The device's open check: the one place that opens the device. The first
// call opens it; every later call returns that attempt's result (a failed
// open stays failed for the life of the camera object).
#include "camera/object/base_impl.h"
#include "camera/open/first_open_debugger.h"
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "usb/device/cam.h"

namespace bcam {

HRESULT PlBase::CheckOpen() {
  if (device == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if (device->hrOpen != BRISOMATCAM_E_UNEXPECTED) return device->hrOpen;
  const uint64_t flags = model->flag;
  HRESULT hr;
  if (!IsUsbModelFlag(flags)) {
    hr = device->bOpen(frontExchange);
    device->hrOpen = hr;
    if (hr >= 0 && (flags & MODEL_FLAGS_NETWORK)) SetGigeTimeoutForDebugger();
  } else {
    // A layer without an open step of its own leaves the status as it is
    // (its device is opened elsewhere).
    hr = OpenDevice();
    if (hr != BRISOMATCAM_E_NOTIMPL) device->hrOpen = hr;
    hr = device->hrOpen;
  }
  if (hr < 0 && LogErrorOn()) LogPrintf("%s: hropen = 0x%08x", "CheckOpen", static_cast<unsigned>(hr));
  return hr;
}

HRESULT PlBase::SetGigeTimeoutForDebugger() {
  if (device == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  bool longTimeout;
  if (gigeTimeoutOption == 1)
    longTimeout = false;
  else if (gigeTimeoutOption == 2)
    longTimeout = true;
  else
    longTimeout = DebuggerPresent();
  return device->PutNamedValue("gigetimeout", nullptr, longTimeout ? 1 : 0);
}

HRESULT BaseImpl::CheckWrongThread() const {
  if (!running.load() && !started.load()) return BRISOMATCAM_S_OK;
  const std::thread::id self = std::this_thread::get_id();
  if (grabThreadId.load() != self && pipelineThreadId.load() != self && !events.OnOwnThread()) return BRISOMATCAM_S_OK;
  BCAM_LOG_ERROR("CheckWrongThread", "wrong thread");
  return BRISOMATCAM_E_WRONG_THREAD;
}

}  // namespace bcam
