// Exposure, gain, auto-exposure and sequencer options of the option set.
#include <atomic>
#include <mutex>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera/options/branch.h"
#include "camera/options/restart.h"
#include "camera/stream/active_pipeline.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "foundation/config/option_ids.h"
#include "pipeline/core/pipeline_settings.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

// Serves the exposure, gain, auto-exposure, HDR, delay and sequencer options from a table of
// setters and getters. Setters check the model's capability or flag bits where the option depends
// on them, then hand the value to the layer or straight to the device. Many getters read the
// settings of the active pipeline and answer E_UNEXPECTED when there is none; others report a
// value kept on the layer or the device. Conversion gain and low noise are changed with the
// pipeline parked. The sequencer options share one index scheme, in which 0 is the ordinary
// exposure and higher indexes are entries of the layer's lists.
constexpr const char* kPutOption = "putOption";

bool Sequencer(const OptionCall& c) { return (c.Caps() & CAM_CAP_SEQUENCER) != 0; }
// The capability bit alone is not enough: the model must also carry the CGHDR flag or offer at
// least one of the pixel formats numbered 14 to 18. Offered is what counts, not the format in use,
// so the answer does not change when the format is switched.
bool HdrSupport(OptionCall& c) {
  if ((c.Caps() & CAM_CAP_HDR) == 0) return false;
  if (c.Flags() & MODEL_FLAG_CGHDR) return true;
  for (uint8_t f = 14; f <= 18; ++f)
    if (c.Layer().formatOffered[f]) return true;
  return false;
}

