// The pseudo-colour settings of the parameter layer: start and end colour
// and the map selector, kept in the pipeline's settings block, whose
// palettes the pipeline rebuilds at each change.
#include "camera/object/pl_base.h"
#include "camera/object/param_convention.h"
#include "foundation/log/log.h"
#include "pipeline/core/pipeline.h"
#include "pipeline/colour/pseudo.h"

namespace bcam {
namespace {

// Marks a colour as set. The setters limit colours to 24 bits, so the mark in bit 31 cannot
// collide with one: black, 0, is passed on as 0x80000000 and stays distinct from a plain 0.
// GetPseudo masks it off again.
constexpr uint32_t kColourSet = 0x80000000u;

// `check` has tested the value's range.
HRESULT SetPseudo(PlBase& layer, ParamCheck& check, PseudoSetting which, uint32_t value) {
  // Result() settles the caller's range test together with the pipeline test, so the setters need
  // not look at their own check before calling.
  const HRESULT hr = check.Object(layer.HasActivePipeline()).Result();
  if (hr < 0) return hr;
  // With one output channel there is no colour to show, so the call ends before a pipeline is
  // touched.
  if (OutputChannels(layer.rgbFormat) == 1) {
    BCAM_LOG_DEBUG(check.Name(), "notimpl");
    return BRISOMATCAM_E_NOTIMPL;
  }
  // PL_SetPseudo answers nonzero when the value was already in place, which becomes S_FALSE.
  int unchanged = 1;
  if (layer.pipeline8 != nullptr) unchanged = PL_SetPseudo(layer.pipeline8, which, value);
  if (layer.pipeline16 != nullptr) unchanged = PL_SetPseudo(layer.pipeline16, which, value);
  return unchanged != 0 ? BRISOMATCAM_S_FALSE : BRISOMATCAM_S_OK;
}

}  // namespace

HRESULT PlBase::SetPseudoStart(uint32_t colour) {
  BCAM_LOG_DEBUG("SetPseudoStart", "0x%08x", colour);
  ParamCheck check("SetPseudoStart");
  check.Range(colour, 0u, 0xFFFFFFu);
  return SetPseudo(*this, check, PseudoSetting::Start, colour | kColourSet);
}

HRESULT PlBase::SetPseudoEnd(uint32_t colour) {
  BCAM_LOG_DEBUG("SetPseudoEnd", "0x%08x", colour);
  ParamCheck check("SetPseudoEnd");
  check.Range(colour, 0u, 0xFFFFFFu);
  return SetPseudo(*this, check, PseudoSetting::End, colour | kColourSet);
}

HRESULT PlBase::SetPseudoEnable(int32_t mode) {
  BCAM_LOG_DEBUG("SetPseudoEnable", "%hhu", static_cast<unsigned char>(mode));
  ParamCheck check("SetPseudoEnable");
  // -1 is a valid selector: it travels as 0xFFFFFFFF and GetPseudo casts it back to -1.
  check.Range(mode, -1, 26);
  return SetPseudo(*this, check, PseudoSetting::Map, uint32_t(mode));
}

HRESULT PlBase::GetPseudo(int which, int32_t* value) const {
  const HRESULT hr = ParamCheck("GetPseudo").Pointer(value).Object(HasActivePipeline()).Result();
  if (hr < 0) return hr;
  const PseudoSetting s = which == 0 ? PseudoSetting::Start : which == 1 ? PseudoSetting::End : PseudoSetting::Map;
  // The object check above has passed, so when there is no 8-bit pipeline the 16-bit one exists.
  const uint32_t v = pipeline8 != nullptr ? PL_GetPseudo(pipeline8, s) : PL_GetPseudo(pipeline16, s);
  *value = s == PseudoSetting::Map ? int32_t(v) : int32_t(v & 0xFFFFFF);
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
