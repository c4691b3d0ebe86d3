// Creation, life cycle and flag setters of the pipeline.
#include "pipeline/runs/api.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "foundation/config/option_ids.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "pipeline/exposure/ae_controller.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "pipeline/core/band_workers.h"
#include "kernels/demosaic/bayer.h"
#include "pipeline/runs/frame_steps.h"
#include "pipeline/runs/settings_store.h"
#include "pipeline/core/processors.h"
#include "pipeline/colour/tone.h"
#include "usb/device/rgb_format_name.h"

namespace bcam {

const char* OutputFormatName(uint32_t code) { return RgbFormatName(code); }

// A code outside the four named here counts as three samples per pixel.
uint8_t OutputChannels(uint32_t code) {
  if (code == kPlOutputGray8 || code == kPlOutputGray16) return 1;
  if (code == kPlOutputRgb32 || code == kPlOutputRgb64) return 4;
  return 3;
}

const char* PixelFormatName(uint32_t code) { return code < PIXELFORMAT_COUNT ? kPixelFormatNames[code] : "unknown"; }

// Code 2 gives 12 and code 13 gives 11. A code at or beyond PIXELFORMAT_COUNT gives 8, so the
// table is not read past its end.
uint8_t PixelFormatDepth(uint32_t code) {
  static constexpr uint8_t kDepth[PIXELFORMAT_COUNT] = {8,  10, 12, 14, 16, 8,  8,  8,  8,  8,
                                                        12, 8,  12, 11, 8,  10, 11, 12, 14, 10};
  return code < PIXELFORMAT_COUNT ? kDepth[code] : 8;
}

// A pipeline without a model reports no flags, so Mono() and the ISP, CG and low-noise tests all
// come out false for it.
template <class T>
uint64_t Pipeline<T>::ModelFlags() const {
  return model ? model->flag : 0;
}

template <class T>
bool Pipeline<T>::Mono() const {
  return (ModelFlags() & MODEL_FLAG_MONO) != 0;
}

// Both instances are built here because the member bodies are visible only in this source file.
template struct Pipeline<uint8_t>;
template struct Pipeline<uint16_t>;

namespace {

const ModelRow* RowOfModel(const VaskcamModelV2* model) { return model ? RowOf(model) : nullptr; }

// White balance in temperature/tint mode (else RGB gains).
bool TempTintMode(const Implcfg* config) { return config ? config->temptint : Settings().TempTint; }

// Callers name T explicitly so that the literal limits convert to the field's own type; lo must
// not exceed hi.
template <class T>
void Clamp(T& v, T lo, T hi) {
  v = std::clamp(v, lo, hi);
}

void ClampDouble(double& v, double lo, double hi) {
  if (!(v >= lo)) v = lo;  // NaN becomes the lower limit
  if (v > hi) v = hi;
}

void SetDefaultRect(PlRatioRect& r) {
  r = {kPlRectDefaultLow, kPlRectDefaultLow, kPlRectDefaultHigh, kPlRectDefaultHigh};
}

// The clamps a saved block gets before a new pipeline takes it.
template <class T>
void ClampSavedBlock(const Pipeline<T>& p, PlSettings& s) {
  // A stored target of 10 becomes 16 and one of 250 becomes 220; values between the limits are
  // kept.
  Clamp<uint8_t>(s.aeTarget, 16, 220);
  Clamp<int32_t>(s.hue, -180, 180);
  Clamp<int32_t>(s.saturation, 0, 255);
  Clamp<int32_t>(s.brightness, -255, 255);
  Clamp<int32_t>(s.contrast, -255, 255);
  const int32_t maxGamma = Settings().MaxGamma;
  // A gamma of 19 or less becomes 20; a larger one is kept up to the configured maximum.
  s.gamma = s.gamma > 19 ? std::min(s.gamma, maxGamma) : 20;
  // In the gain mode the same two fields hold other encodings: the default 0x800080 would be cut
  // to 15000 and the default 128 raised to 200, so they are left alone there.
  if (TempTintMode(p.config)) {
    Clamp<int32_t>(s.wbTemp, 2000, 15000);
    Clamp<int32_t>(s.wbTint, 200, 2500);
  }
  ClampDouble(s.vignetAmount, -100.0, 100.0);
  ClampDouble(s.vignetMidPoint, 0.0, 0.25);
  // An empty or inverted rectangle is replaced whole, not repaired edge by edge. The exposure and
  // white-balance rectangles are not checked here.
  if (s.abbRect.left >= s.abbRect.right || s.abbRect.top >= s.abbRect.bottom) SetDefaultRect(s.abbRect);
  // This comes after the clamps and overrides the block: a monochrome model takes neutral colour
  // values and the mono setting whatever was saved.
  if (p.Mono()) {
    s.hue = 0;
    s.saturation = 128;
    s.brightness = 0;
    s.mono = 1;
    s.wbTemp = 6503;
    s.wbTint = 1000;
  }
}

// Gives the lookup tables contents that change nothing, so a step that runs before any white
// balance reads valid entries.
template <class T>
void FillIdentityTables(Pipeline<T>& p) {
  constexpr size_t n = Pipeline<T>::kTableSize;
  auto identity = [](typename Pipeline<T>::Table& t) {
    t.resize(n);
    for (size_t v = 0; v < n; ++v) t[v] = static_cast<T>(v);
  };
  for (auto& t : p.rawWb) identity(t);
  static constexpr double kWeights[3] = {0.299, 0.587, 0.114};
  // The brightness of a pixel is the sum of one entry from each table. For R = G = B = 100 that is
  // 29.9 + 58.7 + 11.4 = 100.
  for (int c = 0; c < 3; ++c) {
    p.luma[c].resize(n);
    for (size_t v = 0; v < n; ++v) p.luma[c][v] = kWeights[c] * static_cast<double>(v);
  }
  // The cast cuts towards zero: v = 16 gives 0, v = 235 gives 254 (from 254.9) and v = 0 gives -18
  // (from -18.6).
  for (int v = 0; v < 256; ++v) p.lumaY164[v] = static_cast<int32_t>((v - 16) * 1.164);
}

// Must stay paired with AlignedAlloc256: on Windows, memory from _aligned_malloc may not be given
// to free.
struct AlignedDeleter {
  static void Free(void* ptr) {
#if defined(_WIN32)
    _aligned_free(ptr);
#else
    std::free(ptr);
#endif
  }
};

uint8_t* AlignedAlloc256(size_t bytes) {
  // std::aligned_alloc wants a size that is a multiple of the alignment, so 1 becomes 256 and 257
  // becomes 512.
  bytes = (bytes + 255) & ~size_t{255};
#if defined(_WIN32)
  void* ptr = _aligned_malloc(bytes, 256);
#else
  void* ptr = std::aligned_alloc(256, bytes);
#endif
  // PL_New catches this and returns null.
  if (!ptr) throw std::bad_alloc();
  return static_cast<uint8_t*>(ptr);
}

// Sizes the buffers for the model's largest frame, or for the configured frame when there is no
// model. A larger frame than that would not fit.
template <class T>
void AllocKitBuffers(Pipeline<T>& p) {
  const ModelRow* row = RowOfModel(p.model);
  const size_t w = row ? row->max_width : static_cast<size_t>(p.width);
  const size_t h = row ? row->max_height : static_cast<size_t>(p.height);
  const size_t scale = sizeof(T) == 1 ? 1 : 2;
  // The larger of the two products covers the frame in either orientation with a margin of 4, at
  // four samples per pixel. For 1920 x 1080 in 8 bits it is 1920 x 1084 x 4 = 8325120 bytes;
  // 16-bit samples double it.
  p.kitScratch = {AlignedAlloc256(std::max(h * (w + 4), w * (h + 4)) * 4 * scale), &AlignedDeleter::Free};
  p.kitWork = {AlignedAlloc256((std::max(w, h) + 32) * 128 * scale), &AlignedDeleter::Free};
}

}  // namespace

// Reads the model, config record, device switches and default exposure from the pipeline, so
// PL_New must fill those before it calls this. The block is reset first, and fields not named
// below keep the initial values of PlSettings.
template <class T>
void PL_InitAeDefaults(Pipeline<T>* p, PlSettings* block) {
  if (!p || !block) return;
  const ModelRow* row = RowOfModel(p->model);
  const uint64_t flags = p->ModelFlags();
  PlSettings& s = *block;
  s = PlSettings{};
  s.mode = 255;
  s.aeTarget = 120;
  s.aGain = row ? row->gain_def : 0;
  // Without a config record auto exposure starts enabled.
  s.aeEnable = p->config ? (p->config->ae ? 1 : 0) : 1;
  s.expoTime = p->expoDef;
  s.saturation = 128;
  s.gamma = 100;
  s.mono = (flags & MODEL_FLAG_MONO) ? 1 : 0;
  if (row && p->device.antiShutter) s.antiShutter = row->anti_shutter_def;
  // The two white-balance modes share these fields but encode them differently, so the defaults
  // must follow the same test that ClampSavedBlock uses.
  if (TempTintMode(p->config)) {
    s.wbTemp = 6503;
    s.wbTint = 1000;
  } else {
    s.wbTemp = 0x800080;
    s.wbTint = 128;
  }
  for (int c = 0; c < 4; ++c) s.levelHigh[c] = 255;
  SetDefaultRect(s.aeRect);
  SetDefaultRect(s.awbRect);
  SetDefaultRect(s.abbRect);
  s.vignetMidPoint = 0.125;
  s.lightFrequency = 2;
  s.flags = kPlFlagToneMapping2 | kPlFlagDefect;
  if (row && (flags & MODEL_FLAG_CG)) {
    if (row->cg_def & 1) s.flags |= kPlFlagCg0;
    if (row->cg_def & 2) s.flags |= kPlFlagCg1;
  }
  if (row && (flags & MODEL_FLAG_LOW_NOISE) && row->low_noise_def) s.flags |= kPlFlagLowNoise;
  // The policy is 1 only when the model has a real gain range; with equal limits, or without a
  // model, it is 0.
  s.aePolicy = (row && row->gain_min < row->gain_max) ? 1 : 0;
  s.aeThreshold = 5;
  s.aeThldTrigger = 5;
}

template <class T>
Pipeline<T>* PL_New(const PLConfigTV7& c) {
  BCAM_LOG_DEBUG("PL_New", "ColorBGR = %s", c.colorBgr ? "true" : "false");
  if (c.width < 1 || c.height < 1) return nullptr;
  // A colour frame is demosaiced into 3 or 4 samples per pixel: a grey
  // output buffer could not hold it.
  if (c.model && !(c.model->flag & MODEL_FLAG_MONO) && OutputChannels(c.outputFormat) == 1) {
    BCAM_LOG_ERROR("PL_New", "bad output format %u for a colour model", c.outputFormat);
    return nullptr;
  }
  // Declared outside the try block so that the handler can delete a half-built pipeline.
  Pipeline<T>* p = nullptr;
  try {
    p = new Pipeline<T>();
    p->callbacks = c.callbacks;
    p->hwCallbacks = c.hwCallbacks;

    // The log flags are read once, so the kit, table and vector choices all come from the same
    // word. The kit needs both its flag and an installed library, and the kit tables need the kit.
    const uint32_t log = LogFlagsNow();
    p->useVector = (log & LOG_SIMD) != 0;  // kept for the pipeline's life
    p->useKit = (log & LOG_IMAGING_KIT) != 0 && Kit().Present();
    p->useKitLut = p->useKit && (log & LOG_KIT_VARIANT) != 0;
    p->model = c.model;
    p->config = c.config;
    p->pixelFormat = c.pixelFormat;
    // The 8-bit pipeline works at depth 8 whatever the pixel format says.
    p->depth = sizeof(T) == 1 ? 8 : PixelFormatDepth(c.pixelFormat);
    p->device = c.device;
    p->outputFormat = c.outputFormat;
    p->bayer = c.bayerPattern;
    p->channels = OutputChannels(c.outputFormat);
    p->multithread = c.multithread;
    // Also builds the channel table that the demosaic job points to.
    PL_SetByteOrder(p, c.colorBgr != 0);
    p->upsideDown = c.upsideDown;
    p->resolutionIndex = c.resolutionIndex;
    p->width = c.width;
    p->height = c.height;
    if (c.exposureRange) {
      p->expoMin = c.exposureRange[0];
      p->expoMax = c.exposureRange[1];
      p->expoDef = c.exposureRange[2];
      p->expoTime = c.exposureRange[2];
    }
    static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) {
      p->matrix[i] = c.matrix[i];
      // The tolerance of 2^-23, about 1.2e-7, keeps rounding noise in an identity matrix from
      // switching the matrix on.
      if (std::fabs(c.matrix[i] - kIdentity[i]) > 1.0 / (1 << 23)) p->matrixActive = 1;
    }

    for (PlRect* r : {&p->aeRect, &p->awbRect, &p->abbRect}) {
      // The three measuring areas start as the middle fifth of the frame. A width of 1920 gives
      // left 768 and right 768 + 384 = 1152.
      r->left = p->width * 2 / 5;
      r->right = r->left + p->width / 5;
      r->top = p->height * 2 / 5;
      r->bottom = r->top + p->height / 5;
    }

    const ModelRow* row = RowOfModel(c.model);
    p->scratch.rotate.SetSizes(uint32_t(c.width), uint32_t(c.height), row ? row->max_width : uint32_t(c.width),
                               row ? row->max_height : uint32_t(c.height));
    p->scratch.ahd.SetMaxWidth(row ? std::max(row->max_width, uint32_t(c.width)) : uint32_t(c.width));
    for (int i = 0; i < 3; ++i) p->baseGain[i] = c.baseGain[i];
    p->aGain = row ? static_cast<int16_t>(row->gain_def) : 0;
    if constexpr (sizeof(T) == 1) {
      p->linear = c.linear8;
    } else {
      p->linear = c.linear16;
    }

    // Needs the exposure range, model and device switches copied above; the saved block or the
    // stored configuration is applied later on top of these defaults.
    PL_InitAeDefaults(p, &p->settings);
    p->settings.mode = 255;
    InstallAutoExposure(*p);

    FillIdentityTables(*p);

    if constexpr (sizeof(T) == 2) {
      // These formats take 16-bit samples straight into the caller's image. For the others an
      // intermediate frame is allocated once here, and WorkImage tells the two cases apart by
      // whether work16 is empty.
      const bool direct = c.outputFormat == kPlOutputRgb48 || c.outputFormat == kPlOutputRgb64 ||
                          (p->Mono() && c.outputFormat == kPlOutputGray16);
      if (!direct) p->work16.assign(RowStride16(c.width, p->channels) * size_t(c.height), 0);
    }

    // The runs hand these buffers only to the demosaic, which a monochrome model does not use.
    if (p->useKit && !p->Mono()) AllocKitBuffers(*p);

    if (c.savedSettings) {
      // The clamps work on a copy, so the caller's saved record stays as it was.
      PlSettings block = *c.savedSettings;
      ClampSavedBlock(*p, block);
      {
        std::lock_guard<std::mutex> lock(p->settingsMutex);
        p->settings = block;
      }
      // Exposure time and gain are also kept outside the block and must agree with the settings
      // just taken.
      p->expoTime = block.expoTime;
      p->aGain = static_cast<int16_t>(block.aGain);
      PL_UpdateRects(*p, true);
    } else {
      PL_LoadCfg(*p);
    }

    // Comes after either source of settings, since the tables must match the final values.
    PL_RebuildTables(*p);

    const uint32_t histLimit = Settings().FrameRateHistogramV2;
    // A nonzero configured limit wins; with only the config record's switch set, the limit is 6.
    if (histLimit != 0 || (c.config && c.config->god)) p->fullHistLimit = histLimit != 0 ? histLimit : 6;
  } catch (const std::bad_alloc&) {
    // p may still be null here when the first allocation failed, and deleting null does nothing.
    delete p;
    BCAM_LOG_ERROR("PL_New", "out of memory");
    return nullptr;
  }

