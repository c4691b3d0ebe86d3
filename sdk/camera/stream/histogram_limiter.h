// The rate limiter of a new pipeline's full-depth histogram: a frame-rate
// counter at the pipeline's limit, when it has one.
#pragma once

#include <cstdint>

namespace bcam {

template <class T>
struct Pipeline;

void InstallHistogramLimiter(Pipeline<uint8_t>& p);
void InstallHistogramLimiter(Pipeline<uint16_t>& p);

}  // namespace bcam
