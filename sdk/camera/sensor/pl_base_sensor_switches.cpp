// Sensor operating modes the device performs itself: low noise, high full
// well, low power, readout mode, trigger cancel mode, mechanical shutter.
// Each records the value (low noise in the pipeline) and writes the device
// once it is ready; none bounds its value (the callers do).
#include "camera/object/pl_base.h"
#include "camera/object/param_convention.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "pipeline/runs/api.h"
#include "pipeline/core/pipeline_settings.h"
#include "usb/device/cam.h"

namespace bcam {

uint8_t PlBase::GetLowNoise() const {
  if (const PlSettings* s = ActiveSettings()) return (s->flags & kPlFlagLowNoise) ? 1 : 0;
  return Row().low_noise_def;
}

HRESULT PlBase::PL_SetLowNoise(uint8_t pipelineValue, uint8_t deviceArgument) {
  if ((model->flag & MODEL_FLAG_LOW_NOISE) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (pipeline8 != nullptr || pipeline16 != nullptr) {
    BCAM_LOG_DEBUG("PL_SetLowNoise", "%d", pipelineValue);
    if (pipeline8 != nullptr)
      bcam::PL_SetLowNoise(pipeline8, pipelineValue != 0);
    else
      bcam::PL_SetLowNoise(pipeline16, pipelineValue != 0);
  }
  if (!deviceReady) return BRISOMATCAM_S_FALSE;
  return device->bSetLowNoise(deviceArgument);
}

HRESULT PlBase::SetHighFullwell(uint8_t value) {
  BCAM_LOG_DEBUG("SetHighFullwell", "%d", value);
  if ((model->flag & MODEL_FLAG_HIGH_FULLWELL) == 0) return BRISOMATCAM_E_NOTIMPL;
  return RecordThenSend(highFullwell, value, deviceReady != 0, [&] { return device->bSetHighFullwell(); });
}

HRESULT PlBase::SetLowPower(uint8_t value) {
  BCAM_LOG_DEBUG("SetLowPower", "%d", value);
  if ((device->GetCaps() & CAM_CAP_LOW_POWER) == 0) return BRISOMATCAM_E_NOTIMPL;
  // A model with a low-power exposure time switches by that time instead.
  return RecordThenSend(lowPower, value, deviceReady != 0 && Row().low_power_time == 0,
                        [&] { return device->bSetLowPower(value); });
}

HRESULT PlBase::SetReadoutMode(uint8_t value) {
  BCAM_LOG_DEBUG("SetReadoutMode", "%hhu", value);
  if ((device->GetCaps() & CAM_CAP_READOUT_MODE) == 0) return BRISOMATCAM_E_NOTIMPL;
  return RecordThenSend(readoutMode, value, deviceReady != 0, [&] { return device->bSetReadoutMode(value); });
}

HRESULT PlBase::SetTriggerCancelMode(uint8_t value) {
  BCAM_LOG_DEBUG("SetTriggerCancelMode", "%hhu", value);
  if ((device->GetCaps() & CAM_CAP_TRIGGER_CANCEL) == 0) return BRISOMATCAM_E_NOTIMPL;
  return RecordThenSend(triggerCancelMode, value, deviceReady != 0,
                        [&] { return device->bSetTriggerCancelMode(value); });
}

HRESULT PlBase::SetMechanicalShutter(uint8_t value) {
  if ((device->GetCaps() & CAM_CAP_MECHANICAL_SHUTTER) == 0) return BRISOMATCAM_E_NOTIMPL;
  BCAM_LOG_DEBUG("SetMechanicalShutter", "%hhu", value);
  return RecordThenSend(mechanicalShutter, value, deviceReady != 0,
                        [&] { return device->bSetMechanicalShutter(value); });
}

}  // namespace bcam
