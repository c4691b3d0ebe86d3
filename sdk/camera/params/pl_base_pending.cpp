// Settings of the parameter layer whose own code lands with their units
// (denoise and sharpening, auto exposure, the camera's own ISP, exposure,
// defects, black level, cooling, heat, light, conversion gain, reference
// rectangles, level range). The start-time
// set-up and the first open already call each at its place with the value
// the layer holds; until its unit overrides or fills it, each does nothing.
#include "camera/object/pl_base.h"

namespace bcam {

void PlBase::lSetDenoise(uint8_t) {}
void PlBase::SetUSM(uint16_t, uint8_t, uint8_t, bool) {}
void PlBase::SetupIsp() {}
void PlBase::InitDefect() {}
void PlBase::ApplyBlackLevel() {}
HRESULT PlBase::SetTecTarget(int32_t) { return BRISOMATCAM_E_NOTIMPL; }
HRESULT PlBase::SetFan(uint16_t) { return BRISOMATCAM_E_NOTIMPL; }
HRESULT PlBase::SetTec(uint32_t) { return BRISOMATCAM_E_NOTIMPL; }
HRESULT PlBase::SetHeat(uint16_t) { return BRISOMATCAM_E_NOTIMPL; }
HRESULT PlBase::SetLightSource(uint16_t) { return BRISOMATCAM_E_NOTIMPL; }
void PlBase::PlCG(uint8_t) {}
void PlBase::SendAuxRects() {}
void PlBase::RestoreLevelRange() {}
void PlBase::PushHistogramRequest() {}

}  // namespace bcam
