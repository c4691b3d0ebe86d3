// Frame reading of the Linux build: up to the device's buffer count of
// block reads stay in flight on the frame pipe; each completion checks and
// copies its block into the frame at the next block position (the device
// class's OnGrabPacket) and resubmits the freed read for the next block,
// until the frame is complete, the camera stops, the time-out passes or the
// device disappears. A refused block restarts the frame, up to the model's
// retry count (three times that for the C2630 family): the reads still in
// flight are renumbered so that the earliest becomes block 0 of the new
// frame. A stall or a failed submission clears the pipe's halt before the
// call returns.
//
// Results: 1 frame, 0 stopped / timed out / given up, -2 device gone,
// -3 no packet within the no-packet time-out (video mode). Never -1.
//
// Threads: the calling (grab) thread submits the first reads and waits in
// slices of 250 ms of the process clock; completions run on the transport's
// event thread and submit the next reads themselves. The call returns only
// when no read is in flight and no completion is still running, so nothing
// touches the call's state after it returns.
// Lock order: the call's submit lock, then the transport's own lock (inside
// SubmitBulkIn); the wait lock is taken alone.
#pragma once

#include "usb/transport/transport.h"

namespace bcam {

class AsyncFrameGrab final : public UsbFrameReader {
 public:
  int Grab(CUsb& device, void* frame, port::Event* stop, uint32_t frameSize, uint32_t timeoutMs) override;

  // The slice in which a waiting call looks at the stop and the time-out.
  static constexpr int64_t kSliceMs = 250;
  // The pauses around the halt clear after a stall.
  static constexpr int64_t kHaltPauseMs = 10;
};

}  // namespace bcam
