#include "camera/stream/gige_front_buffers.h"

#include <memory>
#include <utility>

#include "camera/buffers/frame_buffers.h"
#include "camera/object/pl_base.h"

namespace bcam {

GigeFrameCallbacks GigeFrameCallbacksOf(GigeFrontBufferCalls calls) {
  auto c = std::make_shared<const GigeFrontBufferCalls>(std::move(calls));
  GigeFrameCallbacks out;
  out.freeCount = [c] { return c->freeCount ? c->freeCount() : 0; };
  out.acquire = [c](FrontBuffer* want) {
    FrontBuffer* b = c->acquire ? c->acquire(want) : nullptr;
    return b == nullptr ? GigeFrameSlot{} : GigeFrameSlot{b, b->data, b->capacity};
  };
  out.imageBytes = [](const FrontBuffer* b, uint32_t width, uint32_t height) {
    // The size rule counts the trailer of the buffer's last frame: not
    // part of this image.
    return PlBase::CalcFrameBytes(b, width, height) - b->trailerLength;
  };
  out.done = [c](FrontBuffer* b, const GigeFrameEnd& end) {
    b->trailerLength = end.length != 0 ? end.trailer : 0;
    // A packet driver's frame keeps the driver's reference in the tag.
    if (end.length != 0) b->tag = end.driver ? end.reference : end.frame;
    if (c->done) c->done(b, end.length, end.driver);
  };
  return out;
}

}  // namespace bcam
