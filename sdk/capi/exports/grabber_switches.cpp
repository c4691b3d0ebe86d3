// The switches of the frame-grabber and GenTL back-ends. Neither back-end is
// part of this build: the first call of each is the one that would start it
// (0, or the number of producer files taken, none here), every later call
// answers 1. A process-wide flag changed atomically decides which call is
// the first.
#include <atomic>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"

namespace {

std::atomic<bool> g_pciStarted{false};
std::atomic<bool> g_ctiStarted{false};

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

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllInitCti(const BrisomatcamChar* const*, BrisomatcamListCallback, void*) {
  if (bcam::Settings().DisableCti) return BRISOMATCAM_E_NOTIMPL;
  if (g_ctiStarted.exchange(true)) return 1;
  return 0;
}
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_CtiEnable(BrisomatcamListCallback callback, void* ctx,
                                                               const BrisomatcamChar* const* producers) {
  return DllInitCti(producers, callback, ctx);
}

}  // extern "C"
