// Steps of the frame runs whose work is built in their own units later
// (corrections, balance measurements, colour, statistics, sharpening, defect
// repair, persistence). Each is called at its place in the runs with the
// pipeline first and leaves the frame and the pipeline as they are.
#pragma once

#include "pipeline/pipeline.h"

namespace bcam {

#define BCAM_PENDING_STEP(name)  \
  template <class T, class... A> \
  inline void name(Pipeline<T>&, A&&...) {}

// Flat-field, dark-field and fixed-pattern capture and apply.
BCAM_PENDING_STEP(FfcAccumulateRaw)
BCAM_PENDING_STEP(FfcAccumulateMono)
BCAM_PENDING_STEP(FfcAccumulateBmp)
BCAM_PENDING_STEP(FfcApply)
BCAM_PENDING_STEP(FfcApplyBmp)
BCAM_PENDING_STEP(DfcAccumulateRaw)
BCAM_PENDING_STEP(DfcAccumulateBmp)
BCAM_PENDING_STEP(DfcSubtract)
BCAM_PENDING_STEP(DfcSubtractBmp)
BCAM_PENDING_STEP(DfcHotPixelFix)
BCAM_PENDING_STEP(FpncAccumulateRaw)
BCAM_PENDING_STEP(FpncAccumulateMono)
BCAM_PENDING_STEP(FpncAccumulateBmp)
BCAM_PENDING_STEP(FpncApply)
BCAM_PENDING_STEP(FpncApplyBmp)
// Colour, tone, statistics.
BCAM_PENDING_STEP(HwHistogramStep)
// Static defect repair of a raw frame (list, full width and height, frame,
// region or none), called by the camera object on the raw frame.
BCAM_PENDING_STEP(DefectFix)
// Sharpening and dynamic defect repair.
BCAM_PENDING_STEP(DynamicDefectRgb)
BCAM_PENDING_STEP(DynamicDefectMono)
// Settings persistence, tables and limiter.

#undef BCAM_PENDING_STEP

}  // namespace bcam
