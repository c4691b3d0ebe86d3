// The first open of a camera object: run once by every factory right after
// construction, before the handle reaches the caller.
#include "camera/base_impl.h"
#include "camera/pl_base.h"
#include "foundation/log.h"

namespace bcam {

void BaseImpl::FirstOpen() {
  const HRESULT hropen = layer_ != nullptr ? layer_->CheckOpen() : BRISOMATCAM_E_UNEXPECTED;
  if (LogDebugOn()) LogPrintf("%s: hropen = 0x%08x", "FirstOpen", static_cast<unsigned>(hropen));
}

}  // namespace bcam
