// Frame statistics of a pipeline: the frame histogram (luma, red, green,
// blue; 256 bins each) counted per band after the colour stage, the
// full-depth histogram handed to the application's second callback, and the
// blinking overlay of the AE rectangle.
//
// All run on the pipeline thread (band counts also on the band workers, each
// into its own arrays); publication takes the statistics lock.
#pragma once

#include <cstdint>

#include "pipeline/core/pipeline.h"

namespace bcam {

// Counts `rows` rows of an output image (width pixels of the pipeline's
// channel count, rows padded to 4 bytes) into four arrays of 256 counters,
// first cleared: luma Y, R, G, B; in monochrome mode only Y, from the first
// sample. 16-bit samples fall into bin value >> (depth - 8).
template <class T>
void HistogramStep(Pipeline<T>& p, const T* image, int32_t width, int32_t rows, bool mono, uint32_t counts[4][256]);
// The same counts added to what the arrays hold (a band counted block by
// block).
template <class T>
void HistogramAdd(Pipeline<T>& p, const T* image, int32_t width, int32_t rows, bool mono, uint32_t counts[4][256]);
// The same over a whole frame in one pass, published as the frame histogram
// (monochrome mode: the Y counts in all four arrays).
template <class T>
void HistogramStep(Pipeline<T>& p, const T* image, int32_t width, int32_t height, bool mono);
// The full-depth histogram of a finished frame to the application's second
// callback, unless its rate limiter refuses the frame: 2^depth counts of the
// first sample (monochrome mode, depth | 0x8000 passed), else R, G and B
// arrays in that order. The counts belong to the pipeline.
template <class T>
void FullHistogramStep(Pipeline<T>& p, const T* image, int32_t width, int32_t height, bool mono);
// Inverts the first samples of every pixel inside the AE rectangle on three
// frames out of four. The rectangle counts rows from the picture's top:
// rectangle row y is image row y of a `topDown` image, else image row
// height - 1 - y.
template <class T>
void AeRectOverlay(Pipeline<T>& p, T* image, int32_t width, int32_t height, bool topDown);

// The histogram request: callback, context and request word (bit 0: this
// frame only; any other bit: every frame). A null callback stops it.
template <class T>
void PL_SetHistogram(Pipeline<T>* p, BrisomatcamHistogramCallback callback, void* ctx, uint32_t request);
// The full-depth callback; a non-null context restarts its rate limiter.
template <class T>
void PL_SetHistogramV2(Pipeline<T>* p, BrisomatcamHistogramCallbackV2 callback, void* ctx);

}  // namespace bcam
