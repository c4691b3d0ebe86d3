// The switches of the frame-grabber and GenTL back-ends. The first
// frame-grabber call makes the PCIe manager over the channels the system
// lists (0), every later call answers 1 and keeps the first manager and
// callback. The GenTL switch starts the GenTL back-end with the caller's
// callback (called with its context).
#include <functional>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "gentl/entry/backend.h"
#include "models/feature_cam/cti_impl.h"
#include "models/feature_cam/pci_impl.h"
#include "pcie/manager/manager.h"

extern "C" {

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllInitPci(BrisomatcamListCallback callback, void* ctx) {
  std::function<void()> changed;
  if (callback != nullptr) changed = [callback, ctx] { callback(ctx); };
  const HRESULT hr = bcam::pcie::pcicam_init(std::move(changed));
  if (hr == BRISOMATCAM_S_OK) bcam::InstallPciOpen();
  return hr;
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
