// The auto-exposure controller of a pipeline starts settling again after a
// change of its inputs: `aeSteps` - 1 steps to go, no frames counted yet.
// The caller holds the controller's lock (p.ae.lock).
#pragma once

#include <cstdint>

namespace bcam {

template <class P>
void RestartSettling(P& p, uint32_t aeSteps) {
  p.ae.step = static_cast<int32_t>(aeSteps) - 1;
  p.ae.frames = 0;
}

}  // namespace bcam
