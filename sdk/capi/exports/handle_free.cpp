// Exports that take no camera handle. Maintenance by id,
// the back-end switches, the stand-alone image functions and the guide port
// without a camera answer E_NOTIMPL (null or 0 where they give a pointer or
// a count) until their own units replace these first forms.
#include <functional>
#include <mutex>
#include <string>

#include "capi/open/export_frame.h"
#include "capi/exports/hooks.h"
#include "capi/update/update.h"
#include "foundation/ids/camera_id.h"
#include "foundation/store/implcfg_registry.h"
#include "gige/control/backend.h"
#include "models/gige_impl.h"
#include "usb/transport/device_id.h"

namespace {

// The list-change callable of the GigE switches: callback(ctx), or empty.
std::function<void()> GigeListCallable(BrisomatcamListCallback callback, void* ctx) {
  if (callback == nullptr) return {};
  return [callback, ctx] { callback(ctx); };
}

// Starts the GigE back-end and makes its cameras openable.
HRESULT GigeEnable(const char* options, BrisomatcamListCallback callback, void* ctx) {
  const HRESULT hr = bcam::gige_init(options, GigeListCallable(callback, ctx));
  if (hr >= 0) bcam::InstallGigeOpen();
  return hr;
}

// A camera id without its mark and options, as narrow text (characters
// above 0xff become '?', which no GigE id holds).
std::string GigeBareId(const BrisomatcamChar* id) {
  std::string out;
  for (BrisomatcamChar c : bcam::StripId(id)) out.push_back(uint32_t(c) > 0xff ? '?' : char(c));
  return out;
}

}  // namespace

extern "C" {

// Keeps a copy of the host application's name; null or empty forgets it.
BRISOMATCAM_API void BRISOMATCAM_CALL DllAppName(const char* name) { bcam::SetHostAppName(name); }

// Default maximum auto-exposure time (microseconds) and gain (percent).
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllGetDefAE(unsigned* maxTime, unsigned short* maxGain) {
  if (maxTime) *maxTime = 350000;
  if (maxGain) *maxGain = 500;
  return BRISOMATCAM_S_OK;
}

BRISOMATCAM_API int BRISOMATCAM_CALL DllAfStep(void) { return 5; }

// Device maintenance by id: exports_maintenance.cpp; names and serial
// numbers by id: exports_identity_by_id.cpp
// Vendor and product id of a USB camera id (Linux: the "kj-" forms, zero ids
// taken) or device path (Windows: either letter case, both ids non-zero).
// Writes nothing unless it answers 1.
BRISOMATCAM_API int BRISOMATCAM_CALL DllParseToPidVid(const BrisomatcamChar* path, unsigned short* vid,
                                                      unsigned short* pid) {
  if (path == nullptr || vid == nullptr || pid == nullptr) return 0;
  uint16_t v = 0, p = 0;
  if (!bcam::UsbDeviceIdVidPid(path, &v, &p)) return 0;
  *vid = v;
  *pid = p;
  return 1;
}

// Back-ends, network ids, firmware
// ---- GigE switches and identity (gige/control/backend.h) ----
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_GigeEnableV2(BrisomatcamListCallback callback, void* ctx,
                                                                  const char* options) {
  return GigeEnable(options, callback, ctx);
}
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_GigeEnable(BrisomatcamListCallback callback, void* ctx) {
  return GigeEnable(nullptr, callback, ctx);
}
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllGigeEnable(BrisomatcamListCallback callback, void* ctx) {
  return GigeEnable(nullptr, callback, ctx);
}
// ---- end GigE switches ----
// Frame-grabber and GenTL switches: exports_grabber_switches.cpp
// ---- GigE identity of unopened cameras ----
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllGigeReadId(const BrisomatcamChar* id, const char* key, unsigned length,
                                                       void* buffer) {
  const std::string bare = GigeBareId(id);
  if (bare.empty()) return BRISOMATCAM_E_INVALIDARG;
  return bcam::GigeReadId(bare, key, length, buffer);
}
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllGigeWriteId(const BrisomatcamChar* id, const char* key, unsigned length,
                                                        const void* data) {
  if (bcam::LogDebugOn()) {
    const std::string narrow = GigeBareId(id);
    bcam::LogPrintf("%s: %s, %s, %u, %p", "DllGigeWriteId", narrow.c_str(), key ? key : "", length, data);
  }
  const std::string bare = GigeBareId(id);
  if (bare.empty()) return BRISOMATCAM_E_INVALIDARG;
  return bcam::GigeWriteId(bare, key, length, data);
}
// ---- end GigE identity ----
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_Update(const BrisomatcamChar* id, const BrisomatcamChar* path,
                                                            BrisomatcamProgressCallback callback, void* ctx) {
#if defined(_WIN32)
  BCAM_LOG_DEBUG("Api_Update", "%ls, %ls, %p, %p", id ? id : L"", path ? path : L"", (void*)callback, ctx);
#else
  BCAM_LOG_DEBUG("Api_Update", "%s, %s, %p, %p", id ? id : "", path ? path : "", (void*)callback, ctx);
#endif
  if (id == nullptr || path == nullptr) return BRISOMATCAM_E_POINTER;
  if (id[0] == 0 || path[0] == 0) return BRISOMATCAM_E_INVALIDARG;
  const bcam::IdText bare = bcam::StripId(id);
  return bcam::UpdateFw(bcam::LibraryUpdateHost(), bare.c_str(), path, callback, ctx);
}

// Stand-alone functions on caller-owned data
// Pixel-format names, focus measure, demosaic: exports_image.cpp; lens names: exports_lens.cpp;
// the flat-field table of frames in memory: exports_correction.cpp

// The guide port without a camera (Windows): platform/windows/capi/exports/st4.cpp

}  // extern "C"
