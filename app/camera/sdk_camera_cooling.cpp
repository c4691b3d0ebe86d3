// The SDK camera's cooling and heating: the cooler on or off with its
// target (tenths of a degree Celsius in the SDK, whole degrees from the
// panel), the fan's speed and the heater's level. An entry is supported
// when the SDK answers it at open; a value outside the camera's range is
// kept inside it before it reaches the SDK.
#include <algorithm>

#include "camera/sdk_call.h"
#include "camera/sdk_camera.h"
#include "sdk/lib_loader.h"

namespace {
// A range word of the SDK: maximum in bits 16-31, minimum in bits 0-15, both signed.
void RangeOfWord(int word, long long* min, long long* max) {
  *min = static_cast<short>(word & 0xFFFF);
  *max = static_cast<short>((unsigned(word) >> 16) & 0xFFFF);
  if (*min > *max) std::swap(*min, *max);
}
}  // namespace

void KjUCamera::readCooling(CameraParam& d) {
  int v = 0;
  if (CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_TEC, &v) >= 0) d[ParamId::TecSwitch] = {v != 0, 0, 1, 1};
  int target = 0, range = 0;
  if (CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_TECTARGET, &target) >= 0) {
    long long lo = target, hi = target;
    if (CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_TECTARGET_RANGE, &range) >= 0)
      RangeOfWord(range, &lo, &hi);
    d[ParamId::TargetTempture] = {std::clamp<long long>(target, lo, hi), lo, hi, 1};
  }
  const HRESULT fanMax = CallSdk(sdk_.get_FanMaxSpeed, handle_);
  if (fanMax > 0 && CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_FAN, &v) >= 0)
    d[ParamId::FanSpeedValue] = {std::clamp<long long>(v, 0, fanMax), 0, fanMax, 1};
  int heatMax = 0;
  if (CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_HEAT_MAX, &heatMax) >= 0 && heatMax > 0 &&
      CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_HEAT, &v) >= 0)
    d[ParamId::HeatValue] = {std::clamp<long long>(v, 0, heatMax), 0, heatMax, 1};
}

void KjUCamera::writeCooling() {
  const CameraParam& c = current_;
  if (c[ParamId::TargetTempture].flag)
    CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_TECTARGET, int(c[ParamId::TargetTempture].value));
  if (c[ParamId::FanSpeedValue].flag)
    CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_FAN, int(c[ParamId::FanSpeedValue].value));
  if (c[ParamId::HeatValue].flag)
    CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_HEAT, int(c[ParamId::HeatValue].value));
}

bool KjUCamera::putLevel(ParamId id, unsigned option, long long value, const char* op) {
  stParam& p = current_[id];
  if (!handle_ || !p.flag) return false;
  const long long v = std::clamp(value, p.min, p.max);
  const HRESULT hr = CallSdk(sdk_.put_Option, handle_, option, int(v));
  if (hr < 0) {
    LogRefused(op, deviceId(), hr);
    return false;
  }
  p.value = v;
  return true;
}

void KjUCamera::onTecStatusChanged(bool on, int degrees) {
  stParam& tec = current_[ParamId::TecSwitch];
  if (!handle_ || !tec.flag) return;
  const HRESULT hr = CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_TEC, on ? 1 : 0);
  if (hr < 0) {
    LogRefused("onTecStatusChanged", deviceId(), hr);
    return;
  }
  tec.value = on ? 1 : 0;
  if (on) onTecTempChanged(degrees);
}

void KjUCamera::onTecTempChanged(int degrees) {
  if (!current_[ParamId::TecSwitch].flag) return;
  // Tenths of a degree, as the 16-bit value the camera takes.
  const short tenths = static_cast<short>(std::clamp(degrees, -3276, 3276) * 10);
  putLevel(ParamId::TargetTempture, BRISOMATCAM_OPTION_TECTARGET, tenths, "onTecTempChanged");
}

void KjUCamera::onFanSpeedLevelChanged(int level) {
  putLevel(ParamId::FanSpeedValue, BRISOMATCAM_OPTION_FAN, level, "onFanSpeedLevelChanged");
}

void KjUCamera::onHeatLevelChanged(int level) {
  putLevel(ParamId::HeatValue, BRISOMATCAM_OPTION_HEAT, level, "onHeatLevelChanged");
}
