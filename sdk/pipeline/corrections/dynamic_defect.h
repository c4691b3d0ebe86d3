// Dynamic defect repair of the finished frame (kernels/defects/dynamic_defect.h)
// and its two percentages: T1 for cold pixels, T2 for hot ones, 0..100, 0
// switching that test off. The steps do nothing on a camera that repairs
// such pixels itself (device capability bit 33), which gets the
// percentages instead.
#pragma once

#include <cstdint>
#include <functional>

#include "brisomatcam.h"
#include "pipeline/core/pipeline.h"

namespace bcam {

// The device's dynamic-defect setter.
using DynamicDefectForward = std::function<HRESULT(uint16_t t1, uint16_t t2)>;

// E_INVALIDARG (logged as "SetDynamicDefect") when either value is above
// 100; E_UNEXPECTED without a pipeline; S_FALSE when both equal the stored
// values; else stored and S_OK, then, on a camera that repairs dynamic
// defects itself, the result of `forward` with the two values.
template <class T>
HRESULT PL_SetDynamicDefect(Pipeline<T>* p, uint16_t t1, uint16_t t2, const DynamicDefectForward& forward);

// The colour step over an RGB image of 3 or 4 channels (rows padded as the
// pipeline's images) and the monochrome step over the raw frame (rows of exactly w
// samples).
template <class T>
void DynamicDefectRgb(Pipeline<T>& p, T* image, int32_t w, int32_t h, unsigned channels);
template <class T>
void DynamicDefectMono(Pipeline<T>& p, T* frame, int32_t w, int32_t h);

}  // namespace bcam
