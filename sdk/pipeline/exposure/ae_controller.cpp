/*
 * Measures the brightness of a frame's exposure rectangle and moves exposure time and gain towards
 * the target brightness. AutoExposure calls Measure, then runs AeControllerStep under the exposure
 * lock and turns its result into a return code. The controller is a state machine kept in
 * PlAeControl: it scales from one reference point until the target is crossed, then interpolates
 * between a darker and a brighter reference. States 1 and 2 do this for the quantity the policy
 * prefers, states 3 and 4 for the gain alone when light flicker fixes the time. A change of scene
 * leads back to state 0.
 */
#include "pipeline/exposure/ae_controller.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "foundation/config/option_ids.h"
#include "pipeline/exposure/anti_flicker.h"
#include "pipeline/exposure/packed_rect.h"
#include "pipeline/statistics/image_statistics.h"

namespace bcam {

namespace {

constexpr const char* kName = "AutoExposure";

// The policy names the quantity that moves first when the image must get brighter. Time first
// raises the time up to its maximum and only then the gain; on the way down the gain is given back
// first. Gain first does the reverse.
enum Policy : uint8_t { kTimeOnly = 0, kTimeFirst = 1, kGainOnly = 2, kGainFirst = 3 };

// One step's view of the settings and the state, with the derived values.
struct Step {
  // Members down to `flicker` are initialised by position in AeControllerStep, so their order here
  // must match that list.
  PlSettings& s;
  PlAeControl& ae;
  const AeEnvironment& env;
  int32_t b;    // measured brightness
  uint32_t f;   // quantised time minimum
  uint32_t m;   // quantised time maximum
  uint32_t h;   // the time before the step
  uint32_t g0;  // the gain before the step
  uint32_t gMin, gMax;
  int32_t tau;  // tolerance of the condition-change test
  uint8_t policy;
  bool flicker;  // light frequency 0 or 1

  bool Once() const { return s.aeEnable == 2; }
  bool UsesTime() const { return policy != kGainOnly; }
  bool UsesGain() const { return policy != kTimeOnly; }
  int32_t Target() const { return s.aeTarget; }

  uint32_t Quantise(uint32_t t) const { return AntiFlickerExpoTime(t, s.lightFrequency, env.exposureLimit, env.round); }
  // The quantised value of the shortest time serves as one flicker period. It leaves out the
  // device's rounding, which is why comparisons with it allow a difference of 9.
  uint32_t Period() const { return AntiFlickerExpoTime(1, s.lightFrequency, env.exposureLimit, nullptr); }

