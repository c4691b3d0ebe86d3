// Per-camera exports of the correction family: the plain forwarders of the table
// and the rows with their own checks; and the flat-field file, which needs no
// camera.
#include "capi/exports/table.h"
#include "foundation/log/log.h"
#include "pipeline/corrections/correction_file.h"

extern "C" {

BCAM_EXPORTS_CORRECTION(BCAM_DEFINE_LOGGED, BCAM_DEFINE_QUIET)

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_FfcFile(const void* const* frames, unsigned count, unsigned width,
                                                             unsigned height, unsigned fourcc, unsigned char bits,
                                                             const char* path) {
  BCAM_LOG_DEBUG("Api_FfcFile", "%p, %u, %u, %u, %u, %s", static_cast<const void*>(frames), count, width, height,
                 unsigned(bits), path ? path : "");
  if (frames == nullptr || count == 0 || width == 0 || height == 0 || bits == 0 || path == nullptr)
    return BRISOMATCAM_E_INVALIDARG;
  return bcam::FfcFile(frames, count, width, height, fourcc, bits, path);
}

}  // extern "C"
