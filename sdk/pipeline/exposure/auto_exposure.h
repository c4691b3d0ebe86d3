// The per-frame auto-exposure hook of a pipeline: runs the camera object's
// controller on a grabbed frame and hands a changed exposure time and gain
// to the camera.
//
// Runs on the camera object's grab thread; the controller updates time,
// gain and status under the pipeline's auto-exposure lock, and the
// callbacks run after it is released.
#pragma once

#include "brisomatcam.h"
#include "pipeline/core/pipeline.h"

namespace bcam {

// Event codes of the controller.
inline constexpr int kAeEventStable = 13;
inline constexpr int kAeEventOnceUnstable = 14;

// Nothing while auto exposure is off, a correction is being captured or no
// controller is installed. Otherwise the controller runs; equal time and
// gain are "idle" (a controller that just went idle makes the next frame
// usable), a change is reported through the exposure callback, and a
// non-zero controller event through the event callback.
// `trailer` is the count of bytes the device sent behind the samples
// (ae_controller.h).
template <class T>
void PL_AutoExposure(Pipeline<T>& p, const T* frame, const PlRect* region, const VaskcamFrameHeader* header,
                     uint32_t trailer);

}  // namespace bcam
