// The SDK camera's exposure: auto exposure and its target, the exposure
// time, the analogue gain, the conversion gain, the mains frequency and the
// exposure region, over the SDK's exports of the loader table.
#include <algorithm>
#include <array>
#include <functional>

#include "base/app_log.h"
#include "camera/sdk_call.h"
#include "camera/sdk_camera.h"
#include "sdk/lib_loader.h"

namespace {
// The model flag bits the exposure entries follow.
constexpr unsigned long long kFlagTriggerSoftware = 1ull << 19;
constexpr unsigned long long kFlagTriggerExternal = 1ull << 20;
constexpr unsigned long long kFlagCg = 1ull << 26;
// Looked at only when kFlagCg is set as well; alone this bit adds no entry.
constexpr unsigned long long kFlagCgHdr = 1ull << 35;

// The auto-exposure target's range (the SDK keeps one byte of it).
constexpr long long kAeTargetMin = 16;
constexpr long long kAeTargetMax = 220;
constexpr long long kAeTargetDefault = 120;

// The mains-frequency codes: 0 60 Hz, 1 50 Hz, 2 DC.
constexpr long long kPowerCodeMax = 2;

// The longest sequence a trigger run takes (0xffff means continuous).
constexpr long long kTriggerCountMax = 0xfffe;

// std::clamp needs min <= max, which the entries keep because readExposure orders each range
// before storing it. A target of 250 in the range 16 to 220 comes back as 220.
long long Clamped(const stParam& p, long long v) { return std::clamp(v, p.min, p.max); }

}  // namespace

