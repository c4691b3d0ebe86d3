// First forms of the internal operations behind the handle-free paths.
#include "capi/exports_hooks.h"

#include "foundation/log.h"

namespace bcam {

namespace {
HRESULT NotYet(const char* name) {
  BCAM_LOG_DEBUG(name, "notimpl");
  return BRISOMATCAM_E_NOTIMPL;
}
}  // namespace

HRESULT WriteFlashBlock(IUpdate*, int, int, unsigned, const void*, unsigned, unsigned, unsigned) {
  return NotYet("WriteBlockChecked");
}

}  // namespace bcam
