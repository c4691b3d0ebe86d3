// Image-processing options of the option set: demosaic methods, black level,
// denoise, defect correction, zero offset, bit range and the automatic black
// level; the tone, colour, correction, sharpening and pseudo-colour options
// test their model rules here and reach their own subsystems' entry points.
#include <atomic>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera/options/branch.h"
#include "camera/options/restart.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "foundation/config/option_ids.h"
#include "pipeline/core/pipeline_settings.h"
#include "pipeline/corrections/corrections.h"
#include "pipeline/colour/tone.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

// Turns option ids into reads and changes of the camera's image processing. The table kImage ties
// each id to its setter and getter, and ImageOptions, the one function visible outside, hands that
// table out. A typical setter tests model support and range, answers early when the value is
// already in force, calls c.Acting and then changes the layer, the pipeline settings or the
// device. The settings come from ActiveSettings(), which may be null, so its users here test for
// that. Two of the defect switches go through WithPipelineParked, so that no frame is processed
// during the change.
constexpr const char* kPutOption = "putOption";

// Monochrome is a property of the model, so this answer decides support. The callers treat it
// differently: the demosaic and colour-switch setters give S_FALSE, while the continuous
// white-balance setter and the colour getters report not implemented.
bool Mono(const OptionCall& c) { return (c.Flags() & MODEL_FLAG_MONO) != 0; }

// The demosaic methods live in the pipeline's settings, which the pipeline
// thread reads at every frame: read and written atomically.
uint8_t LoadMethod(uint8_t& m) { return std::atomic_ref<uint8_t>(m).load(std::memory_order_relaxed); }
// Relaxed order is enough because a method is a lone byte: a reader gets the old or the new value,
// with no promise about its order against other settings.
void StoreMethod(uint8_t& m, uint8_t v) { std::atomic_ref<uint8_t>(m).store(v, std::memory_order_relaxed); }

// The values are bits: kBoth is kVideo | kStill (1 | 2 = 3), so PutDemosaic can test each half
// with &.
enum Methods { kVideo = 1, kStill = 2, kBoth = 3 };

// Serves three options through `which`. On a monochrome model the request is a harmless no-op,
// answered before the value is even range-checked.
HRESULT PutDemosaic(OptionCall& c, int32_t v, int which) {
  if (Mono(c)) {
    BCAM_LOG_DEBUG(kPutOption, "%s, sfalse, mono", c.word);
    return BRISOMATCAM_S_FALSE;
  }
  // The range first: a method is a whole number, not its low byte.
  if (v < 0 || v > 4) return c.Invalid(v);
  PlSettings* s = c.Layer().ActiveSettings();
  // With null settings both flags are false. As `which` has at least one bit set, the "unchanged"
  // return below is then not taken and the null test after it is reached.
  const bool videoSame = s != nullptr && LoadMethod(s->videoDemosaic) == v;
  const bool stillSame = s != nullptr && LoadMethod(s->stillDemosaic) == v;
  // A half that was not asked for counts as unchanged. With video at 1 and still at 2, writing 1
  // through kVideo changes nothing, but writing 1 through kBoth goes on, because still differs,
  // and stores both.
  if (((which & kVideo) == 0 || videoSame) && ((which & kStill) == 0 || stillSame)) return c.SFalse(v);
  if (s == nullptr) return c.Unexpected();
  c.Acting(v);
  // The narrowing cast is lossless because the range test let only 0 to 4 through.
  if (which & kVideo) StoreMethod(s->videoDemosaic, uint8_t(v));
  if (which & kStill) StoreMethod(s->stillDemosaic, uint8_t(v));
  return BRISOMATCAM_S_OK;
}