// Fills d with entries in the order value, minimum, maximum, flag. The slots below refuse an entry
// whose flag is 0, so a setting the SDK does not answer stays out of reach. The exposure time has
// to be read before the trigger entry, which copies its value and range.
void KjUCamera::readExposure(CameraParam& d) {
  int ae = 0;
  if (sdk_.get_AutoExpoEnable && sdk_.get_AutoExpoEnable(handle_, &ae) >= 0) {
    d[ParamId::AutoExposureEnable] = {ae != 0 ? 1 : 0, 0, 1, 1};
    // The default stands when the loader has no get_AutoExpoTarget; the entry exists as soon as
    // the SDK answers for auto exposure itself.
    unsigned short target = kAeTargetDefault;
    if (sdk_.get_AutoExpoTarget) sdk_.get_AutoExpoTarget(handle_, &target);
    d[ParamId::AutoExposureTarget] = {std::clamp<long long>(target, kAeTargetMin, kAeTargetMax), kAeTargetMin,
                                      kAeTargetMax, 1};
  }
  unsigned tMin = 0, tMax = 0, tDef = 0;
  if (sdk_.get_ExpTimeRange && sdk_.get_ExpTimeRange(handle_, &tMin, &tMax, &tDef) >= 0) {
    // A reversed range is taken the right way round.
    const long long lo = std::min(tMin, tMax), hi = std::max(tMin, tMax);
    // The entry starts from the SDK's default time, not from the time in use; onExposureEvent
    // brings in the running value later.
    d[ParamId::ExposureTime] = {std::clamp<long long>(tDef, lo, hi), lo, hi, 1};
    d[ParamId::ExposureTimeEdit] = {0, 0, 0, 1};
  } else {
    AppLogWarning("openDevice", QStringLiteral("%1: no exposure-time range").arg(deviceId()));
  }
  unsigned short gMin = 0, gMax = 0, gDef = 0;
  if (sdk_.get_ExpoAGainRange && sdk_.get_ExpoAGainRange(handle_, &gMin, &gMax, &gDef) >= 0) {
    const long long lo = std::min(gMin, gMax), hi = std::max(gMin, gMax);
    // A range of a single gain leaves nothing to choose, so the flag is 0 and writeExposure and
    // the gain slot pass it over.
    d[ParamId::ExposureAGain] = {std::clamp<long long>(gDef, lo, hi), lo, hi, static_cast<unsigned char>(hi > lo)};
  }
  int hz = 0;
  if (sdk_.get_HZ && sdk_.get_HZ(handle_, &hz) >= 0)
    d[ParamId::PowerFrequency] = {std::clamp<long long>(hz, 0, kPowerCodeMax), 0, kPowerCodeMax, 1};
  // Without a model the flag word is 0: no conversion gain, and a trigger entry with flag 0.
  const unsigned long long flags = device_.model ? device_.model->flag : 0;
  if (flags & kFlagCg) {
    int cg = 0;
    // The model's flag decides that the entry exists, not this call: its result is not checked,
    // and cg starts at 0, the lowest mode.
    CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_CG, &cg);
    const bool hdr = (flags & kFlagCgHdr) != 0;
    const long long top = hdr ? BRISOMATCAM_CG_HDR : BRISOMATCAM_CG_HCG;
    const stParam mode = {std::clamp<long long>(cg, 0, top), 0, top, 1};
    d[ParamId::ConversionGain] = mode;
    // The HDR entry is a second copy of the same mode, over the same SDK option; onGainClicked
    // keeps the two equal.
    if (hdr) d[ParamId::HdrGain] = mode;
  }
  // A trigger-capable camera: the exposure time in trigger mode and its range.
  const stParam& time = d[ParamId::ExposureTime];
  d[ParamId::TriggerSwitch] = {
      time.value, time.min, time.max,
      static_cast<unsigned char>((flags & (kFlagTriggerSoftware | kFlagTriggerExternal)) != 0)};
  // The source (an index of the model's source list), the sequence count
  // and the model's flags with whether it has I/O lines.
  const bool ioLines = device_.model && device_.model->ioctrol > 0;
  const long long sources = (long long)TriggerSources(flags, ioLines).size();
  const int software = SoftwareSourceIndex(flags, ioLines);
  // With no software source the index falls back to 0. Three sources give the range 0 to 2; the
  // max keeps an empty list from giving -1 as its top. One source is no choice, so the flag needs
  // at least two.
  d[ParamId::TriggerSource] = {software >= 0 ? software : 0, 0, std::max(0ll, sources - 1),
                               static_cast<unsigned char>(sources > 1)};
  d[ParamId::TriggerNumber] = {1, 1, kTriggerCountMax, 1};
  // The value carries the whole flag word and has no range; the flag here tells of I/O lines, not
  // of support.
  d[ParamId::ModelFlags] = {(long long)flags, 0, 0, static_cast<unsigned char>(ioLines)};
  // The light's level, where the camera has a light (a highest level above 0).
  int lightMax = 0;
  int light = 0;
  // The order matters: the level is asked only once the maximum is known to be above 0, which also
  // gives the clamp below valid bounds.
  if (sdk_.get_Option && sdk_.get_Option(handle_, BRISOMATCAM_OPTION_LIGHTSOURCE_MAX, &lightMax) >= 0 && lightMax > 0 &&
      sdk_.get_Option(handle_, BRISOMATCAM_OPTION_LIGHTSOURCE, &light) >= 0) {
    lightLevel_ = std::clamp(light, 0, lightMax);
    d[ParamId::LightSource] = {lightLevel_, 0, lightMax, 1};
  }
  readAeRect();
}

// Sends the values held in current_ to the SDK, skipping entries with flag 0. Results are not
// checked, so one refused setting does not stop the next. The target goes under the flag of auto
// exposure because readExposure fills both together, and HdrGain needs no write of its own, having
// the same option and value as ConversionGain.
void KjUCamera::writeExposure() {
  const CameraParam& c = current_;
  if (c[ParamId::AutoExposureEnable].flag) {
    CallSdk(sdk_.put_AutoExpoEnable, handle_, int(c[ParamId::AutoExposureEnable].value));
    CallSdk(sdk_.put_AutoExpoTarget, handle_, static_cast<unsigned short>(c[ParamId::AutoExposureTarget].value));
  }
  if (c[ParamId::ExposureTime].flag) CallSdk(sdk_.put_ExpoTime, handle_, unsigned(c[ParamId::ExposureTime].value));
  if (c[ParamId::ExposureAGain].flag)
    CallSdk(sdk_.put_ExpoAGain, handle_, static_cast<unsigned short>(c[ParamId::ExposureAGain].value));
  if (c[ParamId::PowerFrequency].flag) CallSdk(sdk_.put_HZ, handle_, int(c[ParamId::PowerFrequency].value));
  if (c[ParamId::ConversionGain].flag)
    CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_CG, int(c[ParamId::ConversionGain].value));
}

