#include "forward/video_controls.h"

#include <cwchar>

namespace bcam::dshow {

namespace {

// Property ids of the processing amplifier.
enum : long {
  kBrightness = 0,
  kContrast = 1,
  kHue = 2,
  kSaturation = 3,
  kSharpness = 4,
  kGamma = 5,
  kColorEnable = 6,
  kWhiteBalance = 7,
  kBacklight = 8,
  kGain = 9,
  kDigitalMultiplier = 10,
  kPowerline = 13,
};
constexpr long kExposureProperty = 4;  // of the camera control
constexpr long kFlagsBoth = kFlagAuto | kFlagManual;

using IntGet = HRESULT (BRISOMATCAM_CALL FilterICam::*)(int*);
using IntPut = HRESULT (BRISOMATCAM_CALL FilterICam::*)(int);

// The properties that map one to one onto an integer setting of the camera.
struct PlainProperty {
  long id;
  bool colourOnly;  // a monochrome camera has it only for a compatible host
  IntGet get;
  IntPut put;
  long min, max, def;
  long monoValue;  // what a compatible host reads on a monochrome camera
};
const PlainProperty kPlainProperties[] = {
    {kBrightness, true, &FilterICam::get_Brightness, &FilterICam::put_Brightness, -255, 255, 0, 0},
    {kContrast, false, &FilterICam::get_Contrast, &FilterICam::put_Contrast, -255, 255, 0, 0},
    {kHue, true, &FilterICam::get_Hue, &FilterICam::put_Hue, -180, 180, 0, 0},
    {kSaturation, true, &FilterICam::get_Saturation, &FilterICam::put_Saturation, 0, 255, 128, 128},
    {kGamma, false, &FilterICam::get_Gamma, &FilterICam::put_Gamma, 20, 180, 100, 0},
};

const PlainProperty* FindPlain(long id) {
  for (const PlainProperty& p : kPlainProperties)
    if (p.id == id) return &p;
  return nullptr;
}

void Put(long* out, long value) {
  if (out) *out = value;
}

HRESULT WriteRange(long* min, long* max, long* step, long* def, long* caps, long lo, long hi, long d, long c) {
  Put(min, lo);
  Put(max, hi);
  Put(step, 1);
  Put(def, d);
  Put(caps, c);
  return S_OK;
}

bool Colour(FilterICam* cam) { return cam->get_MonoMode() != 0; }

}  // namespace

// ---- processing amplifier ----

void* ProcAmpForwarder::Find(REFIID iid) {
  if (::IsEqualGUID(iid, IID_IAMVideoProcAmp)) return static_cast<IAMVideoProcAmp*>(this);
  if (::IsEqualGUID(iid, IID_IVideoProcAmp)) return static_cast<IVideoProcAmp*>(this);
  return nullptr;
}

HRESULT ProcAmpForwarder::GetRange(long property, long* min, long* max, long* step, long* def, long* caps) {
  if (const PlainProperty* p = FindPlain(property)) {
    if (p->colourOnly && !Colour(cam_) && !HostCompatible()) return kPropIdUnsupported;
    return WriteRange(min, max, step, def, caps, p->min, p->max, p->def, kFlagManual);
  }
  switch (property) {
    case kColorEnable:
      if (!Colour(cam_) && !HostCompatible()) return kPropIdUnsupported;
      return WriteRange(min, max, step, def, caps, 0, 1, 1, kFlagManual);
    case kWhiteBalance: {
      int temp = 6503, tint = 1000;
      if (!HostCompatible() && cam_->get_TempTint(&temp, &tint) == E_NOTIMPL) return kPropIdUnsupported;
      return WriteRange(min, max, step, def, caps, 2000, 15000, 6503, kFlagsBoth);
    }
    case kGain: {
      unsigned short lo = 0, hi = 0, d = 0;
      const HRESULT hr = cam_->get_ExpoAGainRange(&lo, &hi, &d);
      if (FAILED(hr)) return hr;
      return WriteRange(min, max, step, def, caps, lo, hi, d, kFlagsBoth);
    }
    case kPowerline: {
      int hz = 0;
      if (cam_->get_HZ(&hz) != S_OK) return kPropIdUnsupported;
      return WriteRange(min, max, step, def, caps, 0, 2, 0, kFlagManual);
    }
    default:
      return kPropIdUnsupported;
  }
}

HRESULT ProcAmpForwarder::Set(long property, long value, long flags) {
  if (const PlainProperty* p = FindPlain(property)) {
    if (p->colourOnly && !Colour(cam_)) return HostCompatible() ? S_OK : kPropIdUnsupported;
    return (cam_->*(p->put))(int(value));
  }
  switch (property) {
    case kColorEnable:
      if (!Colour(cam_)) return HostCompatible() ? S_OK : kPropIdUnsupported;
      return cam_->put_Chrome(value == 0 ? 1 : 0);
    case kWhiteBalance: {
      // The temperature changes; the tint stays the camera's.
      int temp = 6503, tint = 1000;
      const HRESULT hr = cam_->get_TempTint(&temp, &tint);
      if (hr == E_NOTIMPL) return HostCompatible() ? S_OK : kPropIdUnsupported;
      if (FAILED(hr)) return hr;
      return cam_->put_TempTint(int(value), tint);
    }
    case kGain:
      return cam_->put_ExpoAGain(static_cast<unsigned short>(value & 0xFFFF));
    case kPowerline: {
      if (flags & kFlagAuto) return kPropIdUnsupported;
      if (value < 0 || value > 2) return E_INVALIDARG;
      int hz = 0;
      if (cam_->get_HZ(&hz) != S_OK) return kPropIdUnsupported;
      // 2 (60 Hz) is the camera's 0, 1 (50 Hz) its 1, 0 (none) its DC (2).
      return cam_->put_HZ(int(2 - value));
    }
    default:
      return kPropIdUnsupported;
  }
}

HRESULT ProcAmpForwarder::Get(long property, long* value, long* flags) {
  if (const PlainProperty* p = FindPlain(property)) {
    if (p->colourOnly && !Colour(cam_)) {
      if (!HostCompatible()) return kPropIdUnsupported;
      Put(value, p->monoValue);
      Put(flags, kFlagManual);
      return S_OK;
    }
    int v = 0;
    const HRESULT hr = (cam_->*(p->get))(value ? &v : nullptr);
    if (FAILED(hr)) return hr;
    Put(value, v);
    Put(flags, kFlagManual);
    return hr;
  }
  switch (property) {
    case kColorEnable: {
      if (!Colour(cam_)) {
        if (!HostCompatible()) return kPropIdUnsupported;
        Put(value, 0);
      } else if (value) {
        int mono = 0;
        const HRESULT hr = cam_->get_Chrome(&mono);
        if (FAILED(hr)) return hr;
        *value = mono ? 0 : 1;
      }
      Put(flags, kFlagManual);
      return S_OK;
    }
    case kWhiteBalance: {
      if (value) {
        int temp = 6503, tint = 1000;
        const HRESULT hr = cam_->get_TempTint(&temp, &tint);
        if (hr == E_NOTIMPL) {
          if (!HostCompatible()) return kPropIdUnsupported;
          temp = 6503;
        } else if (FAILED(hr)) {
          return hr;
        }
        *value = temp;
      }
      Put(flags, kFlagManual);
      return S_OK;
    }
    case kGain: {
      if (value) {
        unsigned short gain = 0;
        const HRESULT hr = cam_->get_ExpoAGain(&gain);
        if (FAILED(hr)) return hr;
        *value = gain;
      }
      if (flags) {
        int on = 0;
        const HRESULT hr = cam_->get_AutoExpoEnable(&on);
        if (FAILED(hr)) return hr;
        *flags = on ? kFlagAuto : kFlagManual;
      }
      return S_OK;
    }
    case kPowerline: {
      int hz = 0;
      if (cam_->get_HZ(&hz) != S_OK) return kPropIdUnsupported;
      Put(value, 2 - hz);
      Put(flags, kFlagManual);
      return S_OK;
    }
    default:
      return kPropIdUnsupported;
  }
}

#define BCAM_DSHOW_PROCAMP_BY_ID(name, id)                                                             \
  HRESULT ProcAmpForwarder::get_##name(long* value, long* flags) { return Get(id, value, flags); }     \
  HRESULT ProcAmpForwarder::put_##name(long value, long flags) { return Set(id, value, flags); }       \
  HRESULT ProcAmpForwarder::getRange_##name(long* min, long* max, long* step, long* def, long* caps) { \
    return GetRange(id, min, max, step, def, caps);                                                    \
  }
