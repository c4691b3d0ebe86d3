// The SDK camera's flat-field and fixed-pattern correction: a reference of
// a number of frames (the option set to the count with the marker
// 0xff000000, then the one-shot capture), its progress read from the
// option's status word with every frame delivered, and the correction on
// or off. The correction itself is the SDK's.
#include <algorithm>
#include <array>

#include "camera/sdk_call.h"
#include "camera/sdk_camera.h"
#include "sdk/lib_loader.h"

namespace {
constexpr unsigned kFramesMarker = 0xff000000u;
constexpr int kFramesMax = 0xFF;

struct CorrectionKind {
  unsigned option;
  decltype(SdkFunctions::FfcOnce) SdkFunctions::*once;
  void (KjCamera::*progress)(int, int);
  eEvent unavailable;
  const char* captureOp;
  const char* enableOp;
};
const std::array<CorrectionKind, 2> kCorrections = {{
    {BRISOMATCAM_OPTION_FFC, &SdkFunctions::FfcOnce, &KjCamera::ffcCapture, EVENT_FFC_UNAVAILABLE, "onCaptureFfc",
     "onFfcEnabled"},
    {BRISOMATCAM_OPTION_FPNC, &SdkFunctions::FpncOnce, &KjCamera::fpncCapture, EVENT_FPNC_UNAVAILABLE, "onCaptureFpnc",
     "onFpncEnabled"},
}};
}  // namespace

void KjUCamera::captureCorrection(int kind, int frames) {
  if (!handle_) return;
  const CorrectionKind& k = kCorrections[size_t(kind)];
  const int n = std::clamp(frames, 1, kFramesMax);
  HRESULT hr = CallSdk(sdk_.put_Option, handle_, k.option, int(kFramesMarker | unsigned(n)));
  if (hr >= 0) hr = CallSdk(sdk_.*k.once, handle_);
  if (hr < 0) {
    LogRefused(k.captureOp, deviceId(), hr);
    emit sendEvent(k.unavailable, 0);
    return;
  }
  correctionAsked_[size_t(kind)] = n;
  (this->*k.progress)(0, n);
}

void KjUCamera::enableCorrection(int kind, bool on) {
  if (!handle_) return;
  const CorrectionKind& k = kCorrections[size_t(kind)];
  const HRESULT hr = CallSdk(sdk_.put_Option, handle_, k.option, on ? 1 : 0);
  if (hr < 0) LogRefused(k.enableOp, deviceId(), hr);
}

void KjUCamera::pollCorrections() {
  for (size_t i = 0; i < kCorrections.size(); ++i) {
    int& asked = correctionAsked_[i];
    if (asked == 0) continue;
    const CorrectionKind& k = kCorrections[i];
    int word = 0;
    if (CallSdk(sdk_.get_Option, handle_, k.option, &word) < 0) continue;
    const int taken = (word >> 8) & 0xFF;
    const int total = (word >> 16) & 0xFF;
    if (total > 0) {  // still capturing
      (this->*k.progress)(taken, total);
      continue;
    }
    const int done = asked;
    asked = 0;
    if ((word & BRISOMATCAM_CORRECTION_STATE_MASK) == BRISOMATCAM_CORRECTION_NONE) {
      AppLogWarning(k.captureOp, QStringLiteral("%1: the reference was not made").arg(deviceId()));
      (this->*k.progress)(0, 0);
      emit sendEvent(k.unavailable, 0);
      continue;
    }
    (this->*k.progress)(done, 0);
  }
}

void KjUCamera::onCaptureFfc(int frames) { captureCorrection(0, frames); }

void KjUCamera::onCaptureFpnc(int frames) { captureCorrection(1, frames); }

void KjUCamera::onFfcEnabled(bool on) { enableCorrection(0, on); }

void KjUCamera::onFpncEnabled(bool on) { enableCorrection(1, on); }
