// The vignetting settings of the parameter layer: the switch, which builds
// the pipeline's maps at each switching on, the amount and the mid point.
#include "camera/object/active_pipeline_pointer.h"
#include "camera/object/pl_base.h"
#include "camera/object/param_convention.h"
#include "foundation/log/log.h"
#include "pipeline/corrections/vignet.h"

namespace bcam {
namespace {

// The amount or the mid point, the other value kept.
HRESULT SetVignetValue(PlBase& layer, const char* name, bool amount, double value) {
  const PlSettings* s = layer.ActiveSettings();
  const HRESULT hr = ParamCheck(name).Object(s != nullptr).Result();
  if (hr < 0) return hr;
  BCAM_LOG_DEBUG(name, "%f", value);
  const double a = amount ? value : s->vignetAmount, m = amount ? s->vignetMidPoint : value;
  OnActive(layer, [&](auto* p) { PL_SetVignet(p, a, m); });
  return BRISOMATCAM_S_OK;
}

}  // namespace

HRESULT PlBase::SetVignetting(bool on) {
  const HRESULT hr = ParamCheck("SetVignetting").Object(HasActivePipeline()).Result();
  if (hr < 0) return hr;
  LogSetting("SetVignetting", on ? 1 : 0);
  bool built = true;
  OnActive(*this, [&](auto* p) { built = PL_EnableVignet(p, on); });
  if (!built) {
    BCAM_LOG_ERROR("SetVignetting", "out of memory");
    return BRISOMATCAM_E_OUTOFMEMORY;
  }
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::SetVignetAmount(double amount) { return SetVignetValue(*this, "put_VignetAmount", true, amount); }

HRESULT PlBase::SetVignetMidPoint(double midPoint) {
  return SetVignetValue(*this, "put_VignetMidPoint", false, midPoint);
}

bool PlBase::GetVignetting(bool* on, double* amount, double* midPoint) const {
  const PlSettings* s = ActiveSettings();
  if (s == nullptr) return false;
  OnActive(*this, [&](auto* p) {
    if (on != nullptr) *on = PL_VignetEnabled(p);
  });
  if (amount != nullptr) *amount = s->vignetAmount;
  if (midPoint != nullptr) *midPoint = s->vignetMidPoint;
  return true;
}

}  // namespace bcam
