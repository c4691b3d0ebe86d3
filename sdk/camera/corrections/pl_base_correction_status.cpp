// The status of the three frame corrections (flat field, dark field, fixed
// pattern), passed to the 8-bit pipeline when it exists, else the 16-bit one.
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "pipeline/corrections/corrections.h"

namespace bcam {

namespace {

HRESULT SetStatus(PlBase& layer, PlKind kind, const char* name, int32_t status) {
  BCAM_LOG_DEBUG(name, "%d", status);
  if (layer.pipeline8 != nullptr) return PL_SetCorrectionStatus(layer.pipeline8, kind, uint32_t(status));
  if (layer.pipeline16 != nullptr) return PL_SetCorrectionStatus(layer.pipeline16, kind, uint32_t(status));
  return BRISOMATCAM_E_UNEXPECTED;
}

}  // namespace

HRESULT PlBase::SetFfcStatus(int32_t status) { return SetStatus(*this, PlKind::Ffc, "SetFfcStatus", status); }
HRESULT PlBase::SetDfcStatus(int32_t status) { return SetStatus(*this, PlKind::Dfc, "SetDfcStatus", status); }
HRESULT PlBase::SetFpncStatus(int32_t status) { return SetStatus(*this, PlKind::Fpnc, "SetFpncStatus", status); }

}  // namespace bcam