  if (LogDebugOn()) {
    LogPrintf(
        "%s: width = %d, height = %d, format = %s, bitdepth = %d, rgb = %u(%s), comp = %d, upsidedown = %d, "
        "simd = %d, ipp = %d, ipplut = %d, cpulut = %d",
        "PL_New", p->width, p->height, PixelFormatName(p->pixelFormat), p->depth, p->outputFormat,
        OutputFormatName(p->outputFormat), p->channels, p->upsideDown ? 1 : 0, p->useVector ? 1 : 0, p->useKit ? 1 : 0,
        p->useKitLut ? 1 : 0, p->device.cpuTable ? 1 : 0);
  }
  return p;
}

template <class T>
void PL_Delete(Pipeline<T>* p) {
  if (LogDebugOn()) LogPrintf("%s", "PL_Delete");
  if (!p) return;
  PL_Stop(p);
  delete p;
}

template <class T>
unsigned PL_Start(Pipeline<T>* p) {
  // A second start leaves the running workers alone and returns their number.
  if (!p || p->workers.Running()) return p ? p->workers.Count() : 0;
  const unsigned n =
      BandWorkerCount(p->Mono(), (p->ModelFlags() & MODEL_FLAG_ISP) != 0, p->multithread != 0, ProcessorCount());
  // With no workers the runs process the whole frame as one band on the calling thread.
  if (n == 0) return 0;
  BCAM_LOG_DEBUG("PL_Start", "thread = %u", n);
  return p->workers.Start(n, &BandBody<T>, p);
}

