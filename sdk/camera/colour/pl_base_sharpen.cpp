// The sharpening setting of the parameter layer: recorded, kept in the
// configuration store, and handed to the pipeline's unsharp mask or to a
// device that sharpens itself.
#include "camera/object/pl_base.h"
#include "camera/object/param_convention.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "pipeline/colour/usm.h"
#include "usb/device/cam.h"

namespace bcam {

// The packed word holds the strength in bits 0 to 15, the radius in 16 to 23 and the threshold in
// 24 to 31: 0x05030064 is strength 100, radius 3, threshold 5. The threshold fills its byte and
// needs no range test.
HRESULT PlBase::SetUsmValue(uint32_t packed, bool force) {
  const uint32_t strength = packed & 0xFFFF, threshold = packed >> 24;
  uint32_t radius = (packed >> 16) & 0xFF;
  const HRESULT hr = ParamCheck("SetUSM").Range(strength, 0, 500).Range(radius, 0, 10).Result();
  if (hr < 0) return hr;
  // Replaced before the comparison below, so radius 0 and radius 2 count as the same setting.
  if (radius == 0) radius = 2;
  BCAM_LOG_DEBUG("SetUSM", "strength = %d, radius = %d, threshold = %d", int(strength), int(radius), int(threshold));
  // With force an unchanged setting is still stored and sent again.
  if (!force && strength == sharpenStrength && radius == sharpenRadius && threshold == sharpenThreshold) {
    BCAM_LOG_DEBUG("SetUSM", "sfalse");
    return BRISOMATCAM_S_FALSE;
  }
  // Recorded and stored before the target is looked at, so the setting is kept even when the call
  // then returns E_UNEXPECTED or S_FALSE.
  sharpenStrength = uint16_t(strength);
  sharpenRadius = uint8_t(radius);
  sharpenThreshold = uint8_t(threshold);
  if (store != nullptr) {
    store->PutU16("UsmStrength", sharpenStrength);
    store->PutU8("UsmRadius", sharpenRadius);
    store->PutU8("UsmThreshold", sharpenThreshold);
  }
  if (device == nullptr || (device->GetCaps() & CAM_CAP_SHARPEN) == 0) {
    if (!HasActivePipeline()) return BRISOMATCAM_E_UNEXPECTED;
    HRESULT result = BRISOMATCAM_S_OK;
    if (pipeline8 != nullptr) result = PL_SetUSM(pipeline8, packed);
    if (pipeline16 != nullptr) result = PL_SetUSM(pipeline16, packed);
    return result;
  }
  // Nothing is sent to a device that is not ready; S_FALSE says the value was only recorded.
  if (!deviceReady) return BRISOMATCAM_S_FALSE;
  return device->bSetSharpen(sharpenStrength, sharpenRadius, sharpenThreshold);
}

void PlBase::SetUSM(uint16_t strength, uint8_t radius, uint8_t threshold, bool force) {
  SetUsmValue(uint32_t(threshold) << 24 | uint32_t(radius) << 16 | strength, force);
}

}  // namespace bcam