BCAM_DSHOW_PROCAMP_BY_ID(BacklightCompensation, kBacklight)
BCAM_DSHOW_PROCAMP_BY_ID(Brightness, kBrightness)
BCAM_DSHOW_PROCAMP_BY_ID(ColorEnable, kColorEnable)
BCAM_DSHOW_PROCAMP_BY_ID(Contrast, kContrast)
BCAM_DSHOW_PROCAMP_BY_ID(Gamma, kGamma)
BCAM_DSHOW_PROCAMP_BY_ID(Saturation, kSaturation)
BCAM_DSHOW_PROCAMP_BY_ID(Sharpness, kSharpness)
BCAM_DSHOW_PROCAMP_BY_ID(WhiteBalance, kWhiteBalance)
BCAM_DSHOW_PROCAMP_BY_ID(Gain, kGain)
BCAM_DSHOW_PROCAMP_BY_ID(Hue, kHue)
BCAM_DSHOW_PROCAMP_BY_ID(DigitalMultiplier, kDigitalMultiplier)
BCAM_DSHOW_PROCAMP_BY_ID(PowerlineFrequency, kPowerline)
#undef BCAM_DSHOW_PROCAMP_BY_ID

// ---- camera control ----

void* CameraControlForwarder::Find(REFIID iid) {
  if (::IsEqualGUID(iid, IID_IAMCameraControl)) return static_cast<IAMCameraControl*>(this);
  if (::IsEqualGUID(iid, IID_ICameraControl)) return static_cast<ICameraControl*>(this);
  return nullptr;
}