template <class T>
void PL_Stop(Pipeline<T>* p) {
  if (LogDebugOn()) LogPrintf("%s", "PL_Stop");
  if (!p || !p->workers.Running()) return;
  p->workers.Stop();
  // Cleared only after the workers have been joined. A nonzero byte left behind would end the next
  // run at its first stop test.
  p->stop.store(0);
  p->bandMono = 0;
  // The cached kit tables are dropped, so restarted workers do not begin with entries from the
  // earlier session.
  for (auto& group : p->bandKit)
    for (KitLutCache& entry : group) entry = KitLutCache{};
}

template <class T>
void PL_SetByteOrder(Pipeline<T>* p, bool bgr) {
  BCAM_LOG_DEBUG("PL_SetByteOrder", "ColorBGR = %s", bgr ? "true" : "false");
  if (!p) return;
  // The flag and the channel table describe the same order and have to change together, or the
  // demosaic would disagree with the later colour steps.
  p->colorBgr = bgr ? 1 : 0;
  BuildBayerChannelTable(bgr, p->channelTable);
}

template <class T>
HRESULT PL_SetCG(Pipeline<T>* p, uint8_t flags) {
  if (!p) return BRISOMATCAM_E_UNEXPECTED;
  if (!(p->ModelFlags() & MODEL_FLAG_CG)) return BRISOMATCAM_E_NOTIMPL;
  BCAM_LOG_DEBUG("PL_SetCG", "%hhu", flags);
  // Both bits are cleared before the requested ones are set, so flags = 2 leaves only the second
  // and flags = 0 leaves neither. Higher bits of the argument are ignored.
  uint32_t word = p->settings.flags & ~(kPlFlagCg0 | kPlFlagCg1);
  if (flags & 1) word |= kPlFlagCg0;
  if (flags & 2) word |= kPlFlagCg1;
  p->settings.flags = word;
  return BRISOMATCAM_S_OK;
}

