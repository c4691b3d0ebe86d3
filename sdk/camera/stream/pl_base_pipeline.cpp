// The parameter layer's software pipeline: the creation record with the
// layer's callbacks, building (PLNew), rebuilding for a new format or size
// (PLInit), the format switch (SwitchPipeline) and the output format.
//
// The pipeline is replaced only while the pipeline thread does not use it
// (streaming stopped, or the stream threads stopped by the caller).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

#include "camera/object/pl_base.h"
#include "camera/object/pl_base_constants.h"
#include "camera/stream/histogram_limiter.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "pipeline/runs/settings_store.h"
#include "pipeline/runs/api.h"
#include "pipeline/statistics/histogram.h"
#include "pipeline/colour/tone.h"
#include "pipeline/colour/usm.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

// PLNew logs only the first character of the result, so neither text may become empty.
const char* YesNo(bool b) { return b ? "y" : "n"; }
const char* TrueFalseText(bool b) { return b ? "true" : "false"; }

// A one-shot callback and its context, both cleared.
template <class F>
std::pair<F, void*> TakeOnce(F& callback, void*& ctx) {
  // The pair is copied out and the members cleared before the caller runs the callback. A callback
  // that installs a new request from inside its own call therefore keeps it, which clearing
  // afterwards would wipe.
  std::pair<F, void*> taken{callback, ctx};
  callback = nullptr;
  ctx = nullptr;
  return taken;
}

// Halves of an odd divided size are made even.
int32_t EvenDown(uint32_t v) { return int32_t(v & 1 ? v - 1 : v); }

// The layer's switch asks for bottom-up output rows (set by default); the
// pipeline's switch asks for top-down ones.
uint8_t PipelineTopDown(uint8_t upsideDown) { return upsideDown ? 0 : 1; }

// The pipeline build parameters that PLInit compares.
template <class T>
bool SameBuild(const Pipeline<T>* p, uint8_t f, uint32_t rgb, uint8_t bayer, uint8_t multithread, uint8_t bgr,
               uint8_t upsideDown, uint32_t resolution, int32_t w, int32_t h) {
  // One difference is enough for a rebuild. The upsideDown argument must already be in the
  // pipeline's sense (see PipelineTopDown) and the size already rounded with EvenDown, because the
  // pipeline was built from those converted values.
  return p->pixelFormat == f && p->outputFormat == rgb && p->bayer == bayer && p->multithread == multithread &&
         p->colorBgr == bgr && p->upsideDown == upsideDown && p->resolutionIndex == resolution && p->width == w &&
         p->height == h;
}

}  // namespace

bool PlBase::RawOutputNow() const { return store != nullptr && store->raw; }

// The atomic read allows the flag to change on another thread. Relaxed order is enough because no
// other data is read on the strength of it.
bool PlBase::RawSecondFormNow() const {
  return store != nullptr && std::atomic_ref<bool>(store->raw2).load(std::memory_order_relaxed);
}

// An ispenable of 1 forces the answer to yes and -1 to no. With other values the raw switch
// decides: raw output without the second form gives no, everything else yes. Without a store the
// answer is no.
bool PlBase::IspAllowed() const {
  if (store == nullptr) return false;
  if (store->ispenable == 1) return true;
  return store->ispenable != -1 && (!store->raw || RawSecondFormNow());
}

// The pointer leads into the pipeline object itself, so it is dead after DeletePipeline. It is
// null while no pipeline exists, for instance after a failed build.
PlSettings* PlBase::ActiveSettings() const {
  if (pipeline8 != nullptr) return &pipeline8->settings;
  if (pipeline16 != nullptr) return &pipeline16->settings;
  return nullptr;
}

// Only the layer's value changes here. A running pipeline keeps its output format until PLInit
// finds the difference and rebuilds.
void PlBase::SetRGB(uint32_t format) {
  BCAM_LOG_DEBUG("SetRGB", "%d(%s)", int(format), OutputFormatName(format));
  rgbFormat = format;
}

