// Image adjustments that live in the active pipeline (the 8-bit one when it
// exists, else the 16-bit one): the flip bits, the negative output and the
// application's demosaic and process callbacks. The setters write plain
// fields that the pipeline thread reads at its next frame.
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "kernels/geometry/output_stage.h"
#include "pipeline/runs/api.h"

namespace bcam {

HRESULT PlBase::SetFlip(uint8_t bits, bool on) {
  PlSettings* s = ActiveSettings();
  if (s == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  const uint8_t now = s->mirror;
  const uint8_t want = on ? uint8_t(now | bits) : uint8_t(now & ~bits);
  if (want == now) return BRISOMATCAM_S_FALSE;
  s->mirror = want;
  return BRISOMATCAM_S_OK;
}

bool PlBase::GetFlip(uint8_t* bits) const {
  const PlSettings* s = ActiveSettings();
  if (s == nullptr) return false;
  *bits = s->mirror;
  return true;
}

HRESULT PlBase::SetNegative(bool on) {
  BCAM_LOG_DEBUG("SetNegative", "%d", on ? 1 : 0);
  if (pipeline8 != nullptr) return PL_SetNegative(pipeline8, on);
  if (pipeline16 != nullptr) return PL_SetNegative(pipeline16, on);
  return BRISOMATCAM_E_UNEXPECTED;
}

bool PlBase::GetNegative(bool* on) const {
  const PlSettings* s = ActiveSettings();
  if (s == nullptr) return false;
  *on = (s->flags & kPlFlagNegative) != 0;
  return true;
}

void PlBase::SetDemosaicCallback(BrisomatcamDemosaicCallback callback, void* ctx) {
  demosaic = callback;
  demosaicCtx = callback != nullptr ? ctx : nullptr;
  if (pipeline8 != nullptr)
    PL_SetDemosaicCallback(pipeline8, callback, ctx);
  else if (pipeline16 != nullptr)
    PL_SetDemosaicCallback(pipeline16, callback, ctx);
}

void PlBase::SetProcessCallback(BrisomatcamProcessCallback callback, void* ctx) {
  process = callback;
  processCtx = callback != nullptr ? ctx : nullptr;
  if (pipeline8 != nullptr)
    PL_SetProcessCallback(pipeline8, callback, ctx);
  else if (pipeline16 != nullptr)
    PL_SetProcessCallback(pipeline16, callback, ctx);
}

}  // namespace bcam
