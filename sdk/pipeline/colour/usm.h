// The unsharp-mask setting of a pipeline and its frame step.
//
// The setting is one packed word (strength bits 0-15, 0..500, 0 = off;
// radius bits 16-23, 1..10, 0 meaning 2; threshold bits 24-31), written by
// the parameter layer's thread and read once per frame. The step sharpens
// the finished frame in place on the pipeline thread, with buffers the
// pipeline keeps from the first sharpened frame on.
#pragma once

#include <cstdint>

#include "brisomatcam.h"
#include "pipeline/core/pipeline.h"

namespace bcam {

// E_INVALIDARG (the setting kept) for a strength above 500 or a radius
// above 10; else stored, S_OK.
template <class T>
HRESULT PL_SetUSM(Pipeline<T>* p, uint32_t packed);
// The same from the three values (a new pipeline gets the layer's).
template <class T>
void PL_SetUsm(Pipeline<T>& p, uint16_t strength, uint8_t radius, uint8_t threshold);

// amount = strength x 128 / 100; nothing when 0. `channels` samples per
// pixel, rows padded as the pipeline's images.
template <class T>
void UsmStep(Pipeline<T>& p, T* frame, int32_t width, int32_t height, unsigned channels);

}  // namespace bcam
