// Sensor-mode, device-reading and maintenance options of the option set.
#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera/options/branch.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "foundation/config/option_ids.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

// Maps sensor-mode, device-reading and maintenance option ids to the code that serves them,
// through the table kSensor that SensorOptions hands out. Setters check support from model flags,
// capability bits, the model row or the device itself, then the range, then whether the value is
// already set, before they pass it on. Getters read the layer's stored value, a limit from the
// model row, or the device directly. Some rows are actions rather than values, such as reset,
// reload or saving a user set, so running them again repeats the action.
constexpr const char* kPutOption = "putOption";

bool Precise(const OptionCall& c) { return (c.Flags() & MODEL_FLAG_PRECISE_FRAMERATE) != 0; }
// Bandwidth control needs the precise frame rate and none of the grabber bits, so a grabber model
// can offer the precise rate without offering bandwidth.
bool Bandwidth(const OptionCall& c) { return Precise(c) && (c.Flags() & MODEL_FLAGS_GRABBER) == 0; }

HRESULT PutPrecise(OptionCall& c, int32_t v) {
  if (!Precise(c)) return c.NotImpl();
  PlBase& l = c.Layer();
  const uint32_t low = l.PreciseMin(), high = l.PreciseMax();
  // The bounds are unsigned. Widening them to int64_t keeps the comparison signed; compared
  // directly, -1 would become 4294967295 and pass the lower bound.
  if (v < int64_t(low) || v > int64_t(high)) {
    BCAM_LOG_DEBUG(kPutOption, "out of range, %d, [%d, %d]", v, int(low), int(high));
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (l.preciseFrameRateValue == uint32_t(v)) return c.SFalse(v);
  c.Acting(v);
  // Set before the layer call and left at 1 even if that call fails. An unchanged value returns
  // earlier and leaves preciseMode alone. PutBandwidth follows the same order.
  l.preciseMode = 1;
  return l.SetPreciseLoose(uint32_t(v));
}

HRESULT PutBandwidth(OptionCall& c, int32_t v) {
  if (!Bandwidth(c)) return c.NotImpl();
  // Zero is refused: the share runs from 1 to 100, which also makes the cast to uint8_t below
  // lossless.
  if (v < 1 || v > 100) return c.OutOfRange(v, 1, 100);
  if (c.Layer().bandwidth == v) return c.SFalse(v);
  c.Acting(v);
  c.Layer().preciseMode = 1;
  return c.Layer().SetBandwidthLoose(uint8_t(v));
}

HRESULT GetPreciseBound(OptionCall& c, int32_t* out, bool max) {
  if (!Precise(c)) return BRISOMATCAM_E_NOTIMPL;
  // The limits are given out only while the camera is started, although PutPrecise itself checks
  // against them without that condition.
  if (!c.Started()) return BRISOMATCAM_E_UNEXPECTED;
  return Give(out, max ? c.Layer().PreciseMax() : c.Layer().PreciseMin());
}

HRESULT PutOverclock(OptionCall& c, int32_t v) {
  // The limit comes from the device, and 0 means it has no overclocking. It is read once, so the
  // range test and the logged range agree.
  const uint8_t max = c.Device().GetOverClockMax();
  if (max == 0) return c.NotImpl();
  if (v < 0 || v > max) {
    BCAM_LOG_DEBUG(kPutOption, "overclock, out of range, %d, [0, %hhu]", v, max);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (c.Layer().overclock == v) return c.SFalse(v);
  c.Acting(v);
  return c.Layer().SetOverclock(uint8_t(v));
}

HRESULT PutReadout(OptionCall& c, int32_t v) {
  if ((c.Caps() & CAM_CAP_READOUT_MODE) == 0) return c.NotImpl();
  if (c.Layer().readoutMode == uint8_t(v)) return c.SFalse(v);
  c.Acting(v);
  return c.Layer().SetReadoutMode(uint8_t(v));
}

HRESULT PutCds(OptionCall& c, int32_t v) {
  if ((c.Caps() & CAM_CAP_CDS) == 0) return c.NotImpl();
  if (v == -1) {
    // -1 asks for the model's default. It is replaced before the tests below, so the default
    // passes the same range and "unchanged" checks as an explicit value: with cds_def 2 and a
    // present value of 2, writing -1 changes nothing.
    v = c.Row().cds_def;
    BCAM_LOG_DEBUG(kPutOption, "cds, def = %d", v);
  }
  if (v < 0 || v > c.Row().cds_max) {
    BCAM_LOG_DEBUG(kPutOption, "cds, out of range, %d, [%d, %d]", v, 0, int(c.Row().cds_max));
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (c.Layer().cds == v) return c.SFalse(v);
  BCAM_LOG_DEBUG(kPutOption, "cds, %d", v);
  return c.Layer().SetCDS(uint8_t(v));
}

HRESULT PutLane(OptionCall& c, int32_t v) {
  // No support or range test is made here; any value that differs from the present one goes to the
  // layer, whose result is returned.
  if (c.Layer().lane == v) return c.SFalse(v);
  c.Acting(v);
  return c.Layer().SetLane(v);
}
HRESULT GetLane(OptionCall& c, int32_t* out) {
  // *out is input as well as output: the caller's value is handed to the layer in `place`, so it
  // must be initialised before the call. It is overwritten only on success.
  uint32_t place = out != nullptr ? uint32_t(*out) : 0;
  const HRESULT hr = c.Layer().GetLane(out != nullptr ? &place : nullptr);
  if (hr >= 0) *out = int32_t(place);
  return hr;
}

HRESULT PutVoltageBias(OptionCall& c, int32_t v) {
  const uint16_t low = c.Row().voltage_bias_min, high = c.Row().voltage_bias_max;
  // A maximum of 0 in the model row marks the feature as absent, so this must come before the
  // range test, which would otherwise blame the value.
  if (high == 0) return c.NotImpl();
  // Both 16-bit bounds are promoted to int, so a negative value fails the lower bound, and what
  // passes fits the uint16_t cast below.
  if (v < low || v > high) {
    BCAM_LOG_DEBUG(kPutOption, "voltage bias, out of range, %d, [%hu, %hu]", v, low, high);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (c.Layer().voltageBias == v) return BRISOMATCAM_S_FALSE;
  BCAM_LOG_DEBUG(kPutOption, "voltage bias, %d", v);
  return c.Layer().SetVoltageBias(uint16_t(v));
}

HRESULT PutAntiBlooming(OptionCall& c, int32_t v) {
  const uint8_t max = c.Row().anti_blooming_max;
  // As with the voltage bias, a zero maximum means the model lacks the feature; the same test
  // guards both getters of this option in the table.
  if (max == 0) return c.NotImpl();
  if (v < 0 || v > max) {
    BCAM_LOG_DEBUG(kPutOption, "anti blooming, out of range, %d, [0, %hhu]", v, max);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (c.Layer().antiBlooming == v) return c.SFalse(v);
  BCAM_LOG_DEBUG(kPutOption, "anti blooming, %d", v);
  return c.Layer().SetAntiBlooming(uint8_t(v));
}

HRESULT PutLineLength(OptionCall& c, int32_t v) {
  // The comparison uses the device's own figure and comes before the started test, so repeating
  // the present length gives S_FALSE even on a stopped camera.
  if (c.Device().GetLineLength() == uint32_t(v)) return BRISOMATCAM_S_FALSE;
  if (!c.Started()) return c.Unexpected();
  c.Acting(v);
  return c.Device().bSetLineLength(uint32_t(v));
}

HRESULT PutUserSet(OptionCall& c, int32_t v) {
  // The device's figure is signed, and zero or less means that it has no user sets. GetUserSet
  // applies the same test.
  if (c.Device().GetUserSet() <= 0) return c.NotImpl();
  c.Acting(v);
  return c.Device().bUserSetSave(v);
}
// Reading this option is an action: it loads the set whose number the caller placed in *out.
// PutUserSet is the saving half.
HRESULT GetUserSet(OptionCall& c, int32_t* out) {
  if (c.Device().GetUserSet() <= 0) return BRISOMATCAM_E_NOTIMPL;
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  // Loading is refused while the camera is started; saving has no such condition.
  if (c.Started()) return BRISOMATCAM_E_UNEXPECTED;
  BCAM_LOG_DEBUG("getOption", "user set = %u", unsigned(*out));
  return c.Device().bUserSetLoad(*out);
}

// Two readings of the device into one value (humidity high, temperature low).
// Two 16-bit readings in one value (first << 16 | second).
HRESULT GetPair(OptionCall& c, int32_t* out, HRESULT (Cam::*read)(int32_t*, int32_t*)) {
  return GiveAsked<uint32_t>(out, [&](uint32_t* v) {
    // The second reading may be negative, so it is masked to 16 bits before packing; otherwise its
    // sign bits would overwrite the first. 45 and -5 give 0x002DFFFB. Both start at 0, so the
    // packed word is defined even when the read fails.
    int32_t a = 0, b = 0;
    const HRESULT hr = (c.Device().*read)(&a, &b);
    *v = uint32_t(a) << 16 | (uint32_t(b) & 0xFFFF);
    return hr;
  });
}

// `none` is the value that means "no such reading": -1 for readings A to C and 0 for D. It is
// passed in because a D value of 0 must be refused while 0 is valid for the others.
HRESULT GetReading(int32_t* out, int32_t v, int32_t none) {
  if (v == none) return BRISOMATCAM_E_NOTIMPL;
  return Give(out, v);
}

HRESULT PutReload(OptionCall& c, int32_t v) {
  if ((c.Caps() & CAM_CAP_RELOAD) == 0) return c.NotImpl();
  // Reload needs a trigger mode other than 0. The option's value is ignored, so any write starts
  // it; the matching getter reports only support and leaves the output untouched.
  if (c.Device().triggerMode == 0) {
    BCAM_LOG_DEBUG(kPutOption, "reload, unexpected");
    return BRISOMATCAM_E_UNEXPECTED;
  }
  BCAM_LOG_DEBUG(kPutOption, "reload");
  (void)v;
  return c.Device().bReload();
}

// A null setter marks a read-only row, such as a limit or a reading; a null getter marks an action
// with nothing to read back. Code that walks the table must test both pointers.
constexpr OptionBranch kSensor[] = {
    {OPTION_TESTPATTERN, "testpattern", 'd',
     [](OptionCall& c, int32_t v) {
       c.Acting(v);
       return c.Layer().SetTestPattern(uint32_t(v));
     },
     [](OptionCall& c, int32_t* o) { return Give(o, c.Layer().testPattern); }},
    {OPTION_MAX_PRECISE_FRAMERATE, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) { return GetPreciseBound(c, o, true); }},
    {OPTION_PRECISE_FRAMERATE, "precise framerate", 'd', PutPrecise,
     [](OptionCall& c, int32_t* o) { return GiveIf(Precise(c), o, c.Layer().preciseFrameRateValue); }},
    {OPTION_BANDWIDTH, "bandwidth", 'd', PutBandwidth,
     [](OptionCall& c, int32_t* o) { return GiveIf(Bandwidth(c), o, c.Layer().bandwidth); }},
    {OPTION_MIN_PRECISE_FRAMERATE, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) { return GetPreciseBound(c, o, false); }},
    {OPTION_OVERCLOCK_MAX, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) {
       // Read once, so the support test and the returned maximum are the same figure.
       const uint8_t max = c.Device().GetOverClockMax();
       return GiveIf(max != 0, o, max);
     }},
    {OPTION_OVERCLOCK, "overclock", 'u', PutOverclock,
     [](OptionCall& c, int32_t* o) { return GiveIf(c.Device().GetOverClockMax() != 0, o, c.Layer().overclock); }},
    {OPTION_READOUT, "readout", 'd', PutReadout,
     [](OptionCall& c, int32_t* o) {
       return GiveIf((c.Caps() & CAM_CAP_READOUT_MODE) != 0, o, c.Layer().readoutMode);
     }},
    {OPTION_CDS, "cds", 'd', PutCds,
     [](OptionCall& c, int32_t* o) { return GiveIf((c.Caps() & CAM_CAP_CDS) != 0, o, c.Layer().cds); }},
    {OPTION_CDS_MAX, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) { return GiveIf((c.Caps() & CAM_CAP_CDS) != 0, o, c.Row().cds_max); }},
    {OPTION_LANE, "lane", 'd', PutLane, GetLane},
    {OPTION_VOLTAGE_BIAS, "voltage bias", 'd', PutVoltageBias,
     [](OptionCall& c, int32_t* o) { return GiveIf(c.Row().voltage_bias_max != 0, o, c.Layer().voltageBias); }},
    {OPTION_VOLTAGE_BIAS_RANGE, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) {
       // Packs the maximum high and the minimum low: a range of 10 to 200 reads as 200 << 16 | 10
       // = 13107210.
       return GiveIf(c.Row().voltage_bias_max != 0, o,
                     int64_t(uint32_t(c.Row().voltage_bias_max) << 16 | c.Row().voltage_bias_min));
     }},
    {OPTION_ANTI_BLOOMING, "anti blooming", 'd', PutAntiBlooming,
     [](OptionCall& c, int32_t* o) { return GiveIf(c.Row().anti_blooming_max != 0, o, c.Layer().antiBlooming); }},
    {OPTION_ANTI_BLOOMING_MAX, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) { return GiveIf(c.Row().anti_blooming_max != 0, o, c.Row().anti_blooming_max); }},
    {OPTION_LINE_LENGTH, "line length", 'u', PutLineLength,
     [](OptionCall& c, int32_t* o) {
       const uint32_t n = c.Device().GetLineLength();
       // A length of 0 from the device is reported as unsupported rather than as a value; the line
       // time is treated the same way.
       return GiveIf(n != 0, o, n);
     }},
    {OPTION_SCAN_DIRECTION, "scan direction", 'u',
     [](OptionCall& c, int32_t v) {
       c.Acting(v);
       return c.Device().bSetScanDirection(uint8_t(v));
     },
     [](OptionCall& c, int32_t* o) {
       // The device writes a single byte, so GiveAsked is given uint8_t here and not the caller's
       // 32-bit place.
       return GiveAsked<uint8_t>(o, [&](uint8_t* d) { return c.Device().bGetScanDirection(d); });
     }},
    {OPTION_LINE_TIME, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) {
       const uint32_t t = c.Device().GetLineTime();
       return GiveIf(t != 0, o, t);
     }},
    {OPTION_USER_SET, "user set", 'u', PutUserSet, GetUserSet},
    {OPTION_POWER, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) {
       return GiveAsked<uint32_t>(o, [&](uint32_t* p) { return c.Device().bGetPower(p); });
     }},
    {OPTION_CHAMBER_HT, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) { return GetPair(c, o, &Cam::bGetChamberHT); }},
    {OPTION_ENV_HT, nullptr, 'd', nullptr, [](OptionCall& c, int32_t* o) { return GetPair(c, o, &Cam::bGetEnvHT); }},
    {OPTION_DEVICE_READING_A, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) { return GetReading(o, c.Device().GetOptionValue144(), -1); }},
    {OPTION_DEVICE_READING_B, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) { return GetReading(o, c.Device().GetOptionValue145(), -1); }},
    {OPTION_DEVICE_READING_C, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) { return GetReading(o, c.Device().GetOptionValue146(), -1); }},
    {OPTION_DEVICE_READING_D, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) { return GetReading(o, c.Device().GetGpsStatus(), 0); }},
    {OPTION_FACTORY, "factory", 'd',
     [](OptionCall& c, int32_t v) {
       // Only 0 is accepted, so a stray value cannot set off the preset.
       if (v != 0) return c.Invalid(v);
       // Refused on the camera's own threads, the same test that RestartAround makes first. It
       // precedes c.Acting, so a refused call is not announced as acting.
       const HRESULT wrong = c.cam.CheckWrongThread();
       if (wrong < 0) return wrong;
       c.Acting(v);
       return c.cam.apply_Preset(-1);
     },
     nullptr},
    {OPTION_DEVICE_RESET, "device reset", 'd',
     [](OptionCall& c, int32_t v) {
       // The camera must be open but need not be started. The option's value plays no part: any
       // write resets.
       const HRESULT open = c.Layer().CheckOpen();
       if (open < 0) return open;
       c.Acting(v);
       return c.Device().bDeviceReset(0, 0, 0);
     },
     nullptr},
    {OPTION_RESET_SENSOR, "reset sensor", 'd',
     [](OptionCall& c, int32_t v) {
       // Nothing is tested first and the value is ignored; the device's result is the answer.
       c.Acting(v);
       return c.Device().bResetSensor();
     },
     nullptr},
    {OPTION_RELOAD, "reload", 'd', PutReload,
     [](OptionCall& c, int32_t*) { return (c.Caps() & CAM_CAP_RELOAD) ? BRISOMATCAM_S_OK : BRISOMATCAM_E_NOTIMPL; }},
};

}  // namespace

// The table has static lifetime, so the span stays valid, and its length follows the rows without
// a separate count.
std::span<const OptionBranch> SensorOptions() { return kSensor; }

}  // namespace bcam
