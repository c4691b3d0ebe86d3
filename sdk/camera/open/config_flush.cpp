// The configuration flush: the parameter layer's device settings, the
// pipeline's own settings and the black balance of the current format go to
// the store's tree (what the next first open reads back). Writing the tree
// to its backend is the store's dump. Without a tree nothing is written.
#include <cstdio>

#include "camera/object/pl_base.h"
#include "pipeline/core/pipeline_settings.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "pipeline/runs/settings_store.h"
#include "pipeline/runs/api.h"
#include "usb/device/cam.h"

namespace bcam {

void PlBase::FlushCfg() {
  if (LogDebugOn()) LogText("FlushCfg");
  if (store == nullptr || !store->HasTree()) return;
  StoreLevelRangeSave();
  Implcfg& s = *store;
  const uint64_t flags = model->flag;
  const uint64_t caps = device != nullptr ? device->GetCaps() : 0;
  s.PutU8("Binning", device != nullptr ? device->binning : uint8_t(1));
  if (flags & MODEL_FLAG_BINSKIP) s.PutU32("Skip", skip);
  s.PutU16("FrameRate", speedLevel);
  if (flags & MODEL_FLAG_PRECISE_FRAMERATE) {
    s.PutPrecise(int32_t(preciseFrameRateValue), resolutionIndex, pixelFormat);
    if (!(flags & MODEL_FLAGS_GRABBER)) s.PutU8("Bandwidth", bandwidth);
  }
  if (flags & MODEL_FLAG_FAN) s.PutU16("Fan", fanSpeed);
  if (flags & MODEL_FLAG_TEC) {
    s.PutU32("TEC", tecOn);
    // Signed text: the first open reads it back with a signed read.
    s.PutInt("TECTarget", tecTarget);
  }
  if (flags & MODEL_FLAG_HEAT) s.PutU16("Heat", heat);
  if (flags & MODEL_FLAG_LIGHTSOURCE) s.PutU16("LightSource", lightSource);
  if (flags & MODEL_FLAG_BLACKLEVEL) s.PutU16("BlackLevel", blackLevel);
  if (flags & MODEL_FLAG_HIGH_FULLWELL) s.PutU32("HighFullwell", highFullwell != 0 ? 1 : 0);
  if (caps & CAM_CAP_LOW_POWER) {
    s.PutU32("LowPower", lowPower != 0 ? 1 : 0);
    if (Row().low_power_time != 0) s.PutInt("LowPowerTime", int32_t(lowPowerExpoTime));
  }
  if (caps & CAM_CAP_READOUT_MODE) s.PutU8("ReadoutMode", readoutMode);

  if (pipeline8 != nullptr) PL_SaveCfg(*pipeline8);
  if (pipeline16 != nullptr) PL_SaveCfg(*pipeline16);
  if (const PlSettings* p = ActiveSettings()) SaveBlackBalance(p->blackLevel, pixelFormat);
}

}  // namespace bcam