// Refreshes aeRect_ from the camera. With no handle, no export or a refusal it becomes a null
// QRect, so an old region is not kept.
void KjUCamera::readAeRect() {
  BrisomatcamRect r{};
  if (!handle_ || !sdk_.get_AEAuxRect || sdk_.get_AEAuxRect(handle_, &r) < 0) {
    aeRect_ = QRect();
    return;
  }
  // The SDK's right and bottom lie one past the region, so the size is a plain difference: left
  // 100 and right 300 give a width of 200, while QRect::right() then says 299.
  aeRect_ = QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
}

void KjUCamera::getRects(QRect& abb, QRect& ae, QRect& awb) const {
  // The base goes first, as the cached rectangles must replace whatever it sets.
  KjCamera::getRects(abb, ae, awb);
  ae = aeRect_;
  awb = awbRect_;
  abb = abbRect_;
}

void KjUCamera::onPanelHideStatusChanged(int code) {
  if (!handle_) return;
  constexpr std::array<int, 3> kRegionCodes = {1, 2, 12};
  // Other codes need no fresh regions. For these three, all regions are read again before the
  // signal, so that a listener calling getRects gets the new ones.
  if (std::find(kRegionCodes.begin(), kRegionCodes.end(), code) == kRegionCodes.end()) return;
  readAeRect();
  readAwbRect();
  readAbbRect();
  emit auxRectChanged();
}

