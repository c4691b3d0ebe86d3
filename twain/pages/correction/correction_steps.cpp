/*
 * Turns the frame-count text and the camera's packed status into values, and orders the camera
 * calls around a capture. Camera access goes through the function pointers in CorrectionCalls, and
 * nothing is kept between calls. A start may close the shutter; the step after a later status read
 * opens it again.
 */
#include "pages/correction/correction_steps.h"

#include "pages/typed_unsigned.h"

namespace bcam::twain {

unsigned CaptureQuantity(const wchar_t* text) {
  uint64_t n = 0;
  // The limits apply to the 64-bit number, before the cast: 4294967297 gives 99, where casting
  // first would give 1.
  if (!ParseUnsignedField(text, n) || n < kMinCaptureFrames) return kMinCaptureFrames;
  return n > kMaxCaptureFrames ? kMaxCaptureFrames : static_cast<unsigned>(n);
}

CorrectionView ViewOfCorrectionStatus(uint32_t status) {
  static constexpr CorrectionView::Enable kStates[] = {CorrectionView::Enable::kNone, CorrectionView::Enable::kOn,
                                                       CorrectionView::Enable::kOff};
  CorrectionView view;
  const uint32_t state = status & BRISOMATCAM_CORRECTION_STATE_MASK;
  // A state beyond the table keeps kLeave.
  if (state < sizeof kStates / sizeof kStates[0]) view.enable = kStates[state];
  // With 0x0A03 above the low byte, taken is 3, asked is 10 and a capture is running.
  view.taken = status >> 8 & 0xFF;
  view.asked = status >> 16 & 0xFF;
  view.capturing = view.asked != 0;
  return view;
}

bool CameraHasOption(const CorrectionCalls& calls, HVaskcam camera, unsigned option) {
  return calls.getOption(camera, option, nullptr) != BRISOMATCAM_E_NOTIMPL;
}

HRESULT StartCorrectionCapture(const CorrectionCalls& calls, HVaskcam camera, unsigned option, unsigned frames,
                               bool useShutter) {
  HRESULT hr = calls.putOption(camera, option, BRISOMATCAM_CORRECTION_FRAMES(frames));
  if (hr < 0) return hr;
  // The shutter closes before the first frame is averaged, so that no frame
  // of the dark field is taken with light.
  const bool shutter = useShutter && CameraHasOption(calls, camera, BRISOMATCAM_OPTION_MECHANICAL_SHUTTER);
  if (shutter) {
    hr = calls.putOption(camera, BRISOMATCAM_OPTION_MECHANICAL_SHUTTER, 1);
    if (hr < 0) return hr;
  }
  hr = calls.once(camera);
  // The result of reopening is dropped, so the caller still gets the reason the capture did not
  // start.
  if (hr < 0 && shutter) calls.putOption(camera, BRISOMATCAM_OPTION_MECHANICAL_SHUTTER, 0);
  return hr;
}

void ReopenShutterAfterCapture(const CorrectionCalls& calls, HVaskcam camera, const CorrectionView& view,
                               bool useShutter) {
  if (useShutter && !view.capturing && CameraHasOption(calls, camera, BRISOMATCAM_OPTION_MECHANICAL_SHUTTER))
    calls.putOption(camera, BRISOMATCAM_OPTION_MECHANICAL_SHUTTER, 0);
}

}  // namespace bcam::twain
