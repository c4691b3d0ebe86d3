// White balance, black balance and the histogram requests of the parameter
// layer: the checks in front of the pipeline's balance operations, the
// model's own gains and their switch, the periodic white balance, the
// one-shot arming, and the histogram request handed to each new pipeline.
#include <algorithm>
#include <memory>
#include <mutex>

#include "camera/buffers/frame_rate.h"
#include "camera/colour/colour_layer.h"
#include "camera/object/pl_base.h"
#include "camera/stream/histogram_limiter.h"
#include "camera/object/param_convention.h"
#include "camera/stream/active_pipeline.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "pipeline/runs/api.h"
#include "pipeline/colour/balance.h"
#include "pipeline/statistics/histogram.h"
#include "pipeline/colour/temp_tint.h"

namespace bcam {

namespace {

// Stored gains are shifted by this on the way out: a stored 128 reads as 0, 150 as 22 and 100 as
// -28.
constexpr int32_t kRgbUnity = 128;

// The camera's store decides when there is one, and the global setting only without it. The answer
// splits the white balance calls into two exclusive families: temperature and tint work while it
// is true, the gain calls while it is false.
bool TempTintSwitch(const PlBase& layer) { return layer.store ? layer.store->temptint : Settings().TempTint; }

}  // namespace

HRESULT PlBase::SetTempTint(int32_t temperature, int32_t tint) {
  if (!TempTintSwitch(*this)) {
    BCAM_LOG_DEBUG("SetTempTint", "notimpl");
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (temperature < kWbTempMin || temperature > kWbTempMax || tint < kWbTintMin || tint > kWbTintMax) {
    BCAM_LOG_DEBUG("SetTempTint", "out of range, %d, %d, [%d, %d], [%d, %d]", temperature, tint, kWbTempMin, kWbTempMax,
                   kWbTintMin, kWbTintMax);
    return BRISOMATCAM_E_INVALIDARG;
  }
  BCAM_LOG_DEBUG("SetTempTint", "%d, %d", temperature, tint);
  // This value survives only if no pipeline is active, since the lambda then never runs. An answer
  // of 1 from the pipeline becomes S_FALSE and other answers pass through unchanged.
  HRESULT hr = BRISOMATCAM_E_UNEXPECTED;
  OnActivePipeline(*this, [&](auto& p) {
    const HRESULT r = PL_SetWhiteBalanceTempTint(&p, temperature, tint);
    hr = r == 1 ? BRISOMATCAM_S_FALSE : r;
  });
  return hr;
}

HRESULT PlBase::GetTempTint(int32_t* temperature, int32_t* tint) const {
  HRESULT hr = ParamCheck("get_TempTint").Capable(!MonoModel(*this)).Result();
  // One of the two places may be null; only a call with both null is refused. This test comes
  // before the switch and the pipeline are looked at, so its error wins over theirs.
  if (hr >= 0 && temperature == nullptr && tint == nullptr) {
    BCAM_LOG_DEBUG("get_TempTint", "null pointer");
    hr = BRISOMATCAM_E_POINTER;
  }
  if (hr >= 0) hr = ParamCheck("get_TempTint").Capable(TempTintSwitch(*this)).Object(HasActivePipeline()).Result();
  if (hr < 0) return hr;
  // No null test is needed here, because the check above has already required an active pipeline.
  const PlSettings* s = ActiveSettings();
  if (temperature != nullptr) *temperature = s->wbTemp;
  if (tint != nullptr) *tint = s->wbTint;
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::SetWhiteBalanceGain(const int32_t* gains) {
  const HRESULT hr = ParamCheck("put_WhiteBalanceGain").Capable(!MonoModel(*this)).Pointer(gains).Result();
  if (hr < 0) return hr;
  // The model and pointer checks come first, so a monochrome model or a null array is reported as
  // such even while the temperature and tint form is in use.
  if (TempTintSwitch(*this)) return BRISOMATCAM_E_NOTIMPL;
  HRESULT result = BRISOMATCAM_E_UNEXPECTED;
  OnActivePipeline(*this, [&](auto& p) { result = PL_SetWhiteBalanceGain(&p, gains); });
  return result;
}

HRESULT PlBase::GetWhiteBalanceGain(int32_t* gains) const {
  const HRESULT hr = ParamCheck("get_WhiteBalanceGain").Capable(!MonoModel(*this)).Pointer(gains).Result();
  if (hr < 0) return hr;
  if (TempTintSwitch(*this)) return BRISOMATCAM_E_NOTIMPL;
  return OnActivePipeline(*this,
                          [&](auto& p) {
                            // The lock spans all three reads, so a writer holding the same mutex
                            // cannot change the gains between them and leave a mixed triple.
                            std::lock_guard<std::mutex> lock(p.wbMutex);
                            for (int c = 0; c < 3; ++c) gains[c] = p.wbGain[c] - kRgbUnity;
                          })
             ? BRISOMATCAM_S_OK
             : BRISOMATCAM_E_UNEXPECTED;
}

HRESULT PlBase::ArmWhiteBalance(bool gainForm) {
  // Each form is refused under the other's switch setting. With the switch on, gainForm true
  // compares equal and is not implemented, while gainForm false goes on to PL_AwbOnce; with it off
  // the two change places.
  if (TempTintSwitch(*this) == gainForm) {
    BCAM_LOG_DEBUG(gainForm ? "AwbInit" : "AwbOnce", "notimpl");
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (LogDebugOn()) LogPrintf("%s", gainForm ? "AwbInit" : "AwbOnce");
  HRESULT hr = BRISOMATCAM_E_UNEXPECTED;
  OnActivePipeline(*this, [&](auto& p) { hr = gainForm ? PL_AwbInit(&p) : PL_AwbOnce(&p); });
  return hr;
}

HRESULT PlBase::ArmBlackBalance() {
  // The pipeline is tested before the log line, so a refused request leaves no trace in the log.
  // Once it is there, the call reports success without looking at what PL_AbbOnce does.
  if (!HasActivePipeline()) return BRISOMATCAM_E_UNEXPECTED;
  if (LogDebugOn()) LogPrintf("%s", "AbbOnce");
  OnActivePipeline(*this, [](auto& p) { PL_AbbOnce(&p); });
  return BRISOMATCAM_S_OK;
}

// The inclusive maximum of a black-balance offset: by the model's formats,
// 256 for 8-bit samples.
uint32_t PlBase::BlackBalanceMaximum() const {
  // The flags describe what the model offers, not the format in use; the current pixel format
  // matters only for the 8-bit case below.
  const uint64_t f = model->flag;
  if (Row().max_bit_depth < 9 || PixelFormatDepth(pixelFormat) <= 8) return 256;
  // The first match decides, from the smallest depth upwards: a model flagged for both RAW10 and
  // RAW12 gets 1024. With no flag matched the limit is 65536, which no 16-bit offset can exceed.
  if (f & (MODEL_FLAG_RAW10 | MODEL_FLAG_RAW10PACK)) return 1024;
  if (f & MODEL_FLAG_RAW11) return 2048;
  if (f & (MODEL_FLAG_RAW12 | MODEL_FLAG_GMCY12 | MODEL_FLAG_RAW12PACK)) return 4096;
  if (f & MODEL_FLAG_RAW14) return 16384;
  return 65536;
}

HRESULT PlBase::SetBlackBalance(const uint16_t* offsets) {
  ParamCheck check("put_BlackBalance");
  check.Pointer(offsets);
  // The offsets are read just below, before the remaining checks are added, so a null pointer has
  // to leave here.
  if (!check.Ok()) return check.Result();
  const uint32_t top = BlackBalanceMaximum();
  const bool equal = offsets[0] == offsets[1] && offsets[1] == offsets[2];
  const bool inside = offsets[0] <= top && offsets[1] <= top && offsets[2] <= top;
  // A monochrome model needs three equal offsets: 10, 10, 10 passes and 10, 10, 12 does not. The
  // limit itself is allowed, so with 8-bit samples 256 passes and 257 fails.
  const HRESULT hr = check.Valid((equal || !MonoModel(*this)) && inside).Object(HasActivePipeline()).Result();
  if (hr < 0) return hr;
  OnActivePipeline(*this, [&](auto& p) { PL_SetBlackBalance(&p, offsets); });
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::GetBlackBalance(uint16_t* offsets) const {
  const HRESULT hr = ParamCheck("get_BlackBalance").Pointer(offsets).Object(HasActivePipeline()).Result();
  if (hr < 0) return hr;
  // Each offset is loaded atomically by itself, so the three are not guaranteed to belong to one
  // setting.
  OnActivePipeline(*this, [&](auto& p) {
    for (int c = 0; c < 3; ++c)
      offsets[c] = std::atomic_ref<uint16_t>(p.settings.blackLevel[c]).load(std::memory_order_relaxed);
  });
  return BRISOMATCAM_S_OK;
}

// The initial gains replace the model's own; they reach the pipeline when
// the first is above 0.
void PlBase::SetInitWbGain(const uint16_t* gains) {
  // The gains are kept in the layer even when no pipeline exists, and a later change of the switch
  // sends them from there.
  for (int c = 0; c < 3; ++c) modelWbGain[c] = gains[c];
  ApplyWhiteBalanceGain();
}

void PlBase::SetModelGains(uint8_t on) {
  if (modelGainsOn == on) return;
  modelGainsOn = on;
  ApplyWhiteBalanceGain();
}

void PlBase::ApplyWhiteBalanceGain() {
  // A first gain of 0 means there are no model gains to use, and then nothing is sent, not even
  // when the switch is turned off.
  if (modelWbGain[0] <= 0) return;
  OnActivePipeline(*this, [&](auto& p) {
    // With the switch off these three equal values replace the model's gains, so turning it off
    // undoes their effect without losing modelWbGain.
    int32_t base[3] = {256, 256, 256};
    if (modelGainsOn)
      for (int c = 0; c < 3; ++c) base[c] = modelWbGain[c];
    PL_SetBaseGains(&p, base);
  });
}

HRESULT PlBase::SetShowAeRect(bool on) {
  // The flag is written into the active pipeline alone and this method keeps no copy in the layer,
  // hence the error when there is none.
  return OnActivePipeline(*this, [&](auto& p) { p.aeOverlay.store(on ? 1 : 0); }) ? BRISOMATCAM_S_OK
                                                                                  : BRISOMATCAM_E_UNEXPECTED;
}

HRESULT PlBase::GetShowAeRect(int32_t* on) const {
  const HRESULT hr = ParamCheck("get_ShowAERect").Pointer(on).Result();
  if (hr < 0) return hr;
  // Without a pipeline the lambda does not run and the caller's value stays untouched.
  return OnActivePipeline(*this, [&](auto& p) { *on = p.aeOverlay.load(); }) ? BRISOMATCAM_S_OK
                                                                             : BRISOMATCAM_E_UNEXPECTED;
}

void PlBase::PushHistogramRequest() {
  OnActivePipeline(*this, [&](auto& p) {
    // The request word is forced to 0 when no callback is set, so a leftover request is not passed
    // on without a receiver. Both histogram forms are pushed on every call, including null
    // callbacks.
    PL_SetHistogram(&p, histogram, histogramCtx, histogram != nullptr ? histogramRequest : 0u);
    PL_SetHistogramV2(&p, histogramV2, histogramV2Ctx);
  });
}

namespace {

template <class T>
void LimitFullHistogram(Pipeline<T>& p) {
  // A limit of 0 installs neither gate nor reset and leaves both members as they are.
  if (p.fullHistLimit == 0) return;
  // Both closures hold the same limiter, so a reset acts on the very object the gate asks. Shared
  // ownership keeps it alive after this function returns, for as long as either closure exists.
  auto rate = std::make_shared<CFrameRate>();
  rate->SetLimit(p.fullHistLimit);
  p.fullHistGate = [rate] { return rate->Check(); };
  p.fullHistReset = [rate] { rate->Reset(); };
}

}  // namespace

void InstallHistogramLimiter(Pipeline<uint8_t>& p) { LimitFullHistogram(p); }
void InstallHistogramLimiter(Pipeline<uint16_t>& p) { LimitFullHistogram(p); }

}  // namespace bcam
