// The GigE stream engines' view of the camera's front buffers: a free
// buffer's memory for the engine to fill, the image size its pixel format
// and ROI give, and the frame's end written back into the buffer (frame
// number as its tag, trailer length) before the camera's own callable sees
// it.
#pragma once

#include <cstdint>
#include <functional>

#include "gige/stream/engine.h"

namespace bcam {

struct FrontBuffer;

struct GigeFrontBufferCalls {
  std::function<int32_t()> freeCount;
  // A free front buffer (that very one when given, else the first), or null.
  std::function<FrontBuffer*(FrontBuffer*)> acquire;
  // The frame ends in `buffer`: `length` bytes (0: dropped, the buffer goes
  // back); `driver` as in GigeFrameEnd.
  std::function<void(FrontBuffer* buffer, uint32_t length, bool driver)> done;
};

GigeFrameCallbacks GigeFrameCallbacksOf(GigeFrontBufferCalls calls);

}  // namespace bcam
