// The status of the three frame corrections. The corrections themselves are
// not built yet: every status answers as absent.
#include "camera/object/pl_base.h"
#include "foundation/log.h"

namespace bcam {

namespace {

HRESULT CorrectionAbsent(const char* name, int32_t status) {
  BCAM_LOG_DEBUG(name, "%d", status);
  return BRISOMATCAM_E_NOTIMPL;
}

}  // namespace

HRESULT PlBase::SetFfcStatus(int32_t status) { return CorrectionAbsent("SetFfcStatus", status); }
HRESULT PlBase::SetDfcStatus(int32_t status) { return CorrectionAbsent("SetDfcStatus", status); }
HRESULT PlBase::SetFpncStatus(int32_t status) { return CorrectionAbsent("SetFpncStatus", status); }

}  // namespace bcam
