// The active pipeline of a parameter layer: the 8-bit one when it exists,
// else the 16-bit one. Both forms share the fields the parameter layer
// reads and writes, so one generic body serves both.
#pragma once

#include <utility>

#include "camera/object/pl_base.h"
#include "pipeline/core/pipeline.h"

namespace bcam {

// Runs `f(pipeline)` on the active pipeline; false (f not run) without one.
template <class Layer, class F>
bool OnActivePipeline(Layer& layer, F&& f) {
  if (layer.pipeline8 != nullptr) {
    std::forward<F>(f)(*layer.pipeline8);
    return true;
  }
  if (layer.pipeline16 != nullptr) {
    std::forward<F>(f)(*layer.pipeline16);
    return true;
  }
  return false;
}

}  // namespace bcam
