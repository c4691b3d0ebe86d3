// Cooling, heat, light, lens, focus motor and trigger options of the option
// set, with the trigger-mode change.
#include <mutex>

#include "camera/lens/lens_auto_focus.h"
#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera/options/branch.h"
#include "camera/sync/event_dispatch.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "foundation/config/option_ids.h"
#include "usb/device/cam.h"
#include "usb/device/cusb.h"

namespace bcam {

namespace {

constexpr const char* kPutOption = "putOption";
constexpr uint32_t kMaxMotors = 20;

bool Has(const OptionCall& c, uint64_t flag) { return (c.Flags() & flag) != 0; }
bool Tec(const OptionCall& c) { return Has(c, MODEL_FLAG_TEC); }

HRESULT PutLevel(OptionCall& c, int32_t v, uint64_t flag, uint16_t max, HRESULT (PlBase::*set)(uint16_t),
                 uint16_t PlBase::*kept) {
  if (!Has(c, flag)) return c.NotImpl();
  if (v < 0 || v > max) {
    BCAM_LOG_DEBUG(kPutOption, "%s, out of range, %d, [0, %hu]", c.word, v, max);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (c.Started() && c.Layer().*kept == v) return c.SFalse(v);
  const HRESULT open = c.Layer().CheckOpen();
  if (open < 0) return open;
  c.Acting(v);
  return (c.Layer().*set)(uint16_t(v));
}

HRESULT PutTecVoltageMax(OptionCall& c, int32_t v) {
  if (!Tec(c)) return c.NotImpl();
  if (c.Layer().tecVoltageMax == uint32_t(v)) return c.SFalse(v);
  const uint32_t low = c.Row().tec_voltage_min, high = c.Row().tec_voltage_max;
  if (uint32_t(v) < low || uint32_t(v) > high) {
    BCAM_LOG_DEBUG(kPutOption, "tec voltage max, out of range, %u, [%u, %u]", unsigned(v), low, high);
    return BRISOMATCAM_E_INVALIDARG;
  }
  c.Acting(v);
  return c.Layer().SetTecVoltageMax(uint32_t(v));
}

HRESULT GetTecVoltage(OptionCall& c, int32_t* out) {
  if (!Tec(c)) return BRISOMATCAM_E_NOTIMPL;
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  // A USB device whose requests have been failing is not asked, as for the
  // temperature.
  const CUsb* usb = c.cam.UsbDevice();
  if (usb != nullptr && usb->controlTimeoutCount.load() != 0) return BRISOMATCAM_E_UNEXPECTED;
  const HRESULT open = c.Layer().CheckOpen();
  if (open < 0) return open;
  const HRESULT v = c.Device().bGetTecVoltage();
  if (v == BRISOMATCAM_E_NOTIMPL) return v;
  if (v == -1) return BRISOMATCAM_E_FAIL;
  return Give(out, v);
}

HRESULT GetTecTargetRange(OptionCall& c, int32_t* out) {
  if (!Tec(c)) return BRISOMATCAM_E_NOTIMPL;
  const int32_t low = c.Layer().TecTargetMin(), high = c.Layer().TecTargetMax();
  return Give(out, int32_t(uint32_t(high) << 16 | (uint32_t(low) & 0xFFFF)));
}

HRESULT PutMotorNumber(OptionCall& c, int32_t v) {
  if (v < 1 || v > int32_t(kMaxMotors)) return c.Invalid(v);
  c.Acting(v);
  return c.Layer().SetMotorNumber(uint32_t(v));
}
HRESULT PutMotorPos(OptionCall& c, int32_t v) {
  if (c.index > kMaxMotors || v < 1 || v > 702) return BRISOMATCAM_E_INVALIDARG;
  BCAM_LOG_DEBUG(kPutOption, "motor pos = %u, %u", c.index, unsigned(v));
  return c.Layer().SetMotorPos(c.index, v);
}
HRESULT GetMotorPos(OptionCall& c, int32_t* out) {
  const auto& list = c.Layer().motorPositions;
  if (c.index > kMaxMotors || c.index >= list.size()) return BRISOMATCAM_E_INVALIDARG;
  return Give(out, list[c.index]);
}

HRESULT PutFocusPos(OptionCall& c, int32_t v) {
  if (!Has(c, MODEL_FLAG_FOCUSMOTOR)) return BRISOMATCAM_E_NOTIMPL;
  c.Acting(v);
  return c.Device().bSetFocusPos(uint16_t(v));
}
HRESULT GetFocusPos(OptionCall& c, int32_t* out) {
  if (!Has(c, MODEL_FLAG_FOCUSMOTOR)) return BRISOMATCAM_E_NOTIMPL;
  return GiveRead<uint16_t>(out, [&](uint16_t* p) { return c.Device().bGetFocusPos(p); });
}

// The autofocus options reach the lens controller, which only a motorised
// lens model has, and only once its first open made it.
iLensAutoFocus* Lens(const OptionCall& c) { return Has(c, MODEL_FLAG_AUTOFOCUS) ? c.cam.LensController() : nullptr; }

HRESULT PutAfMode(OptionCall& c, int32_t v) {
  if (!Has(c, MODEL_FLAG_AUTOFOCUS)) return c.NotImpl();
  iLensAutoFocus* lens = Lens(c);
  if (lens == nullptr) return BRISOMATCAM_E_NOTIMPL;
  if (!c.Started()) return c.Unexpected();
  if (v < 0 || v > int32_t(kAfIdle)) return c.Invalid(v);
  c.Acting(v);
  lens->AF_Set_Mode(uint32_t(v), false, 0, 0);
  return BRISOMATCAM_S_OK;
}
HRESULT GetAfMode(OptionCall& c, int32_t* out) {
  const iLensAutoFocus* lens = Lens(c);
  return lens != nullptr ? Give(out, lens->Mode()) : BRISOMATCAM_E_NOTIMPL;
}
HRESULT GetAfStatus(OptionCall& c, int32_t* out) {
  const iLensAutoFocus* lens = Lens(c);
  return lens != nullptr ? Give(out, lens->Result()) : BRISOMATCAM_E_NOTIMPL;
}

// 1 saves the lens state to the camera; any other value loads it back and
// checks that the same lens is fitted.
HRESULT PutLensState(OptionCall& c, int32_t v) {
  if (!Has(c, MODEL_FLAG_AUTOFOCUS)) return c.NotImpl();
  iLensAutoFocus* lens = Lens(c);
  if (lens == nullptr) return c.Unexpected();
  c.Acting(v);
  return lens->LensState(v);
}

// ---- Trigger mode ----
HRESULT PutTrigger(OptionCall& c, int32_t v) {
  Cam& d = c.Device();
  const uint64_t triggers = c.Flags() & (MODEL_FLAG_TRIGGER_SOFTWARE | MODEL_FLAG_TRIGGER_EXTERNAL);
  if (v == 4 && !Has(c, MODEL_FLAG_SELFTRIGGER)) return BRISOMATCAM_E_INVALIDARG;
  uint8_t mix = 0;
  if (v == 3) {
    if (c.cam.Model()->ioctrol == 0 || (c.Caps() & CAM_CAP_TRIGGER_MIX) == 0) {
      BCAM_LOG_DEBUG(kPutOption, "trigger, mix not support");
      return BRISOMATCAM_E_NOTIMPL;
    }
    v = 2;
    mix = 1;
  }
  if (v < 0 || v > 4) {
    BCAM_LOG_DEBUG(kPutOption, "trigger, invalidarg, %d", v);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (triggers != 0) {
    if (v == 1 && !Has(c, MODEL_FLAG_TRIGGER_SOFTWARE)) {
      BCAM_LOG_DEBUG(kPutOption, "trigger, software not support");
      return BRISOMATCAM_E_NOTIMPL;
    }
    if (v == 2 && !Has(c, MODEL_FLAG_TRIGGER_EXTERNAL)) {
      BCAM_LOG_DEBUG(kPutOption, "trigger, external not support");
      return BRISOMATCAM_E_NOTIMPL;
    }
  } else if (v == 2) {
    BCAM_LOG_DEBUG(kPutOption, "trigger, external not support");
    return BRISOMATCAM_E_NOTIMPL;
  } else if (LogDebugOn()) {
    LogPrintf("%s: simulated trigger", kPutOption);
  }
  const bool same = v == 2 ? d.triggerMode == 2 && d.triggerMix == mix : d.triggerMode == v;
  if (same) {
    BCAM_LOG_DEBUG(kPutOption, "trigger, sfalse");
    return BRISOMATCAM_S_FALSE;
  }
  const HRESULT wrong = c.cam.CheckWrongThread();
  if (wrong < 0) return wrong;
  c.Acting(v);
  std::lock_guard<std::mutex> hold(c.cam.restartLock);
  const uint8_t previous = d.triggerMode;
  const bool wasStarted = c.Started();
  if (wasStarted) c.cam.stopStep();
  c.cam.Reset();
  d.triggerMode = uint8_t(v);
  d.triggerMix = mix;
  const Implcfg* cfg = c.cam.Cfg();
  if (cfg != nullptr && cfg->god && triggers != 0) c.Layer().ReapplyModeExpoTime();
  c.cam.SetDdrRealtime();
  if (wasStarted) {
    d.bSetTrigger(previous);
    const HRESULT hr = c.cam.startStep(false);
    if (hr < 0) {
      BCAM_LOG_ERROR(kPutOption, "trigger, restart failed, 0x%08x", unsigned(hr));
      c.cam.EvtCallback(EVENT_ERROR);
    }
  }
  return c.Ok();
}
HRESULT GetTrigger(OptionCall& c, int32_t* out) {
  const Cam& d = c.Device();
  return Give(out, d.triggerMode == 2 && d.triggerMix ? 3 : d.triggerMode);
}

// ---- Timed triggers ----
bool TimedPut(const OptionCall& c) { return (c.Caps() & CAM_CAP_TIMED_TRIGGER) != 0; }
bool TimedGet(const OptionCall& c) { return (c.Caps() & (CAM_CAP_SEQ_TIMESTAMP2 | CAM_CAP_SEQ_TIMESTAMP)) != 0; }

HRESULT PutTimedNum(OptionCall& c, int32_t v) {
  if (!TimedPut(c)) return c.NotImpl();
  if (v < 0) return c.Invalid(v);
  BCAM_LOG_DEBUG(kPutOption, "timed trigger num = %u", unsigned(v));
  return c.Layer().SetTimedTriggerNum(uint32_t(v));
}
HRESULT PutTimedHalf(OptionCall& c, int32_t v, bool high) {
  if (!TimedPut(c)) return c.NotImpl();
  if (c.index >= c.Layer().timedTriggers.size()) return BRISOMATCAM_E_INVALIDARG;
  BCAM_LOG_DEBUG(kPutOption, "%s = %u", c.word, unsigned(v));
  return high ? c.Layer().SetTimedTriggerHigh(c.index, uint32_t(v))
              : c.Layer().SetTimedTriggerLow(c.index, uint32_t(v));
}
HRESULT GetTimedHalf(OptionCall& c, int32_t* out, bool high) {
  if (!TimedGet(c)) return BRISOMATCAM_E_NOTIMPL;
  const auto& list = c.Layer().timedTriggers;
  if (c.index >= list.size()) return BRISOMATCAM_E_INVALIDARG;
  return Give(out, int32_t(uint32_t(high ? list[c.index] >> 32 : list[c.index])));
}

// A device mode kept in the layer: feature, unchanged, setter.
template <typename T>
HRESULT PutKept(OptionCall& c, int32_t v, bool has, T kept, HRESULT (PlBase::*set)(uint8_t)) {
  if (!has) return c.NotImpl();
  if (kept == T(uint8_t(v))) return c.SFalse(v);
  c.Acting(v);
  return (c.Layer().*set)(uint8_t(v));
}

constexpr OptionBranch kCoolingTrigger[] = {
    {OPTION_FAN, "fan", 'd',
     [](OptionCall& c, int32_t v) {
       c.Acting(v);
       return c.cam.put_Fan(v & 0xFFFF);
     },
     [](OptionCall& c, int32_t* o) { return GiveIf(Has(c, MODEL_FLAG_FAN), o, c.Layer().fanSpeed); }},
    {OPTION_TEC, "tec", 'd',
     [](OptionCall& c, int32_t v) {
       c.Acting(v);
       return c.cam.put_TEC(v != 0 ? 1 : 0);
     },
     [](OptionCall& c, int32_t* o) {
       return GiveIf(Tec(c), o, Has(c, MODEL_FLAG_TEC_CONTROL) && c.Layer().tecOn != 0 ? 1 : 0);
     }},
    {OPTION_TECTARGET, "tectarget", 'd',
     [](OptionCall& c, int32_t v) {
       c.Acting(v);
       return c.cam.put_TECTarget(v);
     },
     [](OptionCall& c, int32_t* o) { return c.cam.get_TECTarget(o); }},
    {OPTION_TEC_VOLTAGE, nullptr, 'd', nullptr, GetTecVoltage},
    {OPTION_TEC_VOLTAGE_MAX, "tec voltage max", 'u', PutTecVoltageMax,
     [](OptionCall& c, int32_t* o) { return GiveIf(Tec(c), o, c.Layer().tecVoltageMax); }},
    {OPTION_TEC_VOLTAGE_MAX_RANGE, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) {
       return GiveIf(Tec(c), o, int64_t(uint32_t(c.Row().tec_voltage_max) << 16 | c.Row().tec_voltage_min));
     }},
    {OPTION_TECTARGET_RANGE, nullptr, 'd', nullptr, GetTecTargetRange},
    {OPTION_HEAT_MAX, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) { return GiveIf(Has(c, MODEL_FLAG_HEAT), o, c.Row().heat_max); }},
    {OPTION_HEAT, "heat", 'd',
     [](OptionCall& c, int32_t v) {
       return PutLevel(c, v, MODEL_FLAG_HEAT, c.Row().heat_max, &PlBase::SetHeat, &PlBase::heat);
     },
     [](OptionCall& c, int32_t* o) { return GiveIf(Has(c, MODEL_FLAG_HEAT), o, c.Layer().heat); }},
    {OPTION_LIGHTSOURCE_MAX, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) { return GiveIf(Has(c, MODEL_FLAG_LIGHTSOURCE), o, c.Row().light_source_max); }},
    {OPTION_LIGHTSOURCE, "lightsource", 'd',
     [](OptionCall& c, int32_t v) {
       return PutLevel(c, v, MODEL_FLAG_LIGHTSOURCE, c.Row().light_source_max, &PlBase::SetLightSource,
                       &PlBase::lightSource);
     },
     [](OptionCall& c, int32_t* o) { return GiveIf(Has(c, MODEL_FLAG_LIGHTSOURCE), o, c.Layer().lightSource); }},
    {OPTION_FOCUSPOS, "focuspos", 'd', PutFocusPos, GetFocusPos},
    {OPTION_AFMODE, "afmode", 'd', PutAfMode, GetAfMode},
    {OPTION_AFSTATUS, nullptr, 'd', nullptr, GetAfStatus},
    {OPTION_LENSSTATE, "lensstate", 'd', PutLensState, nullptr},
    {OPTION_MOTOR_NUMBER, "motor number", 'd', PutMotorNumber,
     [](OptionCall& c, int32_t* o) { return Give(o, int64_t(c.Layer().motorPositions.size())); }},
    {OPTION_MOTOR_POS, "motor pos", 'u', PutMotorPos, GetMotorPos},
    {OPTION_TRIGGER, "trigger", 'd', PutTrigger, GetTrigger},
    {OPTION_TRIGGER_CANCEL_MODE, "trigger cancel mode", 'd',
     [](OptionCall& c, int32_t v) {
       return PutKept(c, v, (c.Caps() & CAM_CAP_TRIGGER_CANCEL) != 0, c.Layer().triggerCancelMode,
                      &PlBase::SetTriggerCancelMode);
     },
     [](OptionCall& c, int32_t* o) {
       return GiveIf((c.Caps() & CAM_CAP_TRIGGER_CANCEL) != 0, o, c.Layer().triggerCancelMode);
     }},
    {OPTION_MECHANICAL_SHUTTER, "mechanical shutter", 'd',
     [](OptionCall& c, int32_t v) {
       return PutKept(c, v, (c.Caps() & CAM_CAP_MECHANICAL_SHUTTER) != 0, c.Layer().mechanicalShutter,
                      &PlBase::SetMechanicalShutter);
     },
     [](OptionCall& c, int32_t* o) {
       return GiveIf((c.Caps() & CAM_CAP_MECHANICAL_SHUTTER) != 0, o, c.Layer().mechanicalShutter);
     }},
    {OPTION_TIMED_TRIGGER_NUM, "timed trigger num", 'u', PutTimedNum,
     [](OptionCall& c, int32_t* o) { return GiveIf(TimedGet(c), o, int64_t(c.Layer().timedTriggers.size())); }},
    {OPTION_TIMED_TRIGGER_LOW, "timed trigger low", 'u',
     [](OptionCall& c, int32_t v) { return PutTimedHalf(c, v, false); },
     [](OptionCall& c, int32_t* o) { return GetTimedHalf(c, o, false); }},
    {OPTION_TIMED_TRIGGER_HIGH, "timed trigger high", 'u',
     [](OptionCall& c, int32_t v) { return PutTimedHalf(c, v, true); },
     [](OptionCall& c, int32_t* o) { return GetTimedHalf(c, o, true); }},
    {OPTION_RESET_SEQ_TIMESTAMP, "reset seq timestamp", 'd',
     [](OptionCall& c, int32_t v) {
       if ((c.Caps() & CAM_CAP_SEQ_TIMESTAMP) == 0) return c.NotImpl();
       BCAM_LOG_DEBUG(kPutOption, "reset seq timestamp, %d", v);
       return c.Device().bResetSeqTimestamp();
     },
     // Inverted on purpose: a write-only action where it exists.
     [](OptionCall& c, int32_t*) {
       return (c.Caps() & CAM_CAP_SEQ_TIMESTAMP) ? BRISOMATCAM_E_NOTIMPL : BRISOMATCAM_E_INVALIDARG;
     }},
    {OPTION_MODE_SEQ_TIMESTAMP, "mode seq timestamp", 'u',
     [](OptionCall& c, int32_t v) {
       return PutKept(c, v, TimedGet(c), c.Layer().timestampMode, &PlBase::SetModeSeqTimestamp);
     },
     [](OptionCall& c, int32_t* o) { return GiveIf(TimedGet(c), o, c.Layer().timestampMode); }},
    {OPTION_GLOBAL_RESET, "global reset", 'd',
     [](OptionCall& c, int32_t v) {
       c.Acting(v);
       return c.Layer().SetGlobalReset(v != 0 ? 1 : 0);
     },
     [](OptionCall& c, int32_t* o) {
       return GiveIf((c.Caps() & CAM_CAP_GLOBAL_RESET) != 0, o, c.Layer().globalReset);
     }},
    {OPTION_TAILLIGHT, "taillight", 'd',
     [](OptionCall& c, int32_t v) {
       if ((c.Caps() & CAM_CAP_TAIL_LIGHT) == 0) return c.NotImpl();
       if (c.Layer().tailLight == (v != 0 ? 1 : 0)) return c.SFalse(v);
       c.Acting(v);
       return c.Layer().SetTaillight(v != 0 ? 1 : 0);
     },
     [](OptionCall& c, int32_t* o) { return GiveIf((c.Caps() & CAM_CAP_TAIL_LIGHT) != 0, o, c.Layer().tailLight); }},
};

}  // namespace

std::span<const OptionBranch> CoolingTriggerOptions() { return kCoolingTrigger; }

}  // namespace bcam