// Sends one region to the camera without announcing it, which is left to onAuxRectChangedFini. An
// empty rectangle is dropped, and white and black balance go to their own functions.
void KjUCamera::onAuxRectChanged(QRect rect, eAuxRectType type) {
  if (!handle_ || !rect.isValid()) return;
  if (type == AUXRECT_WB) {
    putAwbRect(rect);
    return;
  }
  if (type == AUXRECT_BB) {
    putAbbRect(rect);
    return;
  }
  if (type != AUXRECT_AE) return;
  // In the delivered picture's coordinates, as the view holds them.
  const BrisomatcamRect r{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
  const HRESULT hr = CallSdk(sdk_.put_AEAuxRect, handle_, &r);
  if (hr < 0) LogRefused("onAuxRectChanged", deviceId(), hr);
  // Read back after a refusal too, so aeRect_ holds the camera's region and not the one asked for.
  readAeRect();
}

void KjUCamera::onAuxRectChangedFini(QRect rect, eAuxRectType type) {
  onAuxRectChanged(rect, type);
  if (handle_ && (type == AUXRECT_AE || type == AUXRECT_WB || type == AUXRECT_BB)) emit auxRectChanged();
}

void KjUCamera::onAutoExpStateChanged(int state) {
  if (!handle_ || !current_[ParamId::AutoExposureEnable].flag) return;
  // Only a full check counts as on; Qt::PartiallyChecked turns auto exposure off.
  const bool on = state == Qt::Checked;
  const HRESULT hr = CallSdk(sdk_.put_AutoExpoEnable, handle_, on ? 1 : 0);
  if (hr < 0) {
    LogRefused("onAutoExpStateChanged", deviceId(), hr);
    return;
  }
  current_[ParamId::AutoExposureEnable].value = on ? 1 : 0;
  if (!on) {
    // There may be no live view, hence the test.
    if (KjVideoView* view = liveView()) view->hideAuxRect(AUXRECT_AE, true);
  }
  emit auxRectChanged();
}

// The common path of the target, time and gain slots. The put function gets the value already
// clamped and runs before this returns. The entry takes the new value only when the SDK accepts
// it.
void KjUCamera::putExposureValue(ParamId id, int value, eEvent labelEvent, const char* op,
                                 const std::function<HRESULT(long long)>& put) {
  stParam& p = current_[id];
  if (!handle_ || !p.flag) return;
  // Kept inside the camera's range; the panels show it at once.
  const long long v = Clamped(p, value);
  emit sendEvent(labelEvent, int(v));
  const HRESULT hr = put(v);
  if (hr < 0) {
    LogRefused(op, deviceId(), hr);
    return;
  }
  p.value = v;
}

void KjUCamera::onExpTgtValueChanged(int value) {
  putExposureValue(ParamId::AutoExposureTarget, value, EVENT_AE_TARGET, "onExpTgtValueChanged", [this](long long v) {
    return CallSdk(sdk_.put_AutoExpoTarget, handle_, static_cast<unsigned short>(v));
  });
}

void KjUCamera::onExpTimeValueChanged(int value) {
  putExposureValue(ParamId::ExposureTime, value, EVENT_EXPTIME_LABEL, "onExpTimeValueChanged",
                   [this](long long v) { return CallSdk(sdk_.put_ExpoTime, handle_, unsigned(v)); });
}

void KjUCamera::onExpGainValueChanged(int value) {
  putExposureValue(ParamId::ExposureAGain, value, EVENT_GAIN_LABEL, "onExpGainValueChanged", [this](long long v) {
    // The cast loses nothing: the gain's range was read as unsigned shorts and v lies inside it.
    return CallSdk(sdk_.put_ExpoAGain, handle_, static_cast<unsigned short>(v));
  });
}

void KjUCamera::onGainClicked(int mode, bool) {
  stParam& p = current_[ParamId::ConversionGain];
  if (mode < 0 || !handle_ || !p.flag) return;
  // A mode above the camera's highest is refused and logged, not clamped, since the modes are
  // separate choices and the nearest one would not be what was asked.
  if (mode > p.max) {
    AppLogWarning("onGainClicked", QStringLiteral("%1: no conversion-gain mode %2").arg(deviceId()).arg(mode));
    return;
  }
  const HRESULT hr = CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_CG, mode);
  if (hr < 0) {
    LogRefused("onGainClicked", deviceId(), hr);
    return;
  }
  p.value = mode;
  if (current_[ParamId::HdrGain].flag) current_[ParamId::HdrGain].value = mode;
}

void KjUCamera::onLightFrequencyClicked(int code, bool) {
  stParam& p = current_[ParamId::PowerFrequency];
  // Codes are names, not a scale: clamping 3 to 2 would select DC, so a code out of range is
  // dropped.
  if (!handle_ || !p.flag || code < 0 || code > kPowerCodeMax) return;
  const HRESULT hr = CallSdk(sdk_.put_HZ, handle_, code);
  if (hr < 0) {
    LogRefused("onLightFrequencyClicked", deviceId(), hr);
    return;
  }
  p.value = code;
}

// Takes over the time and gain the SDK now reports, without writing to the camera. Each is stored
// and announced only when it differs from the entry, so a repeated event with equal values sends
// nothing.
void KjUCamera::onExposureEvent() {
  unsigned time = 0;
  stParam& t = current_[ParamId::ExposureTime];
  if (t.flag && sdk_.get_ExpoTime && sdk_.get_ExpoTime(handle_, &time) >= 0 && time != t.value) {
    t.value = time;
    emit sendEvent(EVENT_EXPTIME, int(time));
  }
  unsigned short gain = 0;
  stParam& g = current_[ParamId::ExposureAGain];
  if (g.flag && sdk_.get_ExpoAGain && sdk_.get_ExpoAGain(handle_, &gain) >= 0 && gain != g.value) {
    g.value = gain;
    emit sendEvent(EVENT_GAIN, int(gain));
  }
}
