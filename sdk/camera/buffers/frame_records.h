// The frame records a host-side window takes from the camera object's
// queues and gives back: a preview record is drawn straight from its buffer
// and returned to the free queue for the pipeline to refill; a still record
// is ended by releasing its buffer. Every queue step runs under the
// back-buffer mutex; the wake-up of the pipeline thread follows its release.
#pragma once

#include "camera/buffers/back_buffers.h"

namespace bcam {

// Under the lock: the oldest record of queue `q` moved into `out`; an empty
// queue leaves `out` untouched.
void pop_pullqueue(BackBuffers& back, BackBuffers::Queue q, BackBuffer& out);
// `out`'s pixels, size and frame information cleared, then the oldest
// preview (still) record, if any.
void take_frame(BackBuffers& back, BackBuffer& out);
void take_stillframe(BackBuffers& back, BackBuffer& out);
// A held preview record back to the free queue (nothing for an empty
// record), one waiter of the pipeline woken; the caller's record cleared.
int return_frame(BackBuffers& back, BackBuffer& record);
// A still record's buffer released; the record cleared. Takes no lock.
int free_frame(BackBuffer& record);

}  // namespace bcam
