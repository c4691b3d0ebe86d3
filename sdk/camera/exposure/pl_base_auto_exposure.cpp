// Auto-exposure settings of the parameter layer: on/off, target, the time
// and gain limits, thresholds, damping, policies, light frequency and the
// reference rectangles.
//
// The values live in the active pipeline, where the controller reads them on
// the pipeline thread. Mode, target, the controller's limits and settling
// counters change under the pipeline's auto-exposure lock; everything the
// device must hear of (a camera that runs auto exposure itself) is copied
// out under the lock and sent after it is released.
#include <algorithm>
#include <mutex>

#include "camera/exposure/ae_settling.h"
#include "camera/stream/active_pipeline.h"
#include "camera/object/param_convention.h"
#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

// Takes auto-exposure settings through argument checks into the active pipeline and on to a device
// that runs auto exposure itself. Limits exist twice: the layer keeps the accepted request, the
// controller keeps what fits the pipeline's exposure range and the model's gain range. Setters
// that compare with the old value answer S_FALSE for a repeat, unless the last forward failed,
// which a bit in the pipeline remembers. Rectangles are held in pixels and as ratios of the frame
// size. Without an active pipeline the setters end with E_UNEXPECTED once the arguments pass.
constexpr uint8_t kTargetMin = 16;
constexpr uint8_t kTargetMax = 220;
// Replaces a maximum time of 0 in SetAutoExpoRange and SetMaxAutoExpoTimeGain; the bound below
// limits what a caller may ask for explicitly.
constexpr uint32_t kAeTimeDefault = 350000;
constexpr uint32_t kAeTimeBound = 5000000;
constexpr uint16_t kAeGainDefault = 500;
constexpr uint16_t kAeGainMinDefault = 100;
// SetAutoExpoRange holds both gain limits to this floor. The upper bound is tested on the maximum,
// and the minimum obeys it through the comparison of the two.
constexpr uint16_t kAeGainFloor = 100;
constexpr uint16_t kAeGainBound = 5000;
// Used for a maximum time read back from the store in RestoreAeMaxima; SetMaxAutoExpoTimeGain
// itself also takes shorter times.
constexpr uint32_t kStoredAeTimeMin = 10000;
constexpr int32_t kRatioScale = 10000000;  // ratio rectangles: ten-millionths

// The device hears of the controller's limits (hardware auto exposure).
template <class P>
void ForwardLimits(P& p, bool gain, uint32_t tMin, uint32_t tMax, uint16_t gMin, uint16_t gMax) {
  if (!p.device.hwAe) return;
  // Limits travel as a complete pair even when one end changed, and an unset callback is skipped.
  if (p.hwCallbacks.timeRange) p.hwCallbacks.timeRange(tMin, tMax);
  if (gain && p.hwCallbacks.gainRange) p.hwCallbacks.gainRange(gMin, gMax);
}

// The controller's limits after a change.
struct AeLimits {
  // A copy of all four limits, so that forwarding and logging need neither the lock nor the
  // pipeline's fields.
  uint32_t timeMin, timeMax;
  uint16_t gainMin, gainMax;
};

// Puts new AE limits into the controller, each only where it fits the
// pipeline's exposure range and the model's gain range (0 keeps a limit),
// then tells a device that runs auto exposure itself. Gains only with `gain`.
template <class P>
AeLimits ApplyAeLimits(P& p, const ModelRow& row, bool gain, uint32_t maxTime, uint32_t minTime, uint16_t maxGain,
                       uint16_t minGain) {
  AeLimits now;
  {
    std::lock_guard<std::mutex> hold(p.ae.lock);
    // With a pipeline range of 100 to 200000, a maximum of 350000 becomes 200000, while a maximum
    // of 50 lies below the range and leaves the old limit in place.
    if (maxTime != 0 && std::min(p.expoMax, maxTime) >= p.expoMin) p.ae.timeMax = std::min(p.expoMax, maxTime);
    if (gain && maxGain != 0 && std::min(row.gain_max, maxGain) >= row.gain_min)
      p.ae.gainMax = std::min(row.gain_max, maxGain);
    // The mirror case: in the same range a minimum of 50 is raised to 100, and one of 300000 is
    // dropped.
    if (minTime != 0 && std::max(p.expoMin, minTime) <= p.expoMax) p.ae.timeMin = std::max(p.expoMin, minTime);
    if (gain && minGain != 0 && std::max(row.gain_min, minGain) <= row.gain_max)
      p.ae.gainMin = std::max(row.gain_min, minGain);
    // Read back under the same lock, so the four values belong together even if another thread
    // changes the limits right after.
    now = AeLimits{p.ae.timeMin, p.ae.timeMax, p.ae.gainMin, p.ae.gainMax};
  }
  ForwardLimits(p, gain, now.timeMin, now.timeMax, now.gainMin, now.gainMax);
  return now;
}

