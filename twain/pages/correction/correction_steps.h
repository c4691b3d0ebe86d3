// The rules of the correction sections that need no window: the number of
// frames a capture averages, what the camera's correction status shows, and
// the order of the camera calls that start a capture. Pure steps.
#pragma once

#include <cstdint>

#include "brisomatcam.h"

namespace bcam::twain {

constexpr unsigned kMinCaptureFrames = 1;
constexpr unsigned kMaxCaptureFrames = 99;

// The frames to average for the quantity field's text: an unsigned number
// (a pasted text longer than the field's two characters as well), limited
// to 1..99 while still wide; empty, unreadable or 0 gives 1.
unsigned CaptureQuantity(const wchar_t* text);

// The camera's correction status as the section shows it.
struct CorrectionView {
  enum class Enable { kLeave, kNone, kOn, kOff };
  Enable enable = Enable::kLeave;  // kNone: no correction to switch or export
  bool capturing = false;          // frames are still being averaged
  unsigned taken = 0, asked = 0;   // while capturing
};
CorrectionView ViewOfCorrectionStatus(uint32_t status);

// The camera calls a capture makes, through a seam the pages bind to the
// camera's interface.
struct CorrectionCalls {
  HRESULT (*putOption)(HVaskcam camera, unsigned option, int value);
  HRESULT (*getOption)(HVaskcam camera, unsigned option, int* value);
  HRESULT (*once)(HVaskcam camera);
};

// Sets the frame count, then (with `useShutter` and a camera that has a
// mechanical shutter) closes the shutter, then starts the capture; a
// capture that does not start opens the shutter again. The result of the
// first call that failed, else of the start.
HRESULT StartCorrectionCapture(const CorrectionCalls& calls, HVaskcam camera, unsigned option, unsigned frames,
                               bool useShutter);

// After a status read: with `useShutter`, a camera with a mechanical
// shutter and no capture running gets its shutter opened again.
void ReopenShutterAfterCapture(const CorrectionCalls& calls, HVaskcam camera, const CorrectionView& view,
                               bool useShutter);

// Whether the camera implements `option` (a read without an output place
// answers E_NOTIMPL otherwise).
bool CameraHasOption(const CorrectionCalls& calls, HVaskcam camera, unsigned option);

}  // namespace bcam::twain