template <class T>
HRESULT PL_SetLowNoise(Pipeline<T>* p, bool on) {
  if (!p) return BRISOMATCAM_E_UNEXPECTED;
  if (!(p->ModelFlags() & MODEL_FLAG_LOW_NOISE)) return BRISOMATCAM_E_NOTIMPL;
  BCAM_LOG_DEBUG("PL_SetLowNoise", "%d", on ? 1 : 0);
  if (on)
    p->settings.flags |= kPlFlagLowNoise;
  else
    p->settings.flags &= ~kPlFlagLowNoise;
  return BRISOMATCAM_S_OK;
}

template <class T>
HRESULT PL_SetRotate(Pipeline<T>* p, int angle) {
  if (!p) return BRISOMATCAM_E_UNEXPECTED;
  // OutputSetRotate answers true when the flag word did not change, and that becomes S_FALSE.
  return OutputSetRotate(p->settings.flags, angle) ? BRISOMATCAM_S_FALSE : BRISOMATCAM_S_OK;
}

template <class T>
HRESULT PL_SetNegative(Pipeline<T>* p, bool on) {
  if (!p) return BRISOMATCAM_E_UNEXPECTED;
  OutputSetNegative(p->settings.flags, on);
  return BRISOMATCAM_S_OK;
}

template <class T>
void PL_SetProcessCallback(Pipeline<T>* p, PlProcessCallback callback, void* ctx) {
  if (!p) return;
  p->processCallback = callback;
  // Removing the callback also drops its context, so no stale pointer is kept.
  p->processCtx = callback ? ctx : nullptr;
}

