// The switches of the frame-grabber and GenTL back-ends. The frame-grabber
// back-end is not part of this build: its first call is the one that would
// start it (0), every later call answers 1, a process-wide flag changed
// atomically deciding which call is the first. The GenTL switch starts the
// GenTL back-end with the caller's callback (called with its context).
#include <atomic>
#include <functional>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "gentl/entry/backend.h"
#include "models/feature_cam/cti_impl.h"

namespace {

std::atomic<bool> g_pciStarted{false};

}  // namespace

extern "C" {

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllInitPci(BrisomatcamListCallback, void*) {
  if (g_pciStarted.exchange(true)) return 1;
  if (bcam::LogDebugOn()) bcam::LogPrintf("%s", "pcicam_init");
  return 0;
}
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_PciEnable(BrisomatcamListCallback callback, void* ctx) {
  return DllInitPci(callback, ctx);
}

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllInitCti(const BrisomatcamChar* const* producers,
                                                    BrisomatcamListCallback callback, void* ctx) {
  std::function<void()> changed;
  if (callback != nullptr) changed = [callback, ctx] { callback(ctx); };
  const HRESULT hr = bcam::cticam_init(producers, std::move(changed));
  if (hr > 0) bcam::InstallCtiOpen();
  return hr;
}
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_CtiEnable(BrisomatcamListCallback callback, void* ctx,
                                                               const BrisomatcamChar* const* producers) {
  return DllInitCti(producers, callback, ctx);
}

}  // extern "C"
