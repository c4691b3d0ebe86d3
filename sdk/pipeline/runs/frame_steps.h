// The small steps that belong to the frame runs themselves, and the band
// body. Used by the runs and by their tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pipeline/core/pipeline.h"

namespace bcam {

// Width, height and pattern code that every step of a run works with.
struct RunGeometry {
  int32_t width;
  int32_t height;
  uint8_t pattern;
};

// The region's size (or the pipeline's), the pattern shifted to the
// region's origin, then divided by a bin factor above 1 and made even.
// Stores region and bin in the pipeline.
template <class T>
RunGeometry BeginRun(Pipeline<T>& p, const PlRect* region, uint8_t bin);

// Whether this frame measures white balance (one-shot request, continuous
// interval in ms, or every frame but each |N|-th); advances the counter.
template <class T>
bool WbTrigger(Pipeline<T>& p);

// Mono stage: process callback 'D', then the user demosaic callback, else
// mono row i to output row i (top-down) or height-1-i; 3 or 4 samples per
// pixel repeat the sample (a fourth sample gets 0).
template <class T>
void MonoExpand(Pipeline<T>& p, uint8_t still, int32_t width, int32_t height, T* mono, T* out);

// Every sample of the frame (rows of exactly width samples) through the
// application's linear table, the kit first when its table switch is on.
template <class T>
void LinearStep(Pipeline<T>& p, T* frame, int32_t width, int32_t height);

// Each colour sample c becomes c - level when above it, else 0 (levels
// R, G, B; sample order by `bgr`).
template <class T>
void SubBlackRgb(const uint16_t levels[3], bool bgr, int32_t width, int32_t height, T* image, unsigned channels);

// Hardware histogram block after a frame: when bit 0 of its byte 2064 is
// set, its 256 64-bit counts go into all four outputs (statistics lock).
template <class T>
void HwHistogramToFloat(Pipeline<T>& p, const uint8_t* block);

// Moves a crop of a frame to its start (and a trailer behind it).
void CropFrame(uint8_t* frame, uint32_t fullWidth, uint32_t fullHeight, uint32_t cropWidth, uint32_t cropRows,
               uint32_t cropLeft, uint32_t cropTop, uint32_t bytesPerPixel, uint32_t trailer);

// Sums the band histograms of bands 0..bands-1 into the four outputs under
// the statistics lock; mono: every output gets the sum of the first ones.
template <class T>
void MergeBandHistograms(Pipeline<T>& p, unsigned bands, bool mono);

// The band steps (vignetting, colour, band histogram, level range, curve)
// on `rows` rows from `start`; a worker tests the stop byte before each.
template <class T>
void BandStep(Pipeline<T>& p, uint32_t rows, T* start, unsigned band, bool onWorker);

// Entry of the band workers.
template <class T>
void BandBody(void* owner, unsigned band, uint8_t* start, uint32_t rows, bool onWorker);

}  // namespace bcam