// A value of the active pipeline's settings (E_UNEXPECTED without one).
template <typename F>
HRESULT GiveSetting(OptionCall& c, int32_t* out, F field) {
  const PlSettings* s = c.Layer().ActiveSettings();
  // Without a pipeline there are no settings to read. The call then fails before the accessor runs
  // and leaves the output alone.
  if (s == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  return Give(out, field(*s));
}

// A ranged auto-exposure value through its layer setter.
template <typename Set>
HRESULT PutRanged(OptionCall& c, int32_t v, int32_t low, int32_t high, Set set) {
  // Both bounds are inclusive. The setters in the table narrow the value to 8 or 16 bits after
  // this test, which loses nothing because their upper bounds are 100 and 1000. A new row with a
  // narrowing cast needs a bound that fits its type.
  if (v < low || v > high) return c.OutOfRange(v, low, high);
  c.Acting(v);
  return set(c.Layer(), v);
}

HRESULT PutAePolicy(OptionCall& c, int32_t v) {
  // A camera without gain control has just one possible policy: asking for 0 is a no-op with
  // S_FALSE, anything else is invalid.
  if (!c.Layer().GainSupported()) return v == 0 ? BRISOMATCAM_S_FALSE : c.Invalid(v);
  if (v < 0 || v > 3) return c.Invalid(v);
  uint8_t now = 0;
  // The current policy counts only if it could be read. When the read fails, the value is sent on
  // to the layer instead of being taken as unchanged.
  if (c.Layer().GetAePolicy(&now) >= 0 && now == v) return c.SFalse(v);
  c.Acting(v);
  return c.Layer().SetAePolicy(uint8_t(v));
}

HRESULT PutOverPolicy(OptionCall& c, int32_t v) {
  // The unsigned cast covers both ends in one test: -1 becomes 4294967295 and is refused along
  // with 1001, while 0 and 1000 pass.
  if (uint32_t(v) > 1000) return c.Invalid(v);
  int32_t now = 0;
  if (c.Layer().GetOverPolicy(&now) >= 0 && now == v) return c.SFalse(v);
  c.Acting(v);
  return c.Layer().SetOverPolicy(uint32_t(v));
}

HRESULT PutAntiShutter(OptionCall& c, int32_t v) {
  if ((c.Caps() & CAM_CAP_ANTI_SHUTTER) == 0) return c.NotImpl();
  c.Acting(v);
  return c.Layer().SetAntiShutter(uint8_t(v));
}
HRESULT GetAntiShutter(OptionCall& c, int32_t* out) {
  if ((c.Caps() & CAM_CAP_ANTI_SHUTTER) == 0) return BRISOMATCAM_E_NOTIMPL;
  const PlSettings* s = c.Layer().ActiveSettings();
  // The live pipeline's value takes precedence; without a pipeline the value kept on the layer is
  // given, so this getter also works where GiveSetting would answer E_UNEXPECTED.
  return Give(out, s != nullptr ? s->antiShutter : c.Layer().antiShutterValue);
}

HRESULT PutCG(OptionCall& c, int32_t v) {
  if ((c.Flags() & MODEL_FLAG_CG) == 0) return c.NotImpl();
  // Value 2 exists only on models with the CGHDR or GHOPTO flag. Other models with the CG flag
  // accept 0 and 1 and refuse 2.
  const int32_t high = (c.Flags() & (MODEL_FLAG_CGHDR | MODEL_FLAG_GHOPTO)) ? 2 : 1;
  if (v < 0 || v > high) return c.Invalid(v);
  if (c.Layer().GetCG() == v) return c.SFalse(v);
  c.Acting(v);
  HRESULT hr = BRISOMATCAM_S_OK;
  // The pipeline is parked so that the gain mode does not change under a frame being processed.
  // The setter's result leaves the lambda through hr, which is why hr is declared outside and
  // captured by reference.
  WithPipelineParked(c.cam, [&] { hr = c.Layer().PL_SetCG(uint8_t(v)); });
  return hr;
}

HRESULT PutLowNoise(OptionCall& c, int32_t v) {
  if ((c.Flags() & MODEL_FLAG_LOW_NOISE) == 0) return c.NotImpl();
  if (c.Layer().GetLowNoise() == v) return c.SFalse(v);
  c.Acting(v);
  HRESULT hr = BRISOMATCAM_S_OK;
  // Runs parked in the same way as the conversion gain, with the result again carried out through
  // hr. Any nonzero request reaches the layer as 1.
  WithPipelineParked(c.cam, [&] { hr = c.Layer().PL_SetLowNoise(v != 0 ? 1 : 0, 1); });
  return hr;
}

HRESULT PutHighFullwell(OptionCall& c, int32_t v) {
  if ((c.Flags() & MODEL_FLAG_HIGH_FULLWELL) == 0) {
    BCAM_LOG_DEBUG(kPutOption, "high fullwel, notimpl");
    return BRISOMATCAM_E_NOTIMPL;
  }
  // The request is folded to 0 or 1 before the comparison, so 5 on a camera that already has the
  // mode on gives S_FALSE.
  if (c.Layer().highFullwell == (v != 0 ? 1 : 0)) return c.SFalse(v);
  c.Acting(v);
  return c.Layer().SetHighFullwell(v != 0 ? 1 : 0);
}

HRESULT PutLowPower(OptionCall& c, int32_t v) {
  if ((c.Caps() & CAM_CAP_LOW_POWER) == 0) return c.NotImpl();
  // Compared after folding to 0 or 1, as for high fullwell, but support is decided by a capability
  // bit and not by a model flag.
  if (c.Layer().lowPower == (v != 0 ? 1 : 0)) return c.SFalse(v);
  c.Acting(v);
  return c.Layer().SetLowPower(v != 0 ? 1 : 0);
}

HRESULT PutLowPowerExpoTime(OptionCall& c, int32_t v) {
  // Support comes from the model row: a zero low_power_time means that the model has no such
  // setting. The new time is only stored on the layer here, with nothing sent to the device.
  if (c.Row().low_power_time == 0) return c.NotImpl();
  if (c.Layer().lowPowerExpoTime == uint32_t(v)) return c.SFalse(v);
  c.Acting(v);
  c.Layer().lowPowerExpoTime = uint32_t(v);
  return BRISOMATCAM_S_OK;
}

// One body serves the four delay options. The caller passes the device method that sends the value
// and the device field that remembers it, and the two must belong to the same delay, since the
// getters read the field and not the hardware.
HRESULT PutDelay(OptionCall& c, int32_t v, HRESULT (Cam::*send)(uint32_t), uint32_t Cam::*kept) {
  if ((c.Caps() & CAM_CAP_DELAYS) == 0) return c.NotImpl();
  c.Acting(v);
  const HRESULT hr = (c.Device().*send)(uint32_t(v));
  // The value is remembered only after a successful send, so after a failure the getter still
  // reports the last delay the device accepted.
  if (hr >= 0) c.Device().*kept = uint32_t(v);
  return hr;
}

HRESULT PutSequencerOnOff(OptionCall& c, int32_t v) {
  if (!Sequencer(c)) return c.NotImpl();
  c.Acting(v);
  return c.Device().bSetSequencerMode(v != 0 ? 1 : 0);
}
HRESULT GetSequencerOnOff(OptionCall& c, int32_t* out) {
  if (!Sequencer(c)) return BRISOMATCAM_E_NOTIMPL;
  const HRESULT hr = GiveRead<uint8_t>(out, [&](uint8_t* on) { return c.Device().bGetSequencerMode(on); });
  // The device's answer is folded to 0 or 1, and only after a successful read, since a failed one
  // may have left nothing to fold.
  if (hr >= 0) *out = *out != 0 ? 1 : 0;
  return hr;
}

HRESULT PutSequencerNumber(OptionCall& c, int32_t v) {
  // The range is tested before the support, so 0 or 256 is reported as out of range even on a
  // camera without a sequencer.
  if (v < 1 || v > 255) return c.OutOfRange(v, 1, 255);
  if (!Sequencer(c)) return c.NotImpl();
  c.Acting(v);
  return c.Layer().SetSequencerNumber(uint32_t(v));
}

HRESULT PutSequencerExpoTime(OptionCall& c, int32_t v) {
  PlBase& l = c.Layer();
  // The time is compared as unsigned against the layer's limits, so a negative argument is seen as
  // a very large time. Index 255 is the last one allowed.
  if (c.index > 255 || uint32_t(v) < l.expoMin || uint32_t(v) > l.expoMax) return BRISOMATCAM_E_INVALIDARG;
  if (!Sequencer(c)) return c.NotImpl();
  BCAM_LOG_DEBUG(kPutOption, "sequencer expotime = %u, %u", c.index, unsigned(v));
  // Index 0 takes the normal exposure path, so it changes the ordinary exposure time and not a
  // list entry.
  if (c.index == 0) return l.SetExpoTime(uint32_t(v));
  return l.SetSequencerExpotime(c.index, uint32_t(v));
}
HRESULT GetSequencerExpoTime(OptionCall& c, int32_t* out) {
  if (!Sequencer(c)) return BRISOMATCAM_E_NOTIMPL;
  if (c.index > 255) return BRISOMATCAM_E_INVALIDARG;
  PlBase& l = c.Layer();
  if (c.index == 0) {
    uint32_t t = 0;
    // For index 0 the value comes from the running pipeline, with null passed for the gain that is
    // not wanted. Without a pipeline there is nothing to report, so the call fails.
    if (!l.PipelineExpo(&t, nullptr)) return BRISOMATCAM_E_UNEXPECTED;
    return Give(out, t);
  }
  // Entries count from 1 while the list counts from 0: with two stored times, index 1 reads
  // element 0, index 2 reads element 1 and index 3 is refused. The test also covers an empty list,
  // where every index from 1 up fails.
  if (c.index > l.sequencerLists[0].size()) return BRISOMATCAM_E_INVALIDARG;
  return Give(out, l.sequencerLists[0][c.index - 1]);
}

HRESULT PutSequencerExpoGain(OptionCall& c, int32_t v) {
  PlBase& l = c.Layer();
  // Gain entries need gain control as well as the sequencer. Support is tested first here, unlike
  // in the exposure time setter, where a bad index or time is reported first.
  if (!l.GainSupported() || !Sequencer(c)) {
    BCAM_LOG_DEBUG(kPutOption, "sequencer expogain, notimpl");
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (c.index > 255) {
    BCAM_LOG_DEBUG(kPutOption, "sequencer expogain, index out of range, %u", c.index);
    return BRISOMATCAM_E_INVALIDARG;
  }
  // The limits come from the model row and are compared before the value is narrowed to 16 bits.
  // Tested after the cast, 65636 would look like 100.
  if (v < c.Row().gain_min || v > c.Row().gain_max) {
    BCAM_LOG_DEBUG(kPutOption, "sequencer expogain, out of range, %u, [%hu, %hu]", unsigned(v), c.Row().gain_min,
                   c.Row().gain_max);
    return BRISOMATCAM_E_INVALIDARG;
  }
  BCAM_LOG_DEBUG(kPutOption, "sequencer expogain = %u, %u", c.index, unsigned(v));
  // Index 0 goes through the camera's own gain setter, so it acts as an ordinary gain change;
  // higher indexes go to the layer's sequencer list.
  if (c.index == 0) return c.cam.put_ExpoAGain(uint16_t(v));
  return l.SetSequencerExpogain(c.index, uint16_t(v));
}
HRESULT GetSequencerExpoGain(OptionCall& c, int32_t* out) {
  PlBase& l = c.Layer();
  if (!l.GainSupported() || !Sequencer(c)) return BRISOMATCAM_E_NOTIMPL;
  if (c.index > 255) return BRISOMATCAM_E_INVALIDARG;
  if (c.index == 0) {
    uint16_t g = 0;
    if (!l.PipelineExpo(nullptr, &g)) return BRISOMATCAM_E_UNEXPECTED;
    return Give(out, g);
  }
  // Works like the exposure time getter but on the second list, with the same shift by one between
  // the option index and the list element.
  if (c.index > l.sequencerLists[1].size()) return BRISOMATCAM_E_INVALIDARG;
  return Give(out, l.sequencerLists[1][c.index - 1]);
}

// Two 16-bit values travel in one argument, K in the high half and B in the low half: 0x00030010
// means K = 3 and B = 16. The layer gets the packed value whole; the split here is only for the
// log.
HRESULT PutHdrKb(OptionCall& c, int32_t v) {
  if (!HdrSupport(c)) return c.NotImpl();
  BCAM_LOG_DEBUG(kPutOption, "hdr kb = %hu, %hu", uint16_t(uint32_t(v) >> 16), uint16_t(v & 0xFFFF));
  return c.Layer().SetHdrKb(v);
}
HRESULT PutHdrThreshold(OptionCall& c, int32_t v) {
  if (!HdrSupport(c)) return c.NotImpl();
  c.Acting(v);
  return c.Layer().SetHdrThreshold(v);
}

// Rows have the same shape as in the delivery table: a null setter marks a read-only option, a
// null getter a write-only one. Limits that PutRanged checks stand in the rows themselves, so that
// is where to change them.
constexpr OptionBranch kExposure[] = {
    {OPTION_AUTOEXP_POLICY, "autoexp policy", 'd', PutAePolicy,
     [](OptionCall& c, int32_t* o) { return GiveSetting(c, o, [](const PlSettings& s) { return s.aePolicy; }); }},
    {OPTION_AUTOEXP_THRESHOLD, "autoexp threshold", 'd',
     [](OptionCall& c, int32_t v) {
       return PutRanged(c, v, 2, 15, [](PlBase& l, int32_t x) { return l.SetAeThreshold(x); });
     },
     [](OptionCall& c, int32_t* o) { return GiveSetting(c, o, [](const PlSettings& s) { return s.aeThreshold; }); }},
    {OPTION_AUTOEXPOSURE_PERCENT, "autoexposure percent", 'u',
     [](OptionCall& c, int32_t v) {
       return PutRanged(c, v, 0, 100, [](PlBase& l, int32_t x) { return l.SetAePercent(uint8_t(x)); });
     },
     [](OptionCall& c, int32_t* o) {
       return GiveSetting(c, o, [](const PlSettings& s) {
         // The percentage can change while it is read, so it is loaded atomically. The const_cast
         // is there because atomic_ref is formed on the non-const type; the code only loads and
         // never writes through it.
         return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(s.aePercent)).load(std::memory_order_relaxed);
       });
     }},
    {OPTION_ANTI_SHUTTER, "anti shutter", 'd', PutAntiShutter, GetAntiShutter},
    // 1 after the controller converged, 0 after any other step that used a frame.
    {OPTION_AUTOEXP_STABLE, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) {
       int32_t stable = 0;
       // The lambda takes the pipeline as auto because its concrete type depends on which one is
       // active. The flag is copied out under the controller's lock, and a false result means
       // there was no pipeline to ask.
       const bool has = OnActivePipeline(c.Layer(), [&](auto& p) {
         std::lock_guard<std::mutex> hold(p.ae.lock);
         stable = p.ae.stable;
       });
       return has ? Give(o, stable) : BRISOMATCAM_E_UNEXPECTED;
     }},
    {OPTION_AUTOEXPO_TRIGGER, "autoexpo trigger", 'd',
     [](OptionCall& c, int32_t v) { return PutSharedSwitch(c, c.Layer().aeInTrigger, v); },
     [](OptionCall& c, int32_t* o) { return GiveShared(o, c.Layer().aeInTrigger); }},
    {OPTION_AUTOEXP_EXPOTIME_DAMP, "autoexp expotime damp", 'd',
     [](OptionCall& c, int32_t v) {
       return PutRanged(c, v, 0, 1000, [](PlBase& l, int32_t x) { return l.SetExpoTimeDamp(uint16_t(x)); });
     },
     [](OptionCall& c, int32_t* o) { return GiveSetting(c, o, [](const PlSettings& s) { return s.expoTimeDamp; }); }},
    {OPTION_AUTOEXP_GAIN_DAMP, "autoexp gain damp", 'd',
     [](OptionCall& c, int32_t v) {
       return PutRanged(c, v, 0, 1000, [](PlBase& l, int32_t x) { return l.SetExpoGainDamp(uint16_t(x)); });
     },
     [](OptionCall& c, int32_t* o) { return GiveSetting(c, o, [](const PlSettings& s) { return s.expoGainDamp; }); }},
    {OPTION_OVEREXP_POLICY, "overexp policy", 'd', PutOverPolicy,
     [](OptionCall& c, int32_t* o) { return GiveSetting(c, o, [](const PlSettings& s) { return s.overExposure; }); }},
    {OPTION_AUTOEXP_THLD_TRIGGER, "autoexp thld trigger", 'd',
     [](OptionCall& c, int32_t v) {
       return PutRanged(c, v, 2, 64, [](PlBase& l, int32_t x) { return l.SetAeThldTrigger(x); });
     },
     [](OptionCall& c, int32_t* o) { return GiveSetting(c, o, [](const PlSettings& s) { return s.aeThldTrigger; }); }},
    {OPTION_CG, "cg", 'd', PutCG,
     [](OptionCall& c, int32_t* o) { return GiveIf((c.Flags() & MODEL_FLAG_CG) != 0, o, c.Layer().GetCG()); }},
    {OPTION_LOW_NOISE, "low noise", 'd', PutLowNoise,
     [](OptionCall& c, int32_t* o) {
       return GiveIf((c.Flags() & MODEL_FLAG_LOW_NOISE) != 0, o, c.Layer().GetLowNoise());
     }},
    {OPTION_HIGH_FULLWELL, "high fullwell", 'd', PutHighFullwell,
     [](OptionCall& c, int32_t* o) {
       return GiveIf((c.Flags() & MODEL_FLAG_HIGH_FULLWELL) != 0, o, c.Layer().highFullwell != 0 ? 1 : 0);
     }},
    {OPTION_HDR_KB, "hdr kb", 'd', PutHdrKb,
     [](OptionCall& c, int32_t* o) {
       // Packs the two halves in the layout the setter takes. The shift is done unsigned and then
       // widened to 64 bits, so a K of 0x8000 gives 2147483648 and not a negative number.
       return GiveIf(HdrSupport(c), o, int64_t(uint32_t(c.Layer().hdrK) << 16 | c.Layer().hdrB));
     }},
    {OPTION_HDR_THRESHOLD, "hdr threshold", 'u', PutHdrThreshold,
     [](OptionCall& c, int32_t* o) { return GiveIf(HdrSupport(c), o, c.Layer().hdrThreshold); }},
    {OPTION_LOW_POWERCONSUMPTION, "low powerconsumption", 'd', PutLowPower,
     [](OptionCall& c, int32_t* o) {
       return GiveIf((c.Caps() & CAM_CAP_LOW_POWER) != 0, o, c.Layer().lowPower != 0 ? 1 : 0);
     }},
    {OPTION_LOW_POWER_EXPOTIME, "low power expotime", 'd', PutLowPowerExpoTime,
     [](OptionCall& c, int32_t* o) { return Give(o, c.Layer().lowPowerExpoTime); }},
    {OPTION_DIGITAL_GAIN, "digital gain", 'd',
     [](OptionCall& c, int32_t v) {
       c.Acting(v);
       // No capability bit is tested for this option; the result of the device call decides
       // whether the setting took effect.
       return c.Device().bSetDigitalGain(uint16_t(v));
     },
     [](OptionCall& c, int32_t* o) {
       return GiveAsked<uint16_t>(o, [&](uint16_t* g) { return c.Device().bGetDigitalGain(g); });
     }},
    {OPTION_HDR_GAIN, "hdr gain", 'd',
     [](OptionCall& c, int32_t v) {
       BCAM_LOG_DEBUG(kPutOption, "hdr gain = %hu, %hu", uint16_t(uint32_t(v) >> 16), uint16_t(v & 0xFFFF));
       // The argument is split into high and low halves before sending: 0x00020005 goes out as 2
       // and 5. No copy is kept, and the row has no getter.
       return c.Device().bSetHdrGain(uint16_t(uint32_t(v) >> 16), uint16_t(v & 0xFFFF));
     },
     nullptr},
    {OPTION_SEQUENCER_ONOFF, "sequencer onoff", 'd', PutSequencerOnOff, GetSequencerOnOff},
    {OPTION_SEQUENCER_NUMBER, "sequencer number", 'd', PutSequencerNumber,
     [](OptionCall& c, int32_t* o) {
       // The list holds only the entries from index 1 up, so 1 is added for the ordinary exposure
       // at index 0. An empty list reads as 1, the smallest number the setter accepts.
       return GiveIf(Sequencer(c), o, int64_t(c.Layer().sequencerLists[0].size()) + 1);
     }},
    {OPTION_EXPOSURE_PRE_DELAY, "exposure pre delay", 'u',
     [](OptionCall& c, int32_t v) { return PutDelay(c, v, &Cam::bSetExposurePreDelay, &Cam::exposurePreDelay); },
     [](OptionCall& c, int32_t* o) {
       return GiveIf((c.Caps() & CAM_CAP_DELAYS) != 0, o, c.Device().exposurePreDelay);
     }},
    {OPTION_EXPOSURE_POST_DELAY, "exposure post delay", 'u',
     [](OptionCall& c, int32_t v) { return PutDelay(c, v, &Cam::bSetExposurePostDelay, &Cam::exposurePostDelay); },
     [](OptionCall& c, int32_t* o) {
       return GiveIf((c.Caps() & CAM_CAP_DELAYS) != 0, o, c.Device().exposurePostDelay);
     }},
    {OPTION_LINE_PRE_DELAY, "line pre delay", 'u',
     [](OptionCall& c, int32_t v) { return PutDelay(c, v, &Cam::bSetLinePreDelay, &Cam::linePreDelay); },
     [](OptionCall& c, int32_t* o) { return GiveIf((c.Caps() & CAM_CAP_DELAYS) != 0, o, c.Device().linePreDelay); }},
    {OPTION_LINE_POST_DELAY, "line post delay", 'u',
     [](OptionCall& c, int32_t v) { return PutDelay(c, v, &Cam::bSetLinePostDelay, &Cam::linePostDelay); },
     [](OptionCall& c, int32_t* o) { return GiveIf((c.Caps() & CAM_CAP_DELAYS) != 0, o, c.Device().linePostDelay); }},
    {OPTION_SEQUENCER_EXPOTIME, "sequencer expotime", 'u', PutSequencerExpoTime, GetSequencerExpoTime},
    {OPTION_SEQUENCER_EXPOGAIN, "sequencer expogain", 'u', PutSequencerExpoGain, GetSequencerExpoGain},
};

}  // namespace

// The span refers to a table with static storage, so callers may keep it without copying the rows.
std::span<const OptionBranch> ExposureOptions() { return kExposure; }

}  // namespace bcam