  // Time and gain the step ends with, before damping and quantisation.
  uint32_t time = 0, gain = 0;
};

// Converting a double outside the target range is undefined, so both ends are held first.
uint32_t ToU32(double v) { return v <= 0 ? 0u : v >= 4294967295.0 ? 4294967295u : uint32_t(v); }
uint32_t ToU32(int64_t v) { return uint32_t(std::clamp<int64_t>(v, 0, int64_t{UINT32_MAX})); }

// Folds the gain above its minimum into the time (policy 1), or the time
// above f into the gain (policy 3).
void FoldGainIntoTime(Step& st) {
  // Keeps the product of time and gain, rounded to nearest: time 10000 with gain 250 and minimum
  // 100 becomes time 25000 with gain 100.
  const uint64_t t = (uint64_t(st.time) * st.gain + st.gMin / 2) / std::max<uint32_t>(st.gMin, 1);
  st.time = t > UINT32_MAX ? 0u : uint32_t(t);
  st.gain = st.gMin;
}
void FoldTimeIntoGain(Step& st) {
  // Keeps the product the other way: time 30000 at gain 100 with f = 10000 becomes gain 300. The
  // result may pass the gain maximum; Finish clamps it.
  st.gain = ToU32(int64_t(uint64_t(st.gain) * st.time / std::max<uint32_t>(st.f, 1)));
  st.time = st.f;
}

// The ratio step from reference 1.
void RatioStep(Step& st) {
  const AeReference& r1 = st.ae.refs[0];
  // Brightness is taken as proportional to time x gain, so the ratio is the factor still missing:
  // target 120 at brightness 60 doubles the exposure. A black frame counts as 1, which avoids
  // dividing by zero, and one step changes the exposure at most tenfold either way.
  double r = double(st.Target()) / double(std::max(r1.brightness, 1));
  r = std::clamp(r, 0.1, 10.0);
  const uint32_t t1 = r1.time, g1 = r1.gain;
  st.time = t1;
  st.gain = g1;
  if (r > 1.0) {
    switch (st.policy) {
      case kTimeOnly:
        st.time = ToU32(t1 * r);
        break;
      case kGainOnly:
        st.gain = ToU32(g1 * r);
        break;
      case kGainFirst:
        // Time grows only once the gain is at its maximum; until then the gain alone is scaled and
        // the time stays at its minimum. A gain scaled past the maximum is clamped in Finish, and
        // later steps continue with the time.
        if (g1 >= st.gMax) {
          st.time = ToU32(t1 * r);
        } else {
          st.gain = ToU32(g1 * r);
          st.time = st.f;
        }
        break;
      default:  // time first
        if (t1 >= st.m) {
          st.gain = ToU32(g1 * r);
        } else {
          st.time = ToU32(t1 * r);
          st.gain = st.gMin;
        }
        break;
    }
  } else {
    switch (st.policy) {
      case kTimeOnly:
        st.time = ToU32(t1 * r);
        break;
      case kGainOnly:
        st.gain = ToU32(g1 * r);
        break;
      case kGainFirst:
        // The time comes down to f first; what is left goes into the gain.
        if (t1 > st.f) {
          const double t = t1 * r;
          if (t >= st.f) {
            st.time = ToU32(t);
          } else {
            st.time = st.f;
            // The part the time could not take goes into the gain. With f = 100, time 400, gain
            // 200 and r = 0.1, the wanted time 40 becomes 100 and the gain 200 x 40 / 100 = 80;
            // 100 x 80 equals 400 x 200 x 0.1.
            st.gain = ToU32(g1 * t / std::max<uint32_t>(st.f, 1));
          }
        } else {
          st.gain = ToU32(g1 * r);
        }
        break;
      default:  // time first: the gain comes down to its minimum first
        if (g1 > st.gMin) {
          const double g = g1 * r;
          if (g >= st.gMin) {
            st.gain = ToU32(g);
          } else {
            st.gain = st.gMin;
            // The same carry in the other direction: gain 150 halved is 75, below a minimum of
            // 100, so the gain stops at 100 and a time of 20000 becomes 20000 x 75 / 100 = 15000.
            st.time = ToU32(t1 * g / std::max<uint32_t>(st.gMin, 1));
          }
        } else {
          st.time = ToU32(t1 * r);
        }
        break;
    }
  }
  // Over-exposure policy 2..1000 caps a step from an over-exposed point.
  const uint32_t cap = st.s.overExposure;
  // The cap is in thousandths of the maximum: 500 with a time maximum of 40000 allows 20000.
  // Values outside 2..1000 leave the step uncapped.
  if (cap >= 2 && cap <= 1000 && r1.brightness > kAeOverExposure) {
    bool capped = false;
    const uint64_t timeCap = (uint64_t(cap) * st.ae.timeMax + 500) / 1000;
    const uint64_t gainProduct = uint64_t(st.ae.gainMax) * cap;
    const uint64_t gainCap = gainProduct > 4294967295499ull ? 0 : (gainProduct + 500) / 1000;
    if (st.UsesTime() && st.time > timeCap) st.time = uint32_t(timeCap), capped = true;
    if (st.UsesGain() && st.gain > gainCap) st.gain = uint32_t(gainCap), capped = true;
    if (st.UsesTime() && st.UsesGain()) {
      // With both quantities in use their product is capped too. For a minimum gain of 100, time
      // maximum 40000 and cap 500 it may reach 2000000, so time 10000 with gain 300 is cut to gain
      // 200. The gain gives way first, and the time only when the gain is at its minimum.
      const uint64_t both = uint64_t(st.gMin) * st.ae.timeMax * cap / 1000;
      if (uint64_t(st.time) * st.gain > both) {
        st.gain = std::max<uint32_t>(st.gMin, uint32_t(both / std::max<uint32_t>(st.time, 1)));
        if (uint64_t(st.time) * st.gain > both) st.time = uint32_t(both / std::max<uint32_t>(st.gain, 1));
        capped = true;
      }
    }
    // A capped result no longer follows from the reference, so the next step begins afresh from
    // state 0.
    if (capped) st.ae.status = 0;
  }
}

// v2 + (target - b2) x (v2 - v1) / (b2 - b1); `half` when b2 is over-exposed.
uint32_t Interpolate(int32_t target, int32_t b1, uint32_t v1, int32_t b2, uint32_t v2, uint32_t overValue) {
  // An over-exposed reading no longer grows with the exposure, so its slope means nothing and the
  // caller's fallback is used. Equal brightnesses would divide by zero and keep the second value.
  if (b2 > kAeOverExposure) return overValue;
  if (b2 == b1) return v2;
  // Target 120 between brightness 100 at 10000 and 140 at 20000 gives 20000 + (-20 x 10000) / 40 =
  // 15000.
  return ToU32(int64_t(v2) + int64_t(target - b2) * (int64_t(v2) - int64_t(v1)) / (b2 - b1));
}

uint32_t InterpolateTime(const Step& st, const AeReference& a, const AeReference& b) {
  // The fallback lies a quarter of the way from the first time to the second: 12500 between 10000
  // and 20000. For the gain it is the midpoint.
  return Interpolate(st.Target(), a.brightness, a.time, b.brightness, b.time,
                     ToU32(int64_t(a.time) + (int64_t(b.time) - int64_t(a.time)) / 4));
}
uint32_t InterpolateGain(const Step& st, const AeReference& a, const AeReference& b) {
  return Interpolate(st.Target(), a.brightness, a.gain, b.brightness, b.gain, (a.gain + b.gain) / 2);
}

// The interpolation step of status 2 (darker reference 1, brighter 2).
void InterpolationStep(Step& st) {
  const AeReference &r1 = st.ae.refs[0], &r2 = st.ae.refs[1];
  switch (st.policy) {
    case kTimeOnly:
      st.time = InterpolateTime(st, r1, r2);
      break;
    case kGainOnly:
      st.gain = InterpolateGain(st, r1, r2);
      break;
    case kGainFirst:
      if (r1.gain >= st.gMax) {
        st.time = InterpolateTime(st, r1, r2);
      } else {
        st.gain = InterpolateGain(st, r1, r2);
        st.time = st.f;
      }
      break;
    default:  // time first
      if (r1.time >= st.m) {
        st.gain = InterpolateGain(st, r1, r2);
      } else {
        st.time = InterpolateTime(st, r1, r2);
        st.gain = st.gMin;
        const uint32_t period = st.Period();
        // Whole periods at 60 Hz differ by 8333 or 8334 us; the device's
        // rounding adds a few more.
        if (st.flicker && r2.time > r1.time && r2.time - r1.time > period + 9) {
          const uint32_t q = st.Quantise(st.time);
          if (q == st.Quantise(r1.time))
            st.time = st.Quantise(r1.time + period);
          else if (q == st.Quantise(r2.time))
            st.time = st.Quantise(r2.time - period);
        }
      }
      break;
  }
}

// The gain step of status 3 (ratio from reference 3) and 4 (interpolation).
void GainRatioStep(Step& st) {
  const AeReference& r3 = st.ae.refs[2];
  st.time = r3.time;
  st.gain = ToU32(std::min(10.0, double(st.Target()) / double(std::max(r3.brightness, 1))) * r3.gain);
}
void GainInterpolationStep(Step& st) {
  st.time = st.ae.refs[2].time;
  st.gain = InterpolateGain(st, st.ae.refs[2], st.ae.refs[3]);
}

// The condition-change test of one reference (statuses 1 and 3).
bool ChangedFromOne(const Step& st, const AeReference& r) {
  // A step towards the target should not carry the reading away from it. With target 120,
  // reference 150 and tolerance 3, a reading of 154 means the scene changed, while 153 is still
  // accepted.
  if (r.brightness > st.Target()) return st.b > r.brightness + st.tau;
  return st.b < r.brightness - st.tau;
}

// The condition-change test of a bracket (statuses 2 and 4).
bool ChangedFromBracket(const Step& st, const AeReference& lo, const AeReference& hi, bool orderTest,
                        int32_t moveFloor) {
  const int32_t target = st.Target();
  // The bracket is useless once the target, which may have been set anew, or the reading lies
  // outside it by more than the tolerance.
  if (target > hi.brightness + st.tau || target < lo.brightness - st.tau) return true;
  if (st.b < lo.brightness - st.tau || st.b > hi.brightness + st.tau) return true;
  if (orderTest) {
    // The darker reference must not have the larger exposure. With two quantities, the one that
    // moves last under the policy is compared first and the other decides a tie.
    bool disorder;
    switch (st.policy) {
      case kTimeOnly:
        disorder = lo.time > hi.time;
        break;
      case kGainOnly:
        disorder = lo.gain > hi.gain;
        break;
      case kGainFirst:
        disorder = lo.time != hi.time ? lo.time > hi.time : lo.gain > hi.gain;
        break;
      default:
        disorder = lo.gain != hi.gain ? lo.gain > hi.gain : lo.time > hi.time;
        break;
    }
    if (disorder) return true;
  }
  const int32_t moved = std::abs(st.b - st.ae.lastBrightness);
  // A reading that moved, but by less than a tenth of the remaining distance, is converging too
  // slowly: 5 moved with 60 to go gives 50 < 60 and a reset. Without a move above the floor, only
  // an over-exposed reading resets.
  if (moved > moveFloor) return moved * 10 < std::abs(target - st.b);
  return st.b > kAeOverExposure;
}

// After a change of the scene: true when the step goes on with the time
// and gain the reset left.
bool Reset(Step& st) {
  st.ae.status = 0;
  // Unless the frame is over-exposed with the over-exposure policy at 0, the exposure is merely
  // reshaped to suit the policy. False means there was nothing to fold: settings stay as they are
  // and the next step starts from state 0.
  if (st.s.overExposure != 0 || st.b <= kAeOverExposure) {
    if (st.policy == kTimeFirst && st.gain > st.gMin) {
      FoldGainIntoTime(st);
      return true;
    }
    if (st.policy == kGainFirst && st.time > st.f) {
      FoldTimeIntoGain(st);
      return true;
    }
    return false;
  }
  // Over-exposed without a cap: drop straight to the minimum, since a saturated reading does not
  // tell how far to go down.
  if (st.UsesTime()) st.time = st.f;
  st.gain = st.gMin;
  return true;
}

// Landing exactly on the target counts as crossing it; a reference that equals the target is never
// crossed.
bool Crossed(int32_t reference, int32_t b, int32_t target) {
  return (reference < target && b >= target) || (reference > target && b <= target);
}

// The current point into the bracket end on its side.
void ReplaceEnd(Step& st, int lo, int hi) {
  // A reading equal to the target replaces the brighter end. The point stored is the exposure the
  // frame was taken with, not the one about to be chosen.
  st.ae.refs[st.b < st.Target() ? lo : hi] = AeReference{st.b, st.h, st.g0};
  st.ae.lastBrightness = st.b;
}

// States 1 (time) and 3 (gain): one reference at refs[at]. A changed
// condition resets; crossing the target brackets it with refs[at + 1] and
// interpolates (state + 1); otherwise the reference moves and a ratio step
// follows.
bool OneReferenceStep(Step& st, const AeReference& current, int at, void (*ratio)(Step&), void (*interpolate)(Step&)) {
  PlAeControl& ae = st.ae;
  if (ChangedFromOne(st, ae.refs[at])) {
    BCAM_LOG_DEBUG(kName, "condition change from %d, nBri = %d", ae.status, st.b);
    return Reset(st);
  }
  if (Crossed(ae.refs[at].brightness, st.b, st.Target())) {
    // A copy, because refs[at] may be overwritten before the old point moves to refs[at + 1]. The
    // darker of the two must end up first, as the bracket tests and the interpolation rely on that
    // order.
    const AeReference kept = ae.refs[at];
    const bool darker = st.b < kept.brightness;
    ae.refs[at] = darker ? current : kept;
    ae.refs[at + 1] = darker ? kept : current;
    ae.lastBrightness = st.b;
    ae.status += 1;
    interpolate(st);
    return true;
  }
  ae.refs[at] = current;
  ae.lastBrightness = st.b;
  ratio(st);
  return true;
}

// The status machine; false when the step ends without a change.
bool Decide(Step& st) {
  PlAeControl& ae = st.ae;
  const AeReference current{st.b, st.h, st.g0};
  switch (ae.status) {
    case 0:
      // Brings the exposure into the policy's preferred shape before any reference is taken. The
      // state stays 0, so the first reference comes from a later frame.
      if (st.policy == kTimeFirst && st.gain > st.gMin && st.time < st.m) {
        FoldGainIntoTime(st);
        return true;
      }
      if (st.policy == kGainFirst && st.time > st.f && st.gain < st.gMax) {
        FoldTimeIntoGain(st);
        return true;
      }
      ae.refs[0] = current;
      ae.lastBrightness = st.b;
      // Set before RatioStep, which may put it back to 0 when it caps the step.
      ae.status = 1;
      RatioStep(st);
      return true;
    case 1:
      return OneReferenceStep(st, current, 0, RatioStep, InterpolationStep);
    case 2:
      if (ChangedFromBracket(st, ae.refs[0], ae.refs[1], true, st.tau)) {
        BCAM_LOG_DEBUG(kName, "condition change from 2, nBri = %d", st.b);
        return Reset(st);
      }
      ReplaceEnd(st, 0, 1);
      // The bracket ends are now one flicker period apart and the frame was taken at the shorter
      // time, so no time between them is usable. The time stays there and the search goes on with
      // the gain, starting from its minimum as reference 3.
      if (st.flicker && st.policy == kTimeFirst && ae.refs[0].time == st.h && ae.refs[1].time > ae.refs[0].time &&
          std::abs(int64_t(ae.refs[1].time - ae.refs[0].time) - int64_t(st.Period())) <= 9) {
        ae.refs[2] = AeReference{st.b, st.h, st.gMin};
        ae.status = 3;
        GainRatioStep(st);
        return true;
      }
      InterpolationStep(st);
      return true;
    case 3:
      return OneReferenceStep(st, current, 2, GainRatioStep, GainInterpolationStep);
    default:
      // State 4 differs from state 2 in skipping the order test and in judging every movement of
      // the reading, as its floor is 0.
      if (ChangedFromBracket(st, ae.refs[2], ae.refs[3], false, 0)) {
        BCAM_LOG_DEBUG(kName, "condition change from 4, nBri = %d", st.b);
        return Reset(st);
      }
      ReplaceEnd(st, 2, 3);
      GainInterpolationStep(st);
      return true;
  }
}

// Quantisation and clamps of the step's time and gain, written back.
void Finish(Step& st) {
  if (st.UsesTime()) {
    uint32_t t = st.Quantise(st.time);
    // A wanted change smaller than the quantisation would vanish and the loop would stall, so the
    // time moves one whole period in the wanted direction. The test against the period keeps the
    // unsigned subtraction from wrapping.
    if (st.flicker && st.UsesGain() && t == st.h && st.time != st.h) {
      const uint32_t period = st.Period();
      if (st.time > st.h)
        t = st.Quantise(st.h + period);
      else if (st.h > period)
        t = st.Quantise(st.h - period);
    }
    // std::clamp requires its upper bound not to be below the lower one, hence the max; the gain
    // below is treated alike.
    st.s.expoTime = std::clamp(t, st.f, std::max(st.f, st.m));
  }
  if (st.UsesGain()) st.s.aGain = uint16_t(std::clamp(st.gain, st.gMin, std::max(st.gMin, st.gMax)));
}

void ThresholdTo(PlAeControl& ae, int32_t value, const char* format) {
  if (ae.threshold == value) return;
  if (LogDebugOn()) LogPrintf(format, kName, ae.threshold, value);
  ae.threshold = value;
}

}  // namespace

// Runs one frame through a fixed order of tests: over-exposure, stale frames, time and gain out of
// range, stability, the exits of the once mode, and only then the state machine with damping and
// quantisation. AutoExposure holds the exposure lock around the call, because settings and state
// are both rewritten here.
int AeControllerStep(PlSettings& s, PlAeControl& ae, const AeEnvironment& env, int32_t brightness) {
  const bool flicker = s.lightFrequency == 0 || s.lightFrequency == 1;
  Step st{s,       ae,         env,        brightness,      0,          0,      s.expoTime,
          s.aGain, ae.gainMin, ae.gainMax, flicker ? 6 : 3, s.aePolicy, flicker};
  // f is at least 1 and m at least f, so later divisions and clamps have valid bounds.
  st.f = std::max<uint32_t>(st.Quantise(ae.timeMin), 1);
  st.m = std::max(st.f, st.Quantise(ae.timeMax));
  st.time = st.h;
  st.gain = st.g0;
  const bool once = st.Once();
  const bool continuous = s.aeEnable == 1;
  const int32_t b = brightness;

  // Frames still exposed with the settings before the last change.
  const int32_t settle = int32_t(std::max<uint32_t>(env.settleFrames, 1));
  // With settleFrames 3 and the counter at 0, two calls are stale and the third is used; the
  // counter then stays at 3.
  if (ae.step < settle) ++ae.step;
  const bool stale = ae.step < settle;

  // Handled before the stale test, so the drop to the minimum does not wait for the settings to
  // take effect.
  if (b > kAeOverExposure) {
    BCAM_LOG_DEBUG(kName, "over exposure, nBri = %d, aeStatus = %d, autoexpo = %d", b, ae.status, s.aeEnable);
    if (continuous) ThresholdTo(ae, s.aeThreshold, "%s: over exposure, threshold, old = %d, new = %d");
    // Already at the shortest time and smallest gain: a once run can get no darker and ends as
    // failed.
    if (once && st.h == st.f && st.g0 == st.gMin) {
      BCAM_LOG_DEBUG(kName, "once exit without stable, over exposure, nBri = %d, threshold = %d", b, ae.threshold);
      ae.status = 0;
      return kAeStepOnceFailed;
    }
    if (s.overExposure == 0 && (ae.status == 0 || (ae.status == 1 && ae.refs[0].brightness > kAeOverExposure))) {
      if (st.UsesTime()) st.time = st.f;
      if (st.UsesGain()) st.gain = st.gMin;
      Finish(st);
      return kAeStepTaken;
    }
  }
  if (stale) return kAeStepSkipped;

  if (flicker && st.UsesTime()) {
    const uint32_t q = st.Quantise(st.h);
    // A time off the flicker grid by more than the rounding slack of 9 is moved onto it first;
    // references taken at such a time would not be comparable.
    if ((q > st.h ? q - st.h : st.h - q) > 9) {
      s.expoTime = q;
      ae.status = 0;
      return kAeStepTaken;
    }
  }
  if (st.UsesTime() && (st.h < st.f || st.h > st.m)) {
    s.expoTime = std::clamp(st.h, st.f, st.m);
    ae.status = 0;
    return kAeStepTaken;
  }
  if (st.UsesGain() && (st.g0 < st.gMin || st.g0 > st.gMax)) {
    s.aGain = uint16_t(std::clamp(st.g0, st.gMin, std::max(st.gMin, st.gMax)));
    ae.status = 0;
    return kAeStepTaken;
  }

  const int32_t seen = std::max(b, 1);
  // The comparison is strict: with target 120 and threshold 5 a reading of 116 is stable and 115
  // is not.
  if (std::abs(st.Target() - seen) < ae.threshold) {
    ae.status = 0;
    if (once)
      BCAM_LOG_DEBUG(kName, "stable now, once finish, nBri = %d, threshold = %d", b, ae.threshold);
    else
      BCAM_LOG_DEBUG(kName, "stable now, nBri = %d, threshold = %d", b, ae.threshold);
    return kAeStepStable;
  }
  // Reached only outside the stable band. It brings back the normal threshold after AutoExposure
  // replaced it on convergence, so the two settings act as a hysteresis.
  if (continuous) ThresholdTo(ae, s.aeThreshold, "%s: threshold, old = %d, new = %d");

  if (once) {
    const bool bright = seen > st.Target();
    // Only limits the policy can move count: time alone, gain alone, or both together. At such a
    // limit a once run cannot get nearer to the target and ends as failed.
    const bool floorReached =
        st.policy == kGainOnly ? st.g0 <= st.gMin : st.h <= st.f && (st.policy == kTimeOnly || st.g0 <= st.gMin);
    const bool ceilingReached =
        st.policy == kGainOnly ? st.g0 >= st.gMax : st.h >= st.m && (st.policy == kTimeOnly || st.g0 >= st.gMax);
    if (bright && floorReached) {
      BCAM_LOG_DEBUG(kName, "once exit without stable, too bright, nBri = %d, threshold = %d", b, ae.threshold);
      ae.status = 0;
      return kAeStepOnceFailed;
    }
    if (!bright && ceilingReached) {
      BCAM_LOG_DEBUG(kName, "once exit without stable, too dark, nBri = %d, threshold = %d", b, ae.threshold);
      ae.status = 0;
      return kAeStepOnceFailed;
    }
  }

  if (!Decide(st)) return kAeStepTaken;

  // Compared before damping and quantisation, on what the state machine asked for; an unchanged
  // request would make a once run repeat itself without end.
  if (once && st.time == st.h && st.gain == st.g0) {
    BCAM_LOG_DEBUG(kName,
                   "once exit without stable, step is too big and result is the same as the last one, nBri = %d, "
                   "threshold = %d",
                   b, ae.threshold);
    ae.status = 0;
    return kAeStepOnceFailed;
  }
  if (b <= kAeOverExposure) {
    // Damping is in thousandths of the old value kept: at 250, a step from 10000 to 20000 ends at
    // 20000 x 0.75 + 10000 x 0.25 = 17500. An over-exposed frame is corrected undamped.
    const double dt = s.expoTimeDamp / 1000.0, dg = s.expoGainDamp / 1000.0;
    st.time = ToU32(st.time * (1.0 - dt) + st.h * dt);
    st.gain = ToU32(st.gain * (1.0 - dg) + st.g0 * dg);
  }
  Finish(st);
  return kAeStepTaken;
}

namespace {

bool RawFormat(uint8_t f) {
  // Relies on the numeric order of the format constants, so a constant inserted within these
  // ranges would count as raw.
  return f <= PIXELFORMAT_RAW16 || (f >= PIXELFORMAT_RAW12PACK && f <= PIXELFORMAT_RAW10PACK);
}
bool YuvFormat(uint8_t f) {
  return f == PIXELFORMAT_YUV411 || f == PIXELFORMAT_VUYY || f == PIXELFORMAT_YUV444 || f == PIXELFORMAT_UYVY;
}

// The three signed 64-bit channel sums a measuring device puts right behind
// the samples, inside the trailer it sends.
constexpr uint32_t kDeviceSumsBytes = 3 * sizeof(int64_t);

// Mean (or with 1..99 percent the peak mean) of the rectangle of a packed
// frame, from its samples.
template <class T>
int32_t MeasurePacked(Pipeline<T>& p, const T* frame, int32_t width, int32_t height, const PlRect& r, uint8_t percent) {
  const uint8_t format = p.pixelFormat;
  const uint8_t depth = format == PIXELFORMAT_RAW12PACK ? 12 : 10;
  const PlRect clipped{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
  // An empty rectangle is the figures' own "bad" case.
  if (clipped.left >= clipped.right || clipped.top >= clipped.bottom)
    return AvgIntensityUshort(width, height, r, depth, nullptr);
  // Only the clipped rectangle is unpacked, into a buffer reused from frame to frame. The figures
  // below therefore see a dense w x h image whose rectangle is the whole of it.
  ReadPackedRect(reinterpret_cast<const uint8_t*>(frame), format, width, height, clipped, p.ae.unpacked);
  const int32_t w = clipped.right - clipped.left, h = clipped.bottom - clipped.top;
  const PlRect all{0, 0, w, h};
  if (percent >= 1 && percent <= 99) {
    p.ae.histogram.resize(size_t{1} << depth);
    return PeakAverageIntensityUshort(percent, w, h, all, depth, p.ae.unpacked.data(), p.ae.histogram.data());
  }
  return AvgIntensityUshort(w, h, all, depth, p.ae.unpacked.data());
}

// The brightness of the frame's AE rectangle, or -1. `trailer` is the count
// of bytes the device sent behind the samples: the device's own channel sums
// are read only when they are among them, any other frame is measured from
// its pixels.
template <class T>
int32_t Measure(Pipeline<T>& p, const T* frame, const PlRect* region, const VaskcamFrameHeader* header,
                uint32_t trailer) {
  // The camera's own figure is held to 255. Without a header the result is -1, on which
  // AutoExposure takes no step.
  if (p.ae.deviceBrightness) return header != nullptr ? int32_t(std::min<uint32_t>(header->lum, 255)) : -1;
  PlRect whole;
  {
    std::lock_guard<std::mutex> lock(p.ae.lock);  // the application's setter writes it while frames run
    whole = p.aeRect;
  }
  PlRect r = whole;
  int32_t width = p.width, height = p.height;
  if (region != nullptr) {
    // The rectangle must lie wholly within the region, whose samples are what the frame holds. It
    // is then shifted to the region's origin: left 300 in a region starting at 200 becomes 100.
    if (r.left < region->left || r.top < region->top || r.right > region->right || r.bottom > region->bottom) {
      BCAM_LOG_DEBUG(kName, "bad roi, ae = [%d, %d, %d, %d], roi = [%d, %d, %d, %d]", r.left, r.top, r.right, r.bottom,
                     region->left, region->top, region->right, region->bottom);
      return -1;
    }
    r = PlRect{r.left - region->left, r.top - region->top, r.right - region->left, r.bottom - region->top};
    width = region->right - region->left;
    height = region->bottom - region->top;
  }
  const uint8_t format = p.pixelFormat;
  // Set by the layer on an application thread while frames run.
  const uint8_t percent = std::atomic_ref<uint8_t>(p.settings.aePercent).load(std::memory_order_relaxed);
  const bool peak = percent >= 1 && percent <= 99;
  // Packed samples are read as such; the 16-bit figures would read them as
  // pairs of bytes and past the packed frame's end.
  if (peak && PackedRawFormat(format)) return MeasurePacked(p, frame, width, height, r, percent);
  if (peak && RawFormat(format)) {
    p.ae.histogram.resize(sizeof(T) == 1 ? 256 : size_t{1} << std::clamp<uint8_t>(p.depth, 8, 16));
    if constexpr (sizeof(T) == 1)
      return PeakAverageIntensityByte(percent, width, height, r, frame,
                                      reinterpret_cast<int32_t*>(p.ae.histogram.data()));
    else
      return PeakAverageIntensityUshort(percent, width, height, r, p.depth, frame, p.ae.histogram.data());
  }
  const uint64_t flags = p.ModelFlags();
  if ((flags & (MODEL_FLAG_ISP | MODEL_FLAG_RAW12PACK | MODEL_FLAG_RAW10PACK)) && trailer >= kDeviceSumsBytes) {
    const ModelRow* row = p.model ? RowOf(p.model) : nullptr;
    // The model's table depth is preferred, then its maximum bit depth; the pipeline's depth
    // serves only when there is no model row.
    const uint8_t depth = row ? uint8_t(row->lut_depth != 0 ? row->lut_depth : row->max_bit_depth) : p.depth;
    return GetAverageIntensityIsp(width, height, r, depth, frame, format, sizeof(T) == 2);
  }
  if (PackedRawFormat(format)) return MeasurePacked(p, frame, width, height, r, 0);
  if (RawFormat(format)) {
    if constexpr (sizeof(T) == 1)
      return AvgIntensityByte(width, height, r, frame);
    else
      return AvgIntensityUshort(width, height, r, p.depth, frame);
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(frame);
  if (YuvFormat(format)) return AvgIntensityYuv(p.width, p.height, whole, bytes, p.lumaY164.data(), format);
  if (format == PIXELFORMAT_GMCY8 || format == PIXELFORMAT_GMCY12)
    return AvgIntensityGmcy(p.width, p.height, whole, bytes);
  return -1;
}

}  // namespace

template <class T>
int AutoExposure(Pipeline<T>& p, const T* frame, const PlRect* region, const VaskcamFrameHeader* header,
                 uint32_t trailer) {
  // Measured before the lock below is taken: Measure locks the same non-recursive mutex for the
  // rectangle and would otherwise deadlock.
  const int32_t brightness = Measure(p, frame, region, header, trailer);
  if (brightness < 0) return 0;
  AeEnvironment env;
  env.exposureLimit = p.expoMax;
  env.settleFrames = p.model ? RowOf(p.model)->ae_step : 0;
  env.round = p.callbacks.actualExposure;
  std::lock_guard<std::mutex> lock(p.ae.lock);
  // Read under the lock, so a switch-off during the measurement still prevents the step.
  if (p.settings.aeEnable == 0) return 0;
  const int result = AeControllerStep(p.settings, p.ae, env, brightness);
  const bool continuous = p.settings.aeEnable == 1;
  if (result == kAeStepStable && continuous) {
    // Once stable, the trigger value becomes the threshold, and the reading must leave that band
    // before the controller moves again. A skipped frame says nothing new and leaves the stable
    // mark alone.
    ThresholdTo(p.ae, p.settings.aeThldTrigger, "%s: conv, old = %d, new = %d");
    p.ae.stable = 1;
  } else if (result != kAeStepSkipped) {
    p.ae.stable = 0;
  }
  if (p.settings.aeEnable == 2 && (result == kAeStepStable || result == kAeStepOnceFailed)) {
    // A once run switches itself off whether it succeeded or not; the return value tells the two
    // apart, 13 for stable and 14 for failed.
    p.settings.aeEnable = 0;
    return result == kAeStepStable ? 13 : 14;
  }
  return continuous && result == kAeStepStable ? 13 : 0;
}

template <class T>
void InstallAutoExposure(Pipeline<T>& p) {
  // The stored function refers to the pipeline that owns it, so that object must stay at its
  // address while the controller is installed.
  p.aeController = [&p](const T* frame, const PlRect* region, const VaskcamFrameHeader* header, uint32_t trailer) {
    return AutoExposure(p, frame, region, header, trailer);
  };
}

template int AutoExposure<uint8_t>(Pipeline<uint8_t>&, const uint8_t*, const PlRect*, const VaskcamFrameHeader*,
                                   uint32_t);
template int AutoExposure<uint16_t>(Pipeline<uint16_t>&, const uint16_t*, const PlRect*, const VaskcamFrameHeader*,
                                    uint32_t);
template void InstallAutoExposure<uint8_t>(Pipeline<uint8_t>&);
template void InstallAutoExposure<uint16_t>(Pipeline<uint16_t>&);

}  // namespace bcam
