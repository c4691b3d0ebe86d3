// The imaging kit's look-up path of a pipeline, with its per-use cache.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pipeline/core/pipeline.h"

namespace bcam {

// The kit's table path for one image (rows `strideSamples` apart), with
// the cache rebuilt when the table's revision or the size changed; false
// when the kit did not run.
template <class T>
bool KitLut(Pipeline<T>& p, KitLutCache& cache, const T* const* tables, int count, uint32_t version, T* image,
            int32_t w, int32_t h, unsigned channels, size_t strideSamples);

}  // namespace bcam