HRESULT CameraControlForwarder::ReadFlags(long* flags) {
  if (!flags) return S_OK;
  int on = 0;
  const HRESULT hr = cam_->get_AutoExpoEnable(&on);
  if (FAILED(hr)) return hr;
  *flags = on ? kFlagAuto : kFlagManual;
  return S_OK;
}

HRESULT CameraControlForwarder::GetRange(long property, long* min, long* max, long* step, long* def, long* caps) {
  if (property != kExposureProperty) return kPropIdUnsupported;
  Put(caps, kFlagsBoth);
  Put(step, 1);
  unsigned lo = 0, hi = 0, d = 0;
  const HRESULT hr = cam_->get_ExpTimeRange(&lo, &hi, &d);
  if (FAILED(hr)) return hr;
  Put(min, ExposureLog2(int32_t(lo)));
  Put(max, ExposureLog2(int32_t(hi)));
  Put(def, ExposureLog2(int32_t(d)));
  return S_OK;
}

// The time in 64 bits: outside -19..11 no usable time exists, and the
// camera is left as it is.
HRESULT CameraControlForwarder::Set(long property, long value, long flags) {
  if (property != kExposureProperty) return kPropIdUnsupported;
  if (!cam_->HasCamera()) return E_UNEXPECTED;
  uint32_t us = 0;
  if (!ExposureMicroseconds(value, us)) return E_INVALIDARG;
  const HRESULT hr = cam_->put_ExpoTime(us);
  if (FAILED(hr)) return hr;
  return cam_->put_AutoExpoEnable((flags & kFlagAuto) ? 1 : 0);
}