// The callbacks capture this layer and the device pointer, so both must outlive the pipeline built
// from the record. The exposure range is not filled in here; PLNew adds it before building.
void PlBase::FillPipelineConfig(PLConfigTV7& c, const PlSettings* saved) {
  const ModelRow& row = Row();
  const uint64_t flags = model->flag;
  const uint64_t caps = device != nullptr ? device->GetCaps() : 0;
  Cam* dev = device;
  const bool isp = IspAllowed();
  const DllSettings& g = Settings();

  // notifyEvent is tested at each call and not at build time, so a handler set or removed later
  // takes effect without a rebuild.
  c.callbacks.event = [this](uint32_t code, uint32_t length, const void* data) {
    BCAM_LOG_DEBUG("EventProc", "0x%x", code);
    if (notifyEvent) notifyEvent(code, length, data);
  };
  c.callbacks.exposure = [this](int16_t gain) { ExpoBoth(gain); };
  // The request is used up by the first result: a second one finds a null callback and raises only
  // the event.
  c.callbacks.whiteBalanceOnce = [this](int32_t temperature, int32_t tint) {
    const auto [cb, ctx] = TakeOnce(awbOnce, awbOnceCtx);
    if (cb != nullptr) cb(temperature, tint, ctx);
    if (notifyEvent) notifyEvent(2, 0, nullptr);
  };
  c.callbacks.whiteBalanceInit = [this](const int32_t* gains) {
    const auto [cb, ctx] = TakeOnce(awbInit, awbInitCtx);
    if (cb != nullptr) cb(gains, ctx);
    if (notifyEvent) notifyEvent(6, 0, nullptr);
  };
  c.callbacks.blackBalanceOnce = [this](const uint16_t* levels) {
    const auto [cb, ctx] = TakeOnce(abbOnce, abbOnceCtx);
    if (cb != nullptr) cb(levels, ctx);
    if (notifyEvent) notifyEvent(8, 0, nullptr);
  };
  c.callbacks.flatFieldDone = [this] {
    if (notifyFfcDone) notifyFfcDone(0, 0, 0);
  };
  c.callbacks.darkFieldDone = [this] {
    if (notifyDfcDone) notifyDfcDone(0, 0, 0);
  };
  c.callbacks.fixedPatternDone = [this] {
    if (notifyFpncDone) notifyFpncDone(0, 0, 0);
  };
  // This test decides whether the hardware callbacks are installed at all. A pipeline built while
  // the ISP is not allowed gets none of them here, and a later change of the setting does not add
  // them until the next build.
  if (dev != nullptr && isp) {
    // The hardware-statistics flag is set by the start-time set-up and the
    // ISP setting follows the raw output switch, so both are tested when
    // the pipeline calls: the camera keeps its neutral tables otherwise.
    if (g.IspMatrix)
      c.callbacks.hwMatrix = [this, dev](const double* m) {
        if (hardwareStatistics && IspAllowed()) dev->bIspSetMatrix(m);
      };
    if (g.IspWB)
      c.callbacks.hwWhiteBalance = [this, dev](const int32_t* gains) {
        if (hardwareStatistics && IspAllowed()) dev->bIspSetWB(gains);
      };
    c.callbacks.hwBlackBalance = [this, dev](const uint16_t* levels) {
      if (hardwareStatistics && IspAllowed()) dev->bIspSetBB(levels);
    };
    if (g.IspGamma)
      c.callbacks.hwGamma = [this](const uint16_t* table) {
        if (IspAllowed()) SendIspGamma(table);
      };
  }
  if (dev != nullptr) c.callbacks.actualExposure = [dev](uint32_t t) { return dev->GetActualExposureTime(t); };
  if (dev != nullptr && (caps & CAM_CAP_DEVICE_AE) != 0) {
    PlHwCallbacks& h = c.hwCallbacks;
    h.enable = [dev](uint8_t on) { return dev->bSetAEMode(on); };
    h.target = [dev](uint16_t t) { return dev->bSetAETarget(t); };
    h.policy = [dev](uint8_t p) { return dev->bSetAEPolicy(p); };
    h.timeRange = [dev](uint32_t lo, uint32_t hi) { return dev->bSetAETime(lo, hi); };
    h.gainRange = [dev](uint16_t lo, uint16_t hi) { return dev->bSetAEGain(lo, hi); };
    h.threshold = [dev](uint8_t t) { return dev->bSetAEThreshold(t); };
    // 0 and values above 100 are sent as 100; 1 to 100 pass unchanged.
    h.percent = [dev](uint8_t p) { return dev->bSetAEPeak(p == 0 || p > 100 ? 100 : p); };
    h.damping = [dev](uint16_t t, uint16_t gd) { return dev->bSetAEDamp(uint8_t(t), uint8_t(gd)); };
    h.overThreshold = [dev](uint16_t t) { return dev->bSetAEOverThreshold(t); };
    h.overPolicy = [dev](uint16_t p) { return dev->bSetAEOverPolicy(uint8_t(p)); };
    h.lightFrequency = [dev](uint8_t f) { return dev->bSetHz(f); };
  }

  c.pixelFormat = pixelFormat;
  c.bayerPattern = row.bayer;
  c.outputFormat = rgbFormat;
  c.multithread = multithread;
  c.colorBgr = bgrOrder;
  c.upsideDown = PipelineTopDown(upsideDown);
  c.resolutionIndex = resolutionIndex;
  uint32_t w, h;
  CurrentFrameSize(w, h);
  // An odd size loses one column or row, so 1025 becomes 1024. PLInit rounds the same way; if the
  // two differed, an odd-sized frame would never match its own pipeline and each PLInit call would
  // rebuild it.
  c.width = EvenDown(w);
  c.height = EvenDown(h);

  const bool ispModel = (flags & MODEL_FLAG_ISP) != 0;
  c.device.hwBlackLevel = ispModel && (caps & CAM_CAP_BLACK_BALANCE_RECT) ? 1 : 0;
  c.device.cpuTable = ispModel && (caps & CAM_CAP_HOST_TONE_TABLE) ? 1 : 0;
  // The host table capability wins, so cpuTable and hwTable are never both 1.
  c.device.hwTable = ispModel && !(caps & CAM_CAP_HOST_TONE_TABLE) && (caps & 0x200000) ? 1 : 0;
  c.device.cap80 = (caps & CAM_CAP_HW_AE_PERCENT) ? 1 : 0;
  c.device.antiShutter = (caps & CAM_CAP_ANTI_SHUTTER) ? 1 : 0;
  c.device.darkGate = (caps & CAM_CAP_MECHANICAL_SHUTTER) ? 1 : 0;
  c.device.hwDefect = (caps & CAM_CAP_DYNAMIC_DEFECT) ? 1 : 0;
  c.device.hwAe = (caps & CAM_CAP_DEVICE_AE) ? 1 : 0;

  // The first gain stands for all three: if it is 0 or less, every channel gets 256.
  const bool modelGains = modelGainsOn && modelWbGain[0] > 0;  // the row's gains unless the application set them
  for (int i = 0; i < 3; ++i) c.baseGain[i] = modelGains ? modelWbGain[i] : 256;
  if (colorMatrixOn && colorMatrix[0] > kMatrixFloor) {
    // The rows are normalised in the record's copy, so the layer's own matrix stays as it was set.
    std::memcpy(c.matrix, colorMatrix, sizeof c.matrix);
    NormalizeMatrixRows(c.matrix);
  } else {
    std::memcpy(c.matrix, kIdentityMatrix, sizeof c.matrix);
  }
  // The exposure range (minimum, maximum, default) is given by the caller,
  // which keeps it alive while the pipeline is built.
  c.savedSettings = saved;
  c.offeredFormats = formatOffered;
  c.linear8 = linear8;
  c.linear16 = linear16;
  c.model = model;
  c.config = store;
}