HRESULT GetDemosaic(OptionCall& c, int32_t* out, int which) {
  if (Mono(c)) return BRISOMATCAM_E_NOTIMPL;
  PlSettings* s = c.Layer().ActiveSettings();
  if (s == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  // Each byte is loaded once, so the comparison and the answer below use the same values even if a
  // setter runs in between.
  const uint8_t video = LoadMethod(s->videoDemosaic), still = LoadMethod(s->stillDemosaic);
  // One number cannot describe two different methods, so the combined option fails when video and
  // still disagree. A model without still capture skips this test and answers with the video
  // method.
  if (which == kBoth && c.cam.Model()->still != 0 && video != still) return BRISOMATCAM_E_INVALIDARG;
  return Give(out, which == kStill ? still : video);
}

HRESULT PutBlackLevel(OptionCall& c, int32_t v) {
  if ((c.Flags() & MODEL_FLAG_BLACKLEVEL) == 0) return c.NotImpl();
  uint32_t now = 0;
  // The comparison is made in 64 bits so that -1 does not match an unsigned level of 4294967295. A
  // failed read is not an error here: the code simply goes on to the write.
  if (c.Layer().GetBlackLevel(&now) >= 0 && int64_t(now) == v) return c.SFalse(v);
  c.Acting(v);
  const HRESULT hr = c.Layer().SetBlackLevel(v);
  // The layer judges the range; only its E_INVALIDARG is passed through c.Invalid, and other
  // results reach the caller unchanged.
  return hr == BRISOMATCAM_E_INVALIDARG ? c.Invalid(v) : hr;
}
HRESULT GetBlackLevel(OptionCall& c, int32_t* out) {
  if ((c.Flags() & MODEL_FLAG_BLACKLEVEL) == 0) return BRISOMATCAM_E_NOTIMPL;
  uint32_t v = 0;
  const HRESULT hr = c.Layer().GetBlackLevel(out != nullptr ? &v : nullptr);
  if (hr < 0) return hr;
  *out = int32_t(v);
  return BRISOMATCAM_S_OK;
}

// Unlike PutBlackLevel, this compares with the layer's stored blackLevel and calls
// SetBlackLevelNative. A model without the flag skips the comparison, so a non-negative value
// reaches the layer, which gives the answer.
HRESULT PutNativeBlackLevel(OptionCall& c, int32_t v) {
  PlBase& l = c.Layer();
  if ((c.Flags() & MODEL_FLAG_BLACKLEVEL) && l.blackLevel == v) {
    BCAM_LOG_DEBUG(kPutOption, "blacklevel, sfalse, %d", v);
    return BRISOMATCAM_S_FALSE;
  }
  BCAM_LOG_DEBUG(kPutOption, "blacklevel = %d", v);
  // Negative values must stop here, before the cast to uint32_t would turn them into huge levels.
  // The error still tells a bad value on a supporting model from a model without the feature.
  if (v < 0) return (c.Flags() & MODEL_FLAG_BLACKLEVEL) ? BRISOMATCAM_E_INVALIDARG : BRISOMATCAM_E_NOTIMPL;
  return l.SetBlackLevelNative(uint32_t(v));
}
HRESULT GetNativeBlackLevel(OptionCall& c, int32_t* out) {
  if ((c.Flags() & MODEL_FLAG_BLACKLEVEL) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  if ((c.Layer().model->flag & MODEL_FLAG_BLACKLEVEL) == 0) return BRISOMATCAM_E_NOTIMPL;
  *out = c.Layer().blackLevel;
  return BRISOMATCAM_S_OK;
}

HRESULT PutDenoise(OptionCall& c, int32_t v) {
  // Range comes before capability, so 101 gets the range answer even on a camera without denoise.
  // PutBitRange tests in the opposite order.
  if (v < 0 || v > 100) return c.OutOfRange(v, 0, 100);
  if ((c.Caps() & CAM_CAP_DENOISE) == 0) return c.NotImpl();
  if (c.Layer().denoise == v) return c.SFalse(v);
  c.Acting(v);
  return c.Layer().SetDenoise(uint8_t(v));
}

HRESULT PutDefectPixel(OptionCall& c, int32_t v) {
  c.Acting(v);
  HRESULT hr = BRISOMATCAM_S_OK;
  // WithPipelineParked takes a function that returns nothing, so the result comes back through the
  // captured hr. The change has run by the time the call returns, on every path. Off the camera's
  // own threads it locks restartLock, a non-recursive mutex, so the caller must not already hold
  // it.
  WithPipelineParked(c.cam, [&] { hr = c.Layer().SetDefectEanble(v != 0 ? 1 : 0); });
  return hr;
}
HRESULT GetDefectPixel(OptionCall& c, int32_t* out) {
  const PlSettings* s = c.Layer().ActiveSettings();
  // The conditional covers the whole || expression: without active settings the correction reads
  // as 1, otherwise the flag bit decides.
  return Give(out, s == nullptr || (s->flags & kPlFlagDefect) ? 1 : 0);
}

HRESULT PutDynamicDefect(OptionCall& c, int32_t v) {
  // The value packs two thresholds of 0 to 100, the first in the high half. 0x00140032 gives t1 =
  // 20 and t2 = 50; -1 gives 65535 twice and is refused below.
  const uint32_t t1 = uint32_t(v) >> 16, t2 = uint32_t(v) & 0xFFFF;
  if (t1 > 100 || t2 > 100) return c.Invalid(v);
  PlSettings* s = c.Layer().ActiveSettings();
  if (s != nullptr && s->defectT1 == t1 && s->defectT2 == t2) return c.SFalse(v);
  BCAM_LOG_DEBUG(kPutOption, "dynamic defect = %hu, %hu", uint16_t(t1), uint16_t(t2));
  if (s == nullptr) return c.Unexpected();
  s->defectT1 = uint8_t(t1);
  s->defectT2 = uint8_t(t2);
  // The settings are updated before the device is told, and they keep the new pair even if the
  // device call fails. The same pair sent again then counts as unchanged.
  return c.Device().bSetDynamicDefect(uint16_t(t1), uint16_t(t2));
}

HRESULT PutZeroOffset(OptionCall& c, int32_t v) {
  // Either the model row or the capability bit is enough. There is no comparison with the present
  // state, so a repeated value goes to the layer again.
  if (c.Row().zero_offset == 0 && (c.Caps() & CAM_CAP_ZERO_OFFSET) == 0) return c.NotImpl();
  c.Acting(v);
  return c.Layer().SetZeroOffset(v != 0 ? 1 : 0);
}

HRESULT PutBitRange(OptionCall& c, int32_t v) {
  if ((c.Caps() & CAM_CAP_BIT_RANGE) == 0) return c.NotImpl();
  if (v < 0 || v > 8) return c.Invalid(v);
  if (c.Layer().bitRange == v) return c.SFalse(v);
  c.Acting(v);
  return c.Layer().SetBitRange(uint8_t(v));
}

HRESULT PutBlackLevelAuto(OptionCall& c, int32_t v) {
  if ((c.Caps() & CAM_CAP_BLACKLEVEL_AUTO) == 0) return c.NotImpl();
  // Both sides are reduced to on or off first, so writing 5 while the adjustment is already on
  // counts as unchanged.
  if ((c.Layer().blackLevelAuto != 0) == (v != 0)) return c.SFalse(v);
  c.Acting(v);
  return c.Layer().SetBlacklevelAuto(v != 0 ? 1 : 0);
}

HRESULT PutAwbContinuous(OptionCall& c, int32_t v) {
  if (Mono(c)) return c.NotImpl();
  PlSettings* s = c.Layer().ActiveSettings();
  if (s == nullptr) return c.Unexpected();
  // The value is kept as given rather than reduced to 0 or 1, so going from 1 to 2 is a change and
  // the getter returns 2.
  if (s->awbContinuous == v) return BRISOMATCAM_S_FALSE;
  c.Acting(v);
  std::atomic_ref<int32_t>(s->awbContinuous).store(v, std::memory_order_relaxed);
  return BRISOMATCAM_S_OK;
}
HRESULT GetAwbContinuous(OptionCall& c, int32_t* out) {
  if (Mono(c)) return BRISOMATCAM_E_NOTIMPL;
  PlSettings* s = c.Layer().ActiveSettings();
  if (s == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  return Give(out, std::atomic_ref<int32_t>(s->awbContinuous).load(std::memory_order_relaxed));
}

// A colour switch of the model (colour matrix, the model's own white-balance
// gains): monochrome models keep it off; a change goes to the layer's setter.
HRESULT PutModelSwitch(OptionCall& c, int32_t v, uint8_t current, void (PlBase::*set)(uint8_t)) {
  if (Mono(c)) {
    BCAM_LOG_DEBUG(kPutOption, "%s, sfalse, mono", c.word);
    return BRISOMATCAM_S_FALSE;
  }
  // The value is reduced to 0 or 1 before the comparison; otherwise 2 would look different from a
  // switch that is already on.
  const uint8_t on = v != 0 ? 1 : 0;
  if (current == on) return c.SFalse(v);
  c.Acting(v);
  (c.Layer().*set)(on);
  return BRISOMATCAM_S_OK;
}

HRESULT PutMatrixSwitch(OptionCall& c, int32_t v) {
  // The present state is read here and passed by value, so the shared code needs to know only the
  // setter, not which field belongs to it.
  return PutModelSwitch(c, v, c.Layer().colorMatrixOn, &PlBase::SetMatrixSwitch);
}

HRESULT PutWbGainSwitch(OptionCall& c, int32_t v) {
  return PutModelSwitch(c, v, c.Layer().modelGainsOn, &PlBase::SetModelGains);
}

HRESULT PutCurve(OptionCall& c, int32_t v) {
  if (c.Row().curve == 0) return c.NotImpl();
  if (v < 0 || v > 2) return c.OutOfRange(v, 0, 2);
  // This comes before the pipeline test, so repeating the present curve is answered as unchanged
  // even when no pipeline is active.
  if (c.Layer().GetCurve() == v) return c.SFalse(v);
  PlBase& l = c.Layer();
  if (!l.HasActivePipeline()) return c.Unexpected();
  c.Acting(v);
  // The 8-bit and 16-bit pipelines are separate objects and either may be absent. Both get the
  // curve, so they stay in step.
  if (l.pipeline8 != nullptr) PL_SetCurve(l.pipeline8, v);
  if (l.pipeline16 != nullptr) PL_SetCurve(l.pipeline16, v);
  return BRISOMATCAM_S_OK;
}

// The linear table's bit of the step-enable byte, set for a non-zero value.
HRESULT PutLinear(OptionCall& c, int32_t v) {
  PlBase& l = c.Layer();
  if (!l.HasActivePipeline()) return c.Unexpected();
  // The byte also holds other steps' bits. It is read first so that only kPlModeLinear changes and
  // the rest are written back as they were.
  const uint8_t mode = l.GetLutSwitch();
  c.Acting(v);
  return l.SetLutSwitch(uint8_t(v != 0 ? (mode | kPlModeLinear) : (mode & ~kPlModeLinear)));
}

HRESULT PutSharpening(OptionCall& c, int32_t v) {
  // Strength sits in bits 0 to 15, radius in 16 to 23 and threshold in 24 to 31. 0x050200C8 means
  // threshold 5, radius 2, strength 200.
  const uint32_t strength = uint32_t(v) & 0xFFFF, radius = (uint32_t(v) >> 16) & 0xFF;
  if (strength > 500 || radius > 10) return c.Invalid(v);
  const PlBase& l = c.Layer();
  // A radius of 0 stands for 2. Writing 200 alone is therefore unchanged when the layer holds
  // strength 200, radius 2 and threshold 0, and the getter then returns 0x000200C8 rather than
  // 200.
  if (strength == l.sharpenStrength && (radius == 0 ? 2u : radius) == l.sharpenRadius &&
      uint32_t(v) >> 24 == l.sharpenThreshold)
    return c.SFalse(v);
  c.Acting(v);
  return c.Layer().SetUsmValue(uint32_t(v), false);
}

// Pseudo colour: 0 start, 1 end colour, 2 the map selector.
HRESULT PutPseudo(OptionCall& c, int which, int32_t v) {
  // Colours must fit in 24 bits; the unsigned cast makes a negative value huge, so one comparison
  // refuses both ends. The selector is signed because -1 is allowed.
  if (which < 2 ? uint32_t(v) > 0xFFFFFF : (v < -1 || v > 26)) return c.Invalid(v);
  c.Acting(v);
  PlBase& l = c.Layer();
  return which == 0 ? l.SetPseudoStart(uint32_t(v)) : which == 1 ? l.SetPseudoEnd(uint32_t(v)) : l.SetPseudoEnable(v);
}
HRESULT GetPseudo(OptionCall& c, int which, int32_t* out) {
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  return c.Layer().GetPseudo(which, out);
}

HRESULT PutCorrection(OptionCall& c, PlKind kind, int32_t v) {
  const uint32_t u = uint32_t(v);
  // Matches 0xFF in the top byte with a count of 1 to 255 below it: 0xFF000010 carries 16, while
  // 0xFF000000 and 0xFF000100 are refused. -1 has the same top byte but a count of 0xFFFFFF, which
  // is why it is listed separately in the next test.
  const bool frames = (u >> 24) == 0xFF && (u & 0xFFFFFF) >= 1 && (u & 0xFFFFFF) <= 255;
  if (v != 0 && v != 1 && v != -1 && !frames) return c.Invalid(v);
  PlBase& l = c.Layer();
  return kind == PlKind::Ffc ? l.SetFfcStatus(v) : kind == PlKind::Dfc ? l.SetDfcStatus(v) : l.SetFpncStatus(v);
}
HRESULT GetCorrection(OptionCall& c, PlKind kind, int32_t* out) {
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  PlBase& l = c.Layer();
  // When both pipelines exist, the 8-bit one answers for the pair.
  if (l.pipeline8 != nullptr) return Give(out, int64_t(PL_CorrectionStatusWord(*l.pipeline8, kind)));
  if (l.pipeline16 != nullptr) return Give(out, int64_t(PL_CorrectionStatusWord(*l.pipeline16, kind)));
  return c.Unexpected();
}

// A row holds the id, the log word, a format letter, the setter and the getter. The small lambdas
// fix the extra argument of a shared function, such as kVideo or PlKind::Ffc. The last two defect
// rows have a null getter, so any new use of the table must allow for that.
constexpr OptionBranch kImage[] = {
    {OPTION_LINEAR, "linear", 'd', PutLinear,
     [](OptionCall& c, int32_t* o) {
       // Without active settings this reads as 0, whereas PutLinear refuses the write.
       const PlSettings* s = c.Layer().ActiveSettings();
       return Give(o, s != nullptr && (s->mode & kPlModeLinear) ? 1 : 0);
     }},
    {OPTION_CURVE, "curve", 'd', PutCurve,
     [](OptionCall& c, int32_t* o) { return GiveIf(c.Row().curve != 0, o, c.Layer().GetCurve()); }},
    {OPTION_COLORMATRIX, "colormatix", 'd', PutMatrixSwitch,
     [](OptionCall& c, int32_t* o) { return GiveIf(!Mono(c), o, c.Layer().colorMatrixOn); }},
    {OPTION_WBGAIN, "wbgain", 'd', PutWbGainSwitch,
     [](OptionCall& c, int32_t* o) { return GiveIf(!Mono(c), o, c.Layer().modelGainsOn); }},
    {OPTION_DEMOSAIC, "demosaic", 'd', [](OptionCall& c, int32_t v) { return PutDemosaic(c, v, kBoth); },
     [](OptionCall& c, int32_t* o) { return GetDemosaic(c, o, kBoth); }},
    {OPTION_DEMOSAIC_VIDEO, "demosaic video", 'd', [](OptionCall& c, int32_t v) { return PutDemosaic(c, v, kVideo); },
     [](OptionCall& c, int32_t* o) { return GetDemosaic(c, o, kVideo); }},
    {OPTION_DEMOSAIC_STILL, "demosaic still", 'd', [](OptionCall& c, int32_t v) { return PutDemosaic(c, v, kStill); },
     [](OptionCall& c, int32_t* o) { return GetDemosaic(c, o, kStill); }},
    {OPTION_BLACKLEVEL, "blacklevel", 'd', PutBlackLevel, GetBlackLevel},
    {OPTION_BLACKLEVEL_NATIVE, "blacklevel", 'd', PutNativeBlackLevel, GetNativeBlackLevel},
    {OPTION_FFC, "ffc", 'd', [](OptionCall& c, int32_t v) { return PutCorrection(c, PlKind::Ffc, v); },
     [](OptionCall& c, int32_t* o) { return GetCorrection(c, PlKind::Ffc, o); }},
    {OPTION_DFC, "dfc", 'd', [](OptionCall& c, int32_t v) { return PutCorrection(c, PlKind::Dfc, v); },
     [](OptionCall& c, int32_t* o) { return GetCorrection(c, PlKind::Dfc, o); }},
    {OPTION_FPNC, "fpnc", 'd', [](OptionCall& c, int32_t v) { return PutCorrection(c, PlKind::Fpnc, v); },
     [](OptionCall& c, int32_t* o) { return GetCorrection(c, PlKind::Fpnc, o); }},
    {OPTION_SHARPENING, "sharpening", 'x', PutSharpening,
     [](OptionCall& c, int32_t* o) {
       const PlBase& l = c.Layer();
       return Give(o,
                   int64_t(uint32_t(l.sharpenThreshold) << 24 | uint32_t(l.sharpenRadius) << 16 | l.sharpenStrength));
     }},
    {OPTION_DENOISE, "denoise", 'd', PutDenoise,
     [](OptionCall& c, int32_t* o) { return GiveIf((c.Caps() & CAM_CAP_DENOISE) != 0, o, c.Layer().denoise); }},
    {OPTION_DEFECT_PIXEL, "defect pixel", 'd', PutDefectPixel, GetDefectPixel},
    {OPTION_DYNAMIC_DEFECT, "dynamic defect", 'd', PutDynamicDefect,
     [](OptionCall& c, int32_t* o) {
       const PlSettings* s = c.Layer().ActiveSettings();
       // Packs the thresholds the way PutDynamicDefect unpacks them: 20 and 50 read back as
       // 0x00140032.
       return Give(o, s == nullptr ? 0 : int64_t(uint32_t(s->defectT1) << 16 | s->defectT2));
     }},
    {OPTION_ISP, nullptr, 'd', [](OptionCall& c, int32_t v) { return c.cam.IspEnable(v); },
     [](OptionCall& c, int32_t* o) {
       // Cfg() may be null, and the switch then reads as 0.
       return GiveIf((c.Flags() & MODEL_FLAG_ISP) != 0, o, c.cam.Cfg() != nullptr ? c.cam.Cfg()->ispenable : 0);
     }},
    {OPTION_PSEUDO_COLOR_START, "pseudo color start", 'u', [](OptionCall& c, int32_t v) { return PutPseudo(c, 0, v); },
     [](OptionCall& c, int32_t* o) { return GetPseudo(c, 0, o); }},
    {OPTION_PSEUDO_COLOR_END, "pseudo color end", 'u', [](OptionCall& c, int32_t v) { return PutPseudo(c, 1, v); },
     [](OptionCall& c, int32_t* o) { return GetPseudo(c, 1, o); }},
    {OPTION_PSEUDO_COLOR_ENABLE, "pseudo color enable", 'd',
     [](OptionCall& c, int32_t v) { return PutPseudo(c, 2, v); },
     [](OptionCall& c, int32_t* o) { return GetPseudo(c, 2, o); }},
    {OPTION_AWB_CONTINUOUS, "awb continuous", 'd', PutAwbContinuous, GetAwbContinuous},
    {OPTION_ZERO_OFFSET, "zero offset", 'd', PutZeroOffset,
     [](OptionCall& c, int32_t* o) { return Give(o, c.Layer().zeroOffsetRequest); }},
    {OPTION_BITRANGE, "bitrange", 'u', PutBitRange,
     [](OptionCall& c, int32_t* o) { return GiveIf((c.Caps() & CAM_CAP_BIT_RANGE) != 0, o, c.Layer().bitRange); }},
    {OPTION_BLACK_LEVEL_AUTO_ADJUST, "black level auto adjust", 'd', PutBlackLevelAuto,
     [](OptionCall& c, int32_t* o) {
       return GiveIf((c.Caps() & CAM_CAP_BLACKLEVEL_AUTO) != 0, o, c.Layer().blackLevelAuto);
     }},
    {OPTION_FPNC_HW, "fpnc hw", 'd',
     [](OptionCall& c, int32_t v) {
       if ((c.Caps() & CAM_CAP_FPNC_HW) == 0) return c.NotImpl();
       c.Acting(v);
       return c.Device().bSetFpncHw(uint8_t(v));
     },
     [](OptionCall& c, int32_t*) {
       // The state cannot be read back. The error still shows whether the camera has the feature:
       // E_INVALIDARG if it does, E_NOTIMPL if it does not.
       return (c.Caps() & CAM_CAP_FPNC_HW) ? BRISOMATCAM_E_INVALIDARG : BRISOMATCAM_E_NOTIMPL;
     }},
    {OPTION_DEFECT_HW, "defect hw", 'd',
     [](OptionCall& c, int32_t v) {
       if ((c.Caps() & CAM_CAP_DEVICE_DEFECT) == 0) return c.NotImpl();
       c.Acting(v);
       // Support is settled first, so a stopped camera gets the "unexpected" answer only if it has
       // the feature.
       if (!c.Started()) return c.Unexpected();
       return c.Layer().SetDefectHW(v != 0 ? 1 : 0);
     },
     nullptr},
    {OPTION_DEFECT_SW, "defect sw", 'd',
     [](OptionCall& c, int32_t v) {
       c.Acting(v);
       HRESULT hr = BRISOMATCAM_S_OK;
       // Parked for the same reason as PutDefectPixel, with the result carried out through hr.
       WithPipelineParked(c.cam, [&] { hr = c.Layer().SetDefectSW(v != 0 ? 1 : 0); });
       return hr;
     },
     nullptr},
};

}  // namespace

// The span refers to a constant array of static lifetime, so callers may keep it without copying.
std::span<const OptionBranch> ImageOptions() { return kImage; }

}  // namespace bcam
