// The start-time set-up of the parameter layer: what every stream start
// sends to the device and the pipeline. Step 1 runs from the model's
// resolution hook (USB) or the back-end's start; step 2 after the device is
// open. Setters called before the first start only recorded their values:
// these steps are where the recorded values reach the device.
//
// Device answers are not looked at here: a setting the device refuses keeps
// its recorded value and is sent again at the next start.
#include <algorithm>

#include "camera/object/pl_base.h"
#include "camera/object/pl_base_constants.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "pipeline/runs/api.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {}  // namespace

void PlBase::InitPipeLineStep1(uint8_t r) {
  const ModelRow& row = Row();
  const uint8_t ri = r < 16 ? r : 0;
  BCAM_LOG_DEBUG("InitPipeLineStep1", "res = %hhu, %d x %d, bin = %hhux%hhu", r, int(model->res[ri].width),
                 int(model->res[ri].height), device != nullptr ? device->binH : uint8_t(1),
                 device != nullptr ? device->binV : uint8_t(1));
  deviceReady = 1;
  resolutionIndex = r;
  if (row.expo != nullptr && r < model->preview) {
    expoMin = row.expo[r].min;
    expoMax = row.expo[r].max;
    expoDef = row.expo[r].def;
  }
  const bool tree = store != nullptr && store->HasTree();
  if (tree && (model->flag & MODEL_FLAG_PRECISE_FRAMERATE) && preciseFrameRateValue == 0)
    preciseFrameRateValue = uint32_t(store->GetPrecise(pixelFormat, r, 0));
  PLInit(pixelFormat, false);
  if (store != nullptr && store->god &&
      (model->flag & (MODEL_FLAG_TRIGGER_SOFTWARE | MODEL_FLAG_TRIGGER_EXTERNAL)) != 0 && device != nullptr &&
      device->triggerMode == 0)
    SetPipelineExpoTime(store->GetUintRange("VideoModeTime", expoDef, expoMin, std::min(expoMax, kVideoModeTimeCap)));
  if (model->flag & MODEL_FLAG_ISP) InitIsp();
  if (device == nullptr) return;
  const uint64_t caps = device->GetCaps();
  const PlSettings* s = ActiveSettings();
  if (caps & CAM_CAP_ANTI_SHUTTER) {
    const uint8_t antiShutter = s != nullptr ? s->antiShutter : Row().anti_shutter_def;
    BCAM_LOG_DEBUG("PSetAntiShutter", "%hhu", antiShutter);
    if (deviceReady) device->bSetAntiShutter(antiShutter);
  }
  if (caps & CAM_CAP_DEVICE_DEFECT) {
    const bool on = (Settings().EnableDefect & 1) != 0 && s != nullptr && (s->flags & kPlFlagDefect) != 0;
    device->bSetDefectCorrection(on ? 1 : 0);
  }
  if ((caps & CAM_CAP_DYNAMIC_DEFECT) && s != nullptr) device->bSetDynamicDefect(s->defectT1, s->defectT2);
  if (caps & CAM_CAP_MECHANICAL_SHUTTER) device->bSetMechanicalShutter(mechanicalShutter);
}

void PlBase::InitPipeLineStep2() {
  if (LogDebugOn()) LogText("InitPipeLineStep2");
  const uint64_t flags = model->flag;
  if (flags & MODEL_FLAG_ISP) hardwareStatistics = 1;
  const uint64_t caps = device != nullptr ? device->GetCaps() : 0;
  const bool tree = store != nullptr && store->HasTree();
  // 2. readout mode
  if (caps & CAM_CAP_READOUT_MODE) device->bSetReadoutMode(readoutMode);
  // 3. frame rate
  if (!(flags & MODEL_FLAG_PRECISE_FRAMERATE) || (flags & MODEL_FLAGS_GRABBER)) {
    if ((flags & MODEL_FLAGS_NETWORK) && device != nullptr) device->bSetSpeed(speedLevel);
  } else {
    SetBandwidth(bandwidth, false);
    SetPrecise(preciseFrameRateValue != 0 ? preciseFrameRateValue : DevicePreciseDefault());
  }
  // 4, 5. denoise and sharpening
  if ((caps & CAM_CAP_DENOISE) && denoise != 0) lSetDenoise(denoise);
  SetUSM(sharpenStrength, sharpenRadius, sharpenThreshold, true);
  // 6. the pipeline and its band workers (the worker rule lives with the
  // workers: none on mono, hardware-ISP or single-thread set-ups or below
  // 4 processors; 1 below 8; else 3)
  if (LogDebugOn()) LogText("PL_Start");
  if (pipeline8 != nullptr) PL_Start(pipeline8);
  if (pipeline16 != nullptr) PL_Start(pipeline16);
  const PlSettings* s = ActiveSettings();
  if (s != nullptr) SetAutoExpoEnable(s->aeEnable);
  // 7. device auto-exposure percent
  if ((caps & CAM_CAP_HW_AE_PERCENT) && s != nullptr) {
    BCAM_LOG_DEBUG("SetHwPercent", "%hhu", s->aePercent);
    if (s->aePercent <= 100 && deviceReady) device->bSetHwPercent(s->aePercent);
  }
  // 8-10. test pattern, HDR, global reset
  if (testPattern != 0 && device != nullptr) device->bSetTestPattern(uint8_t(testPattern));
  if (caps & CAM_CAP_HDR) {
    device->bSetHdr(hdrK, hdrB);
    device->bSetHdrThreshold(hdrThreshold);
  }
  if (caps & CAM_CAP_GLOBAL_RESET) device->bGlobalReset(globalReset);
  // 11-13. hardware image processing, exposure, late defect table
  if (flags & MODEL_FLAG_ISP) SetupIsp();
  CallExpoBoth();
  if (IsDefectLate()) InitDefect();
  // 14. black level, cooling, heat, light
  ApplyBlackLevel();
  SetTecTarget(tecTarget);
  SetFan(fanSpeed);
  SetTec(tecOn);
  SetHeat(heat);
  SetLightSource(lightSource);
  // 15. conversion gain
  uint8_t cg = Row().cg_def;
  if (s != nullptr) {
    cg = 0;
    if (flags & MODEL_FLAG_CG) cg = (s->flags & kPlFlagCg1) ? 2 : (s->flags & kPlFlagCg0) ? 1 : 0;
  }
  PlCG(cg);
  // 16-18. reference rectangles (models that measure in hardware), stored
  // level range, AE maxima
  if (flags & (MODEL_FLAG_ISP | MODEL_FLAG_RAW12PACK | MODEL_FLAG_RAW10PACK)) SendAuxRects();
  if ((flags & MODEL_FLAG_LEVELRANGE_HARDWARE) && tree) RestoreLevelRange();
  if (tree) RestoreAeMaxima();
  // 19. tail light
  if (caps & CAM_CAP_TAIL_LIGHT) device->bSetTailLight(tailLight);
}

HRESULT PlBase::ResetPrecise() {
  if (!(model->flag & MODEL_FLAG_PRECISE_FRAMERATE)) return BRISOMATCAM_E_NOTIMPL;
  SetPrecise(FixPrecise(preciseFrameRateValue));
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