namespace {

// Applies the layer settings that the creation record does not carry, so they must be given again
// to every new pipeline.
template <class T>
void ConfigureNew(PlBase& layer, Pipeline<T>* p) {
  if (p == nullptr) return;
  PL_SetAutoExpoRange(*p, layer.aeMaxTime, layer.aeMinTime, layer.aeMaxGain, layer.aeMinGain);
  InstallHistogramLimiter(*p);
  if (layer.histogramV2 != nullptr) PL_SetHistogramV2(p, layer.histogramV2, layer.histogramV2Ctx);
  if (layer.demosaic != nullptr) PL_SetDemosaicCallback(p, layer.demosaic, layer.demosaicCtx);
  if (layer.process != nullptr) PL_SetProcessCallback(p, layer.process, layer.processCtx);
  if (layer.curve8 != nullptr || layer.curve16 != nullptr) PL_SetCurveTables(p, layer.curve8, layer.curve16);
  // This call is given no pipeline, which is why PLNew stores the new pointer in the layer before
  // it calls ConfigureNew.
  layer.PushHistogramRequest();
  // A device that sharpens itself gets the strength at start instead.
  if (layer.device == nullptr || (layer.device->GetCaps() & CAM_CAP_SHARPEN) == 0)
    PL_SetUsm(*p, layer.sharpenStrength, layer.sharpenRadius, layer.sharpenThreshold);
}

}  // namespace

