// A call on the active pipeline of a parameter layer (the 8-bit one when it
// exists, else the 16-bit one), given by pointer; camera/stream/
// active_pipeline.h has the form that passes a reference.
#pragma once

#include "camera/object/pl_base.h"

namespace bcam {

// Runs `fn` on the active pipeline; false (fn not run) without one.
template <class F>
bool OnActive(const PlBase& layer, F&& fn) {
  if (layer.pipeline8 != nullptr) {
    fn(layer.pipeline8);
    return true;
  }
  if (layer.pipeline16 != nullptr) {
    fn(layer.pipeline16);
    return true;
  }
  return false;
}

}  // namespace bcam
