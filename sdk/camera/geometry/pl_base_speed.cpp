// Frame-rate level, precise frame rate, bandwidth share and bin/skip
// sampling of the parameter layer.
//
// Older models take a speed level that the device turns into sensor timing;
// precise-frame-rate models take a frame rate in device units (bounded to the
// range the device reports) and, unless they sit behind a frame grabber, a
// bandwidth share of 1 to 100 percent derived from the level. The real
// exposure time depends on the timing, so every change re-applies it.
#include <atomic>
#include <algorithm>

#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {
uint8_t BoundBandwidth(uint8_t b) { return b == 0 ? 1 : std::min<uint8_t>(b, 100); }
}  // namespace

HRESULT PlBase::tSetSpeed(uint16_t level, bool force) {
  BCAM_LOG_DEBUG("tSetSpeed", "%hu, bForce = %d", level, force ? 1 : 0);
  if (!force && level == speedLevel) {
    BCAM_LOG_DEBUG("tSetSpeed", "sfalse");
    return BRISOMATCAM_S_FALSE;
  }
  StoreSpeedLevel(level);
  if (model->flag & MODEL_FLAG_PRECISE_FRAMERATE) {
    if ((model->flag & MODEL_FLAGS_GRABBER) == 0) {
      const uint32_t share = (uint32_t(level) + 1) * 100 / (uint32_t(model->maxspeed) + 1);
      const HRESULT hr = SetBandwidthLoose(static_cast<uint8_t>(std::min<uint32_t>(share, 255)));
      if (hr < 0) return hr;
    }
    SetPrecise(GetPreciseMax());
  } else if (deviceReady && device != nullptr) {
    BCAM_LOG_DEBUG("tSetSpeed", "bSetSpeed, %hu", level);
    const HRESULT hr = device->bSetSpeed(level);
    if (hr < 0) return hr;
  }
  return CallExpoTime();
}

uint32_t PlBase::PreciseMin() const {
  const uint32_t m = device != nullptr ? device->GetMinFrameRate() : 0;
  return m == 0 ? 1 : m;
}

uint32_t PlBase::PreciseMax() const {
  const uint32_t lo = PreciseMin();
  const uint32_t m = device != nullptr ? device->GetMaxFrameRate() : 0;
  return m > lo ? m : lo + 1;
}

uint32_t PlBase::FixPrecise(uint32_t v) const {
  const uint32_t lo = PreciseMin(), hi = PreciseMax();
  BCAM_LOG_DEBUG("FixPrecise", "%u, min = %u, max = %u", v, lo, hi);
  if (v == 0) v = static_cast<uint32_t>(uint64_t(hi) * 90 / 100);
  v = std::clamp(v, lo, hi);
  BCAM_LOG_DEBUG("FixPrecise", "%u", v);
  return v;
}

uint32_t PlBase::DevicePreciseDefault() { return FixPrecise(0); }

void PlBase::SetPrecise(uint32_t v) {
  BCAM_LOG_DEBUG("SetPrecise", "%u", v);
  if (v == 0) return;
  const uint32_t lo = PreciseMin(), hi = PreciseMax();
  BCAM_LOG_DEBUG("SetPrecise", "%u, min = %u, max = %u", v, lo, hi);
  const uint32_t precise = std::clamp(v, lo, hi);
  std::atomic_ref<uint32_t>(preciseFrameRateValue).store(precise, std::memory_order_relaxed);
  if (model->flag & (MODEL_FLAGS_NETWORK | MODEL_FLAGS_GRABBER)) {
    if (device != nullptr) device->bSetFrameRate(precise);
    return;
  }
  // USB cameras: the timing follows the exposure time, and the sequencer
  // times a precise-rate device held back until now go out with it.
  ExpoTime(true);
  ResendSequencerTimes();
}

HRESULT PlBase::SetPreciseLoose(uint32_t v) {
  BCAM_LOG_DEBUG("SetPreciseLoose", "%u", v);
  const uint32_t lo = PreciseMin(), hi = PreciseMax();
  v = std::clamp(v, lo, hi);
  if (v == preciseFrameRateValue) {
    BCAM_LOG_DEBUG("SetPreciseLoose", "sfalse, %u, min = %u, max = %u", v, lo, hi);
    return BRISOMATCAM_S_FALSE;
  }
  SetPrecise(v);
  if (store != nullptr) store->PutPrecise(static_cast<int32_t>(preciseFrameRateValue), resolutionIndex, pixelFormat);
  return BRISOMATCAM_S_OK;
}

void PlBase::SetBandwidth(uint8_t b, bool precise) {
  BCAM_LOG_DEBUG("SetBandwidth", "%u, precise = %s", unsigned(b), precise ? "true" : "false");
  bandwidth = BoundBandwidth(b);
  if (device != nullptr) device->bSetBandwidth(bandwidth, precise ? 1 : 0);
}

HRESULT PlBase::SetBandwidthLoose(uint8_t b) {
  BCAM_LOG_DEBUG("SetBandwidthLoose", "%u", unsigned(b));
  if (b == bandwidth) {
    BCAM_LOG_DEBUG("SetBandwidthLoose", "sfalse, %u", unsigned(b));
    return BRISOMATCAM_S_FALSE;
  }
  BCAM_LOG_DEBUG("SetBandwidth", "%u, precise = %s", unsigned(b), "true");
  bandwidth = BoundBandwidth(b);
  const HRESULT hr = device != nullptr ? device->bSetBandwidth(bandwidth, 1) : BRISOMATCAM_S_OK;
  if (hr >= 0 && store != nullptr) store->PutU8("Bandwidth", bandwidth);
  return hr;
}

HRESULT PlBase::SetBinSkipMode(uint32_t s) {
  BCAM_LOG_DEBUG("SetBinSkipMode", "%d", static_cast<int32_t>(s));
  if ((model->flag & MODEL_FLAG_BINSKIP) == 0) return BRISOMATCAM_E_NOTIMPL;
  if ((s != 0) == (skip != 0)) return BRISOMATCAM_S_FALSE;
  StoreSkip(s);
  // Resolution 0 has no bin or skip form.
  if (resolutionIndex != 0 && deviceReady && device != nullptr) device->bSetBinSkipMode();
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
