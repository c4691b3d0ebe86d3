// The SDK camera's motorised lens: the autofocus mode (the lens models)
// and the focus motor's position (the models with a focus motor), each
// supported when the SDK answers it at open. A position outside the
// motor's range is kept inside it.
#include <algorithm>

#include "camera/sdk_call.h"
#include "camera/sdk_camera.h"
#include "sdk/lib_loader.h"

void KjUCamera::readLens(CameraParam& d) {
  int mode = 0;
  const bool lens = CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_AFMODE, &mode) >= 0;
  VaskcamFocusMotor motor{};
  const bool focus = CallSdk(sdk_.get_FocusMotor, handle_, &motor) >= 0 && motor.maxPosition > motor.minPosition;
  if (lens || focus) d[ParamId::AfMode] = {mode == 1 ? 1 : 0, 0, 1, 1};
  if (focus)
    d[ParamId::AfPosition] = {std::clamp(motor.position, motor.minPosition, motor.maxPosition), motor.minPosition,
                              motor.maxPosition, 1};
}

void KjUCamera::onAfModeChanged(int mode) {
  stParam& p = current_[ParamId::AfMode];
  if (!handle_ || !p.flag || mode < 0) return;
  const HRESULT hr = CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_AFMODE, mode);
  if (hr < 0) {
    LogRefused("onAfModeChanged", deviceId(), hr);
    return;
  }
  if (mode <= 1) p.value = mode;
}

void KjUCamera::onAfPositionChanged(int position) {
  stParam& p = current_[ParamId::AfPosition];
  if (!handle_ || !p.flag) return;
  const long long v = std::clamp<long long>(position, p.min, p.max);
  const HRESULT hr = CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_FOCUSPOS, int(v));
  if (hr < 0) {
    LogRefused("onAfPositionChanged", deviceId(), hr);
    return;
  }
  p.value = v;
}