// The old pipeline must be deleted first: this function overwrites a pointer without freeing it,
// and a change of depth would leave both pointers set, with ActiveSettings choosing the 8-bit one.
// pixelFormat must already hold the new format.
void PlBase::PLNew(const PlSettings* saved) {
  BCAM_LOG_DEBUG("PLNew", "pixelformat = %hhu, rgb = %u(%s), bgr = %c, upsizedown = %c", pixelFormat, rgbFormat,
                 OutputFormatName(rgbFormat), *YesNo(bgrOrder != 0), *YesNo(upsideDown != 0));
  PLConfigTV7 c;
  FillPipelineConfig(c, saved);
  const uint32_t exposureRange[3] = {expoMin, expoMax, expoDef};
  c.exposureRange = exposureRange;
  // The 16-bit pipeline needs both a model row and a format deeper than 8 bits. RAW12 on a 12-bit
  // row gets it; RAW12 on an 8-bit row, or RAW8 on any row, gets the 8-bit one. The per-frame
  // exposure and defect steps choose by the same two depths.
  if (Row().max_bit_depth <= 8 || PixelFormatDepth(pixelFormat) <= 8) {
    pipeline8 = PL_New<uint8_t>(c);
    ConfigureNew(*this, pipeline8);
  } else {
    pipeline16 = PL_New<uint16_t>(c);
    ConfigureNew(*this, pipeline16);
  }
  // A failed build is only logged, so later code has to test the pointers, as ActiveSettings does.
  if (pipeline8 == nullptr && pipeline16 == nullptr) {
    BCAM_LOG_ERROR("PLNew", "no pipeline, %d x %d", c.width, c.height);
  }
}

void PlBase::StopPipeline() {
  if (pipeline8 != nullptr) PL_Stop(pipeline8);
  if (pipeline16 != nullptr) PL_Stop(pipeline16);
}

// Both pointers are cleared so that the null tests elsewhere in the layer hold between a delete
// and the next build.
void PlBase::DeletePipeline() {
  if (pipeline8 != nullptr) PL_Delete(pipeline8);
  if (pipeline16 != nullptr) PL_Delete(pipeline16);
  pipeline8 = nullptr;
  pipeline16 = nullptr;
}