template <class T>
void PL_SetDemosaicCallback(Pipeline<T>* p, BrisomatcamDemosaicCallback callback, void* ctx) {
  if (!p) return;
  p->demosaicCallback = callback;
  p->demosaicCtx = callback ? ctx : nullptr;
}

// The bodies live in this source file, so each template declared in api.h and defined here needs a
// line in this list for both sample types; a missing one shows up as a link error in the caller.
#define BCAM_PL_API(T)                                                            \
  template Pipeline<T>* PL_New<T>(const PLConfigTV7&);                            \
  template void PL_Delete<T>(Pipeline<T>*);                                       \
  template unsigned PL_Start<T>(Pipeline<T>*);                                    \
  template void PL_Stop<T>(Pipeline<T>*);                                         \
  template void PL_SetByteOrder<T>(Pipeline<T>*, bool);                           \
  template HRESULT PL_SetCG<T>(Pipeline<T>*, uint8_t);                            \
  template HRESULT PL_SetLowNoise<T>(Pipeline<T>*, bool);                         \
  template HRESULT PL_SetRotate<T>(Pipeline<T>*, int);                            \
  template HRESULT PL_SetNegative<T>(Pipeline<T>*, bool);                         \
  template void PL_InitAeDefaults<T>(Pipeline<T>*, PlSettings*);                  \
  template void PL_SetProcessCallback<T>(Pipeline<T>*, PlProcessCallback, void*); \
  template void PL_SetDemosaicCallback<T>(Pipeline<T>*, BrisomatcamDemosaicCallback, void*);
BCAM_PL_API(uint8_t)
BCAM_PL_API(uint16_t)
#undef BCAM_PL_API

}  // namespace bcam
