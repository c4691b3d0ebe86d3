// First forms of the internal operations behind the handle-free paths.
#include "foundation/exports_hooks.h"

#include "foundation/log.h"

namespace bcam {

namespace {
// Common answer of the operations below; the name only tags the debug line.
HRESULT NotYet(const char* name) {
  if (LogDebugOn()) LogPrintf("%s: notimpl", name);
  return BRISOMATCAM_E_NOTIMPL;
}
}  // namespace

// The arguments are ignored here and in the next three, so a caller's output keeps its old
// content.
HRESULT GlobalPutOption(unsigned, int) { return NotYet("GlobalOpton"); }
HRESULT GlobalGetOption(unsigned, int*) { return NotYet("GlobalOpton"); }
HRESULT GlobalReadPtr(const char*, int, void*) { return NotYet("GlobalOpton"); }
HRESULT GlobalWritePtr(const char*, int, const void*) { return NotYet("GlobalOpton"); }

// The IUpdate pointer is never dereferenced.
HRESULT WriteFlashBlock(IUpdate*, int, int, unsigned, const void*, unsigned, unsigned, unsigned) {
  return NotYet("WriteBlockChecked");
}

}  // namespace bcam