// Returns true only after replacing the pipeline, which tells SwitchPipeline to run the set-up
// that follows. False means that there was no pipeline to replace or that nothing in the build
// differs.
bool PlBase::PLInit(uint8_t f, bool presetLoad) {
  BCAM_LOG_DEBUG("PLInit", "newformat = %hhu(%s), prestload = %s", f, PixelFormatName(f), TrueFalseText(presetLoad));
  uint32_t w0, h0;
  CurrentFrameSize(w0, h0);
  const int32_t w = EvenDown(w0), h = EvenDown(h0);
  const uint8_t b = Row().bayer;
  if (pipeline8 == nullptr && pipeline16 == nullptr) return false;
  if (pipeline8 != nullptr &&
      SameBuild(pipeline8, f, rgbFormat, b, multithread, bgrOrder, PipelineTopDown(upsideDown), resolutionIndex, w, h))
    return false;
  if (pipeline16 != nullptr &&
      SameBuild(pipeline16, f, rgbFormat, b, multithread, bgrOrder, PipelineTopDown(upsideDown), resolutionIndex, w, h))
    return false;

  // What survives the rebuild: the settings block (with the white balance
  // and the reference rectangles in their frame-independent form) and the
  // black balance.
  PlSettings kept = *ActiveSettings();
  // The kind of pipeline and the old format are noted now, because the delete and the assignment
  // of pixelFormat below destroy both.
  const bool old8 = pipeline8 != nullptr;
  const uint8_t oldFormat = pixelFormat;
  uint16_t bb[3];
  if (presetLoad) {
    // Levels loaded for the new format are used as they come, without the depth conversion below.
    LoadBlackBalance(f, bb);
  } else {
    std::copy(kept.blackLevel, kept.blackLevel + 3, bb);
    // Stored under the old format before the loop rescales them, so the saved levels stay in that
    // format's units.
    SaveBlackBalance(bb, oldFormat);
    const uint8_t newDepth = PixelFormatDepth(f), oldDepth = PixelFormatDepth(oldFormat);
    for (uint16_t& v : bb) {
      if (old8) {
        // From 8 to 12 bits a level of 10 becomes 10 << 4 = 160.
        if (newDepth > 8) v = uint16_t(v << (newDepth - 8));
      } else if (newDepth > 8) {
        // Deep to deep: the offsets move from the old depth's units to the
        // new one's directly.
        v = newDepth >= oldDepth ? uint16_t(v << (newDepth - oldDepth)) : uint16_t(v >> (oldDepth - newDepth));
      } else if (oldDepth > 8) {
        v = uint16_t(v >> (oldDepth - 8));
      }
    }
  }
  // Needs the live pipeline, so it comes before the delete.
  if (pipeline8 != nullptr) PL_SaveCfg(*pipeline8);
  if (pipeline16 != nullptr) PL_SaveCfg(*pipeline16);
  DeletePipeline();

  // PLNew reads the format from this member, both for the record and for the choice of depth.
  pixelFormat = f;
  PLNew(&kept);
  BCAM_LOG_DEBUG("PL_SetBlackBalance", "%d, %d, %d", bb[0], bb[1], bb[2]);
  // The kept settings passed to PLNew still hold the black levels in the old units, so the
  // converted or loaded ones are written over them after the build.
  if (PlSettings* s = ActiveSettings()) std::copy(bb, bb + 3, s->blackLevel);
  return true;
}

// While started, the pipeline is rebuilt at once; otherwise only the format and its frame rate
// value are recorded. The choice goes to the store first in both cases, even when PLInit then
// finds nothing to change.
void PlBase::SwitchPipeline(uint8_t f, bool presetLoad, bool started) {
  BCAM_LOG_DEBUG("SwitchPipeline", "newformat = %hhu(%s), prestload = %s, bStarted = %s", f, PixelFormatName(f),
                 TrueFalseText(presetLoad), TrueFalseText(started));
  if (store != nullptr) {
    if (DeviceExcludesFormats()) {
      char key[32];
      // With this key each resolution remembers its own format: index 2 uses PixelFormat2.
      std::snprintf(key, sizeof key, "PixelFormat%u", unsigned(resolutionIndex));
      store->PutU8(key, f);
    } else {
      store->PutU8("PixelFormat", f);
    }
  }
  const bool precise = store != nullptr && store->HasTree() && (model->flag & MODEL_FLAG_PRECISE_FRAMERATE);
  if (started) {
    if (PLInit(f, presetLoad)) {
      // Looked up after PLInit because the value depends on pixelFormat, which PLInit has just
      // changed.
      if (precise) preciseFrameRateValue = uint32_t(store->GetPrecise(pixelFormat, resolutionIndex, 0));
      InitPipeLineStep2();
    }
    return;
  }
  pixelFormat = f;
  if (precise) preciseFrameRateValue = uint32_t(store->GetPrecise(pixelFormat, resolutionIndex, 0));
}

}  // namespace bcam
