// Steps of the frame runs whose work is built in their own units later
// (balance measurements, colour, statistics, persistence). Each is called at its place in the runs with the
// pipeline first and leaves the frame and the pipeline as they are.
#pragma once

#include "pipeline/core/pipeline.h"

namespace bcam {

#define BCAM_PENDING_STEP(name)  \
  template <class T, class... A> \
  inline void name(Pipeline<T>&, A&&...) {}

// Colour, tone, statistics.
BCAM_PENDING_STEP(HwHistogramStep)
// Settings persistence, tables and limiter.

#undef BCAM_PENDING_STEP

}  // namespace bcam