HRESULT CameraControlForwarder::Get(long property, long* value, long* flags) {
  if (property != kExposureProperty) return kPropIdUnsupported;
  if (!cam_->HasCamera()) return E_UNEXPECTED;
  if (value) {
    unsigned us = 0;
    const HRESULT hr = cam_->get_ExpoTime(&us);
    if (FAILED(hr)) return hr;
    *value = ExposureLog2(int32_t(us));
  }
  return ReadFlags(flags);
}

HRESULT CameraControlForwarder::get_Exposure(long* value, long* flags) { return Get(kExposureProperty, value, flags); }
HRESULT CameraControlForwarder::put_Exposure(long value, long flags) { return Set(kExposureProperty, value, flags); }
HRESULT CameraControlForwarder::getRange_Exposure(long* min, long* max, long* step, long* def, long* caps) {
  return GetRange(kExposureProperty, min, max, step, def, caps);
}

HRESULT CameraControlForwarder::get_ExposureRelative(long* value, long* flags) {
  if (!cam_->HasCamera()) return E_UNEXPECTED;
  if (value) {
    unsigned us = 0;
    const HRESULT hr = cam_->get_ExpoTime(&us);
    if (FAILED(hr)) return hr;
    *value = long(us);
  }
  return ReadFlags(flags);
}

// With Auto a time of 0 or less leaves the time as it is.
HRESULT CameraControlForwarder::put_ExposureRelative(long value, long flags) {
  if (!cam_->HasCamera()) return E_UNEXPECTED;
  const bool automatic = (flags & kFlagAuto) != 0;
  if (!automatic || value > 0) {
    const HRESULT hr = cam_->put_ExpoTime(unsigned(value));
    if (FAILED(hr)) return hr;
  }
  return cam_->put_AutoExpoEnable(automatic ? 1 : 0);
}

HRESULT CameraControlForwarder::getRange_ExposureRelative(long* min, long* max, long* step, long* def, long* caps) {
  unsigned lo = 0, hi = 0, d = 0;
  const HRESULT hr = cam_->get_ExpTimeRange(&lo, &hi, &d);
  if (FAILED(hr)) return hr;
  return WriteRange(min, max, step, def, caps, long(lo), long(hi), long(d), kFlagsBoth);
}

#define BCAM_DSHOW_CONTROL_UNSUPPORTED(name)                                              \
  HRESULT CameraControlForwarder::get_##name(long*, long*) { return kPropIdUnsupported; } \
  HRESULT CameraControlForwarder::put_##name(long, long) { return kPropIdUnsupported; }   \
  HRESULT CameraControlForwarder::getRange_##name(long*, long*, long*, long*, long*) { return kPropIdUnsupported; }
BCAM_DSHOW_CONTROL_UNSUPPORTED(Focus)
BCAM_DSHOW_CONTROL_UNSUPPORTED(Iris)
BCAM_DSHOW_CONTROL_UNSUPPORTED(Zoom)
BCAM_DSHOW_CONTROL_UNSUPPORTED(Pan)
BCAM_DSHOW_CONTROL_UNSUPPORTED(Tilt)
BCAM_DSHOW_CONTROL_UNSUPPORTED(Roll)
BCAM_DSHOW_CONTROL_UNSUPPORTED(FocusRelative)
BCAM_DSHOW_CONTROL_UNSUPPORTED(IrisRelative)
BCAM_DSHOW_CONTROL_UNSUPPORTED(ZoomRelative)
BCAM_DSHOW_CONTROL_UNSUPPORTED(RollRelative)
#undef BCAM_DSHOW_CONTROL_UNSUPPORTED

}  // namespace bcam::dshow
