// Vignetting correction in a pipeline: its settings, its two tables and its
// band step.
//
// Amount (radians, -100..100) and mid point (0..0.25) live in the settings
// block; the tables are built for the pipeline's frame size by the setter's
// thread under the settings lock and published with the other tables
// (pl_tables.h), so a frame uses the maps it took at its start. The step
// runs only while the enable byte is set and the frame has maps.
#pragma once

#include <cstdint>

#include "pipeline/core/pipeline.h"

namespace bcam {

// Stores both values clamped; rebuilds the tables when the correction is
// on and they exist. Returns 0.
template <class T>
int PL_SetVignet(Pipeline<T>* p, double amount, double mid);
// Switching on builds the tables anew (false, and the switch left off, when
// memory runs out); switching off keeps them.
template <class T>
bool PL_EnableVignet(Pipeline<T>* p, bool on);
template <class T>
bool PL_VignetEnabled(const Pipeline<T>* p);
// A new pipeline whose settings block has the correction on builds its
// tables (the settings lock held), so that the correction goes on across a
// rebuilt pipeline.
template <class T>
void RebuildVignetLocked(Pipeline<T>& p);

// The enable byte is set and the frame in progress has the tables.
template <class T>
bool VignetOn(Pipeline<T>& p);
// `rows` rows of the frame from frame row `firstRow`, the first at `image`,
// `channels` samples per pixel.
template <class T>
void VignetStep(Pipeline<T>& p, T* image, int32_t width, int32_t rows, uint32_t firstRow, unsigned channels);
// A still of any size while the enable byte is set: both tables built for
// the still's own width x height from the current amount and mid point,
// applied to the whole image and freed (the published tables belong to the
// pipeline's frame size). Out of memory: logged, the image left as it is.
template <class T>
void VignetStillStep(Pipeline<T>& p, T* image, int32_t width, int32_t height, unsigned channels);
// The frame row of a band's first row in the image the bands split.
template <class T>
uint32_t BandFirstRow(const Pipeline<T>& p, const T* start, int32_t width);

}  // namespace bcam