// Runs a hardware-AE forward when the device runs auto exposure itself.
template <class P, class F>
HRESULT Forward(const P& p, const F& callback, auto... args) {
  // Having nothing to forward counts as success, which lets MarkSent clear the setting's bit on
  // cameras without hardware auto exposure.
  if (!p.device.hwAe || !callback) return BRISOMATCAM_S_OK;
  const HRESULT hr = callback(args...);
  // Other success codes become S_OK, because callers of the setters read S_FALSE as "unchanged"
  // and PL_SetLightFrquency acts on S_OK exactly.
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

// A value whose forward to the device failed is not in effect there: the
// same value again is no repeat. The forward's result marks the setting.
template <class P>
bool Unsent(const P& p, uint32_t bit) {
  // A bit of 0 gives false, which suits settings that have no device side.
  return (p.ae.unsent & bit) != 0;
}
template <class P>
HRESULT MarkSent(P& p, uint32_t bit, HRESULT hr) {
  // A failure sets the bit and a success clears it; the result passes through so the call can wrap
  // the forward.
  p.ae.unsent = hr < 0 ? (p.ae.unsent | bit) : (p.ae.unsent & ~bit);
  return hr;
}

// The plain pipeline setters: with a pipeline, S_FALSE when the field
// already holds the value (and reached the device), else the value is
// stored and `send(pipeline)` (the device forward) gives the result.
template <class Field, class V, class Send>
HRESULT SetPipelineValue(PlBase& layer, const char* plName, uint32_t bit, Field field, V value, Send send) {
  // Stays in place when no pipeline is active, since the lambda then does not run.
  HRESULT hr = BRISOMATCAM_E_UNEXPECTED;
  OnActivePipeline(layer, [&](auto& p) {
    LogSetting(plName, value);
    {
      // The controller reads these fields under the auto-exposure lock.
      std::lock_guard<std::mutex> hold(p.ae.lock);
      // The selector returns a reference, so the comparison and the store below work on the
      // pipeline's own field.
      auto& f = field(p);
      if (f == value && !Unsent(p, bit)) {
        hr = BRISOMATCAM_S_FALSE;
        return;
      }
      // Stored before the send, because the send functions read the settings back from the
      // pipeline. The value stays stored when the send fails.
      f = value;
    }
    hr = MarkSent(p, bit, send(p));
  });
  return hr;
}

// For settings that the device does not hear of; S_OK makes SetPipelineValue report a plain store.
constexpr auto kNoSend = [](auto&) { return BRISOMATCAM_S_OK; };

// Models that measure a rectangle in hardware get it pushed: the hardware
// ISP measures all three, packed raw output the auto-exposure one too.
bool MeasuresInHardware(uint64_t flags, int which) {
  const uint64_t measuring =
      which == 0 ? (MODEL_FLAG_ISP | MODEL_FLAG_RAW12PACK | MODEL_FLAG_RAW10PACK) : MODEL_FLAG_ISP;
  return (flags & measuring) != 0;
}

PlRect ToPl(const CamRect& r) { return PlRect{r.left, r.top, r.right, r.bottom}; }
CamRect CamRectOf(const PlRect& r) { return CamRect{r.left, r.top, r.right, r.bottom}; }
bool Same(const PlRect& a, const CamRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

template <class P>
void StoreRect(P& p, int which, const CamRect& r) {
  // The order auto exposure, white balance, black balance is shared with RectOf and with the index
  // constants of the camera object. The index is not checked here, so callers must pass 0 to 2.
  PlRect* rects[3] = {&p.aeRect, &p.awbRect, &p.abbRect};
  uint8_t* marks[3] = {&p.aeRectSet, &p.awbRectSet, &p.abbRectSet};
  PlRatioRect* ratios[3] = {&p.settings.aeRect, &p.settings.awbRect, &p.settings.abbRect};
  {
    // The grab thread's auto exposure and the pipeline's overlay read the
    // rectangles under the auto-exposure lock while frames run.
    std::lock_guard<std::mutex> hold(p.ae.lock);
    *rects[which] = ToPl(r);
    *marks[which] = 1;
  }
  // The floor of 1 prevents a division by zero before the frame size is known. The products need
  // 64 bits: at width 1920 a left edge of 480 gives 4800000000 / 1920 = 2500000, a quarter of the
  // scale.
  const int64_t w = std::max<int32_t>(p.width, 1), h = std::max<int32_t>(p.height, 1);
  *ratios[which] =
      PlRatioRect{int32_t(r.left * int64_t{kRatioScale} / w), int32_t(r.top * int64_t{kRatioScale} / h),
                  int32_t(r.right * int64_t{kRatioScale} / w), int32_t(r.bottom * int64_t{kRatioScale} / h)};
}

template <class P>
const PlRect& RectOf(const P& p, int which) {
  return which == 0 ? p.aeRect : which == 1 ? p.awbRect : p.abbRect;
}

}  // namespace

HRESULT PlBase::SetAutoExpoEnable(int32_t mode) {
  BCAM_LOG_DEBUG("SetAutoExpoEnable", "%d", mode);
  const uint32_t aeSteps = Row().ae_step;
  const bool has = OnActivePipeline(*this, [&](auto& p) {
    BCAM_LOG_DEBUG("PL_SetAutoExpoEnable", "%d", mode);
    {
      std::lock_guard<std::mutex> hold(p.ae.lock);
      // Switching on restarts settling, even if the mode was on already; switching off leaves the
      // counters alone. With an ae_step of 5, four steps remain and the frame count is 0.
      if (mode != 0) RestartSettling(p, aeSteps);
      p.settings.aeEnable = mode;
    }
    Forward(p, p.hwCallbacks.enable, static_cast<uint8_t>(mode));
  });
  if (!has) return BRISOMATCAM_E_UNEXPECTED;
  // Brings the device in line with the pipeline's time and writes nothing when they agree. It must
  // follow the block above, because it takes the same non-recursive lock.
  return ExpoTime(false);
}

HRESULT PlBase::SetAutoExpoTarget(uint8_t target) {
  BCAM_LOG_DEBUG("SetAutoExpoTarget", "%hhu", target);
  // Both ends are allowed: 16 and 220 pass, 15 and 221 are refused before the pipeline is touched.
  if (target < kTargetMin || target > kTargetMax) {
    BCAM_LOG_DEBUG("SetAutoExpoTarget", "out of range, %hhu, [%d, %d]", target, int(kTargetMin), int(kTargetMax));
    return BRISOMATCAM_E_INVALIDARG;
  }
  const uint32_t aeSteps = Row().ae_step;
  HRESULT hr = BRISOMATCAM_E_UNEXPECTED;
  OnActivePipeline(*this, [&](auto& p) {
    BCAM_LOG_DEBUG("PL_SetAutoExpoTarget", "%hhu", target);
    {
      std::lock_guard<std::mutex> hold(p.ae.lock);
      // Tested before the restart, so repeating the current target does not disturb a controller
      // that is still settling.
      if (p.settings.aeTarget == target && !Unsent(p, kAeUnsentTarget)) {
        hr = BRISOMATCAM_S_FALSE;
        return;
      }
      RestartSettling(p, aeSteps);
      p.settings.aeTarget = target;
    }
    hr = MarkSent(p, kAeUnsentTarget, Forward(p, p.hwCallbacks.target, static_cast<uint16_t>(target)));
  });
  return hr;
}

HRESULT PlBase::SetAeThreshold(int32_t value) {
  BCAM_LOG_DEBUG("SetAeThreshold", "%d", value);
  HRESULT hr = BRISOMATCAM_E_UNEXPECTED;
  OnActivePipeline(*this, [&](auto& p) {
    BCAM_LOG_DEBUG("PL_SetAeThreshold", "%d", value);
    {
      std::lock_guard<std::mutex> hold(p.ae.lock);
      // SetAeThldTrigger can move the trigger value alone, so both are compared. With threshold 8
      // and trigger 12, setting 8 again is a change and brings the trigger back to 8.
      if (p.settings.aeThreshold == value && p.settings.aeThldTrigger == value && !Unsent(p, kAeUnsentThreshold)) {
        hr = BRISOMATCAM_S_FALSE;
        return;
      }
      p.settings.aeThreshold = value;
      p.settings.aeThldTrigger = value;
      // The controller state has its own copy, which has to follow the setting.
      p.ae.threshold = value;
    }
    hr = MarkSent(p, kAeUnsentThreshold, Forward(p, p.hwCallbacks.threshold, static_cast<uint8_t>(value)));
  });
  return hr;
}

HRESULT PlBase::SetAeThldTrigger(int32_t value) {
  BCAM_LOG_DEBUG("SetAeThldTrigger", "%d", value);
  // Moves the trigger value without the threshold; the next SetAeThreshold that stores a value
  // overwrites it.
  return SetPipelineValue(
      *this, "PL_SetAeThldTrigger", 0, [](auto& p) -> auto& { return p.settings.aeThldTrigger; }, value, kNoSend);
}

namespace {
// Both dampings go to the device together.
constexpr auto kSendDamping = [](auto& p) {
  // Since each send carries both values, the two setters share one unsent bit: a successful send
  // for either also delivers a value that failed earlier.
  return Forward(p, p.hwCallbacks.damping, p.settings.expoTimeDamp, p.settings.expoGainDamp);
};
}  // namespace

HRESULT PlBase::SetExpoTimeDamp(uint16_t damp) {
  BCAM_LOG_DEBUG("SetExpoTimeDamp", "%hhu", static_cast<uint8_t>(damp));
  return SetPipelineValue(
      *this, "PL_SetExpoTimeDamp", kAeUnsentDamping, [](auto& p) -> auto& { return p.settings.expoTimeDamp; }, damp,
      kSendDamping);
}

HRESULT PlBase::SetExpoGainDamp(uint16_t damp) {
  BCAM_LOG_DEBUG("SetExpoGainDamp", "%hhu", static_cast<uint8_t>(damp));
  return SetPipelineValue(
      *this, "PL_SetExpoGainDamp", kAeUnsentDamping, [](auto& p) -> auto& { return p.settings.expoGainDamp; }, damp,
      kSendDamping);
}

HRESULT PlBase::SetAePolicy(uint8_t policy) {
  BCAM_LOG_DEBUG("SetAePolicy", "%hhd", static_cast<signed char>(policy));
  // The send reads the policy from the pipeline, where SetPipelineValue has just stored it.
  return SetPipelineValue(
      *this, "PL_SetAePolicy", kAeUnsentPolicy, [](auto& p) -> auto& { return p.settings.aePolicy; }, policy,
      [](auto& p) { return Forward(p, p.hwCallbacks.policy, p.settings.aePolicy); });
}

HRESULT PlBase::SetOverPolicy(uint32_t policy) {
  BCAM_LOG_DEBUG("SetOverPolicy", "%u", policy);
  return SetPipelineValue(
      *this, "PL_SetOverPolicy", kAeUnsentOverPolicy, [](auto& p) -> auto& { return p.settings.overExposure; },
      static_cast<uint16_t>(policy),
      [](auto& p) { return Forward(p, p.hwCallbacks.overPolicy, p.settings.overExposure); });
}

HRESULT PlBase::GetAePolicy(uint8_t* policy) const {
  if (policy == nullptr) return BRISOMATCAM_E_POINTER;
  // The caller's variable is left alone when no pipeline is active.
  return OnActivePipeline(*this, [&](auto& p) { *policy = p.settings.aePolicy; }) ? BRISOMATCAM_S_OK
                                                                                  : BRISOMATCAM_E_UNEXPECTED;
}

HRESULT PlBase::GetOverPolicy(int32_t* policy) const {
  if (policy == nullptr) return BRISOMATCAM_E_POINTER;
  return OnActivePipeline(*this, [&](auto& p) { *policy = p.settings.overExposure; }) ? BRISOMATCAM_S_OK
                                                                                      : BRISOMATCAM_E_UNEXPECTED;
}

bool PlBase::PipelineAutoExpo(int32_t* mode, uint8_t* target, uint8_t* frequency) const {
  return OnActivePipeline(*this, [&](auto& p) {
    // One lock for all three values, so mode, target and frequency come from the same moment;
    // outputs passed as null are skipped.
    std::lock_guard<std::mutex> hold(p.ae.lock);
    if (mode != nullptr) *mode = p.settings.aeEnable;
    if (target != nullptr) *target = p.settings.aeTarget;
    if (frequency != nullptr) *frequency = p.settings.lightFrequency;
  });
}

bool PlBase::PL_SetAutoExpoRange(uint32_t maxTime, uint32_t minTime, uint16_t maxGain, uint16_t minGain) {
  return OnActivePipeline(*this, [&](auto& p) {
    // A zero keeps the controller's limit here, whereas SetAutoExpoRange turns a zero maximum time
    // or gain into a default first.
    const AeLimits l = ApplyAeLimits(p, Row(), GainSupported(), maxTime, minTime, maxGain, minGain);
    BCAM_LOG_DEBUG("PL_SetAutoExpoRange", "%u, %u, %hu, %hu", l.timeMin, l.timeMax, l.gainMin, l.gainMax);
  });
}

HRESULT PlBase::SetAutoExpoRange(uint32_t maxTime, uint32_t minTime, uint16_t maxGain, uint16_t minGain) {
  BCAM_LOG_DEBUG("SetAutoExpoRange", "%u, %u, %hu, %hu", maxTime, minTime, maxGain, minGain);
  // Defaults come before the comparisons, so they are checked like given values: a maximum gain of
  // 0 with a minimum of 600 becomes 500 against 600 and is refused.
  if (maxTime == 0) maxTime = kAeTimeDefault;
  if (maxTime > kAeTimeBound) return BRISOMATCAM_E_INVALIDARG;
  const bool gain = GainSupported();
  // On models without gain both gain arguments are ignored, whatever they hold.
  if (gain) {
    if (maxGain == 0)
      maxGain = kAeGainDefault;
    else if (maxGain < kAeGainFloor || maxGain > kAeGainBound)
      return BRISOMATCAM_E_INVALIDARG;
    if (minGain == 0)
      minGain = kAeGainMinDefault;
    else if (minGain < kAeGainFloor)
      return BRISOMATCAM_E_INVALIDARG;
    if (maxTime < minTime || maxGain < minGain) {
      BCAM_LOG_ERROR("SetAutoExpoRange", "bad range, %u, %u, %hu, %hu", maxTime, minTime, maxGain, minGain);
      return BRISOMATCAM_E_INVALIDARG;
    }
  } else if (maxTime < minTime) {
    BCAM_LOG_ERROR("SetAutoExpoRange", "bad range, %u, %u", maxTime, minTime);
    return BRISOMATCAM_E_INVALIDARG;
  }
  // Reached after every check has passed, so a refused call leaves the earlier limits whole. The
  // layer keeps the new ones even if the pipeline call below finds no pipeline.
  aeMaxTime = maxTime;
  aeMinTime = minTime;
  if (gain) {
    aeMaxGain = maxGain;
    aeMinGain = minGain;
  }
  if (!PL_SetAutoExpoRange(maxTime, minTime, maxGain, minGain)) return BRISOMATCAM_E_UNEXPECTED;
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::SetMaxAutoExpoTimeGain(uint32_t time, uint16_t gain) {
  BCAM_LOG_DEBUG("SetMaxAutoExpoTimeGain", "%u, %hu", time, gain);
  if (time > kAeTimeBound) return BRISOMATCAM_E_INVALIDARG;
  if (time == 0) time = kAeTimeDefault;
  const bool hasGain = GainSupported();
  if (hasGain) {
    if (gain > kAeGainBound) return BRISOMATCAM_E_INVALIDARG;
    if (gain == 0) gain = kAeGainDefault;
    // Compared with the layer's stored minima after the defaults are in: with aeMinTime at 400000,
    // a time of 0 becomes 350000 and is refused.
    if (time < aeMinTime || gain < aeMinGain) {
      BCAM_LOG_ERROR("SetMaxAutoExpoTimeGain", "min = %u, %hu, set = %u, %hu", aeMinTime, aeMinGain, time, gain);
      return BRISOMATCAM_E_INVALIDARG;
    }
  } else if (time < aeMinTime) {
    BCAM_LOG_ERROR("SetMaxAutoExpoTimeGain", "min = %u, set = %u", aeMinTime, time);
    return BRISOMATCAM_E_INVALIDARG;
  }
  aeMaxTime = time;
  // RestoreAeMaxima reads these keys, so a renamed key would lose the stored maxima.
  if (store != nullptr) store->PutInt("AeMaxTime", static_cast<int32_t>(time));
  if (hasGain) {
    aeMaxGain = gain;
    if (store != nullptr) store->PutU16("AeMaxGain", gain);
  }
  const bool has = OnActivePipeline(*this, [&](auto& p) {
    // The zeros keep the controller's minima as they are.
    const AeLimits l = ApplyAeLimits(p, Row(), hasGain, time, 0, gain, 0);
    BCAM_LOG_DEBUG("PL_SetMaxAutoExpoTimeGain", "%u, %hu", l.timeMax, l.gainMax);
  });
  return has ? BRISOMATCAM_S_OK : BRISOMATCAM_E_UNEXPECTED;
}

// The order of the two single setters matters when a range moves. From 100-1000 to 2000-5000 the
// maximum must be set first, since a minimum of 2000 is refused while the maximum is 1000; moving
// down, the minimum goes first.
HRESULT PlBase::SetMinAutoExpoTimeGain(uint32_t time, uint16_t gain) {
  BCAM_LOG_DEBUG("SetMinAutoExpoTimeGain", "%u, %hu", time, gain);
  const bool hasGain = GainSupported();
  if (hasGain) {
    if (time > aeMaxTime || gain > aeMaxGain) {
      BCAM_LOG_ERROR("SetMinAutoExpoTimeGain", "max = %u, %hu, set = %u, %hu", aeMaxTime, aeMaxGain, time, gain);
      return BRISOMATCAM_E_INVALIDARG;
    }
  } else if (time > aeMaxTime) {
    BCAM_LOG_ERROR("SetMinAutoExpoTimeGain", "max = %u, set = %u", aeMaxTime, time);
    return BRISOMATCAM_E_INVALIDARG;
  }
  aeMinTime = time;
  if (hasGain) aeMinGain = gain;
  const bool has = OnActivePipeline(*this, [&](auto& p) {
    const AeLimits l = ApplyAeLimits(p, Row(), hasGain, 0, time, 0, gain);
    BCAM_LOG_DEBUG("PL_SetMinAutoExpoTimeGain", "%u, %hu", l.timeMin, l.gainMin);
  });
  return has ? BRISOMATCAM_S_OK : BRISOMATCAM_E_UNEXPECTED;
}

HRESULT PlBase::PL_SetLightFrquency(uint8_t frequency) {
  // Three settings exist, 0 to 2.
  if (frequency >= 3) return BRISOMATCAM_E_INVALIDARG;
  HRESULT hr = BRISOMATCAM_E_UNEXPECTED;
  OnActivePipeline(*this, [&](auto& p) {
    BCAM_LOG_DEBUG("PL_SetLightFrquency", "%u", unsigned(frequency));
    {
      std::lock_guard<std::mutex> hold(p.ae.lock);
      if (p.settings.lightFrequency == frequency && !Unsent(p, kAeUnsentLightFrequency)) {
        hr = BRISOMATCAM_S_FALSE;
        return;
      }
      p.settings.lightFrequency = frequency;
    }
    hr = MarkSent(p, kAeUnsentLightFrequency, Forward(p, p.hwCallbacks.lightFrequency, frequency));
  });
  // The real exposure time depends on the light frequency.
  if (hr == BRISOMATCAM_S_OK) ExpoTime(false);
  // The code describes the setting itself; a repeat or a failed forward skips the exposure update
  // above.
  return hr;
}

HRESULT PlBase::CheckAuxRect(const CamRect& r) const {
  HRESULT hr = BRISOMATCAM_E_UNEXPECTED;
  OnActivePipeline(*this, [&](auto& p) {
    // Right and bottom may equal the frame size, so a rectangle over the full frame is valid.
    const bool inside = r.left >= 0 && r.top >= 0 && r.right >= 0 && r.bottom >= 0 && r.right <= p.width &&
                        r.bottom <= p.height && r.left < r.right && r.top < r.bottom;
    // Each side must be at least 4 pixels: left 10 with right 13 fails, with right 14 it passes.
    hr = inside && r.right - r.left > 3 && r.bottom - r.top > 3 ? BRISOMATCAM_S_OK : BRISOMATCAM_E_INVALIDARG;
  });
  return hr;
}

HRESULT PlBase::SetOneAuxRect(int which, const CamRect& rect) {
  HRESULT hr = CheckAuxRect(rect);
  if (hr < 0) return hr;
  OnActivePipeline(*this, [&](auto& p) {
    // An equal rectangle leaves the pixels, the mark and the ratios untouched and yields S_FALSE,
    // which still counts as success below.
    if (Same(RectOf(p, which), rect)) {
      hr = BRISOMATCAM_S_FALSE;
      return;
    }
    StoreRect(p, which, rect);
  });
  // Also an unchanged rectangle goes to the device again.
  if (hr >= 0 && MeasuresInHardware(model->flag, which)) SendAuxRect(which);
  return hr;
}

HRESULT PlBase::SetAuxRect(const CamRect& rect) {
  const HRESULT hr = CheckAuxRect(rect);
  if (hr < 0) return hr;
  OnActivePipeline(*this, [&](auto& p) {
    // The three can differ from earlier single calls, so each is compared and stored by itself.
    for (int which = 0; which < 3; ++which)
      if (!Same(RectOf(p, which), rect)) StoreRect(p, which, rect);
  });
  // Index 0 has the widest set of flags, so this covers every model that measures at least one of
  // the rectangles.
  if (MeasuresInHardware(model->flag, 0)) SendAuxRects();
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::GetAuxRect(int which, CamRect* rect) const {
  if (rect == nullptr) return BRISOMATCAM_E_POINTER;
  return OnActivePipeline(*this, [&](auto& p) { *rect = CamRectOf(RectOf(p, which)); }) ? BRISOMATCAM_S_OK
                                                                                        : BRISOMATCAM_E_UNEXPECTED;
}

void PlBase::RestoreAeMaxima() {
  // Without stored settings the pipeline's limits are not touched at all.
  if (store == nullptr || !store->HasTree()) return;
  uint32_t time = aeMaxTime;
  if (store->TryGetUint("AeMaxTime", time, kStoredAeTimeMin, kAeTimeBound)) aeMaxTime = time;
  // A stored gain is ignored on models without gain support.
  if (GainSupported()) {
    uint32_t gain = aeMaxGain;
    if (store->TryGetUint("AeMaxGain", gain, kAeGainFloor, kAeGainBound)) aeMaxGain = static_cast<uint16_t>(gain);
  }
  // Runs even if neither key was read, so the layer's current maxima reach the controller; it also
  // writes the accepted values back to the store.
  SetMaxAutoExpoTimeGain(aeMaxTime, aeMaxGain);
}

}  // namespace bcam
