// Callback types of the camera object that the C interface does not pass
// (the start operation takes them all; only internal callers fill these).
#pragma once

#include <cstdint>

#include "brisomatcam.h"

namespace bcam {

// Push callback with buffers: output, bitmap information, snap flag, raw copy
// buffer, second output, frame header, frame-header extras (pixel format,
// raw FourCC), context.
using PushBufferCallback = void(BRISOMATCAM_CALL*)(const void* data, const BrisomatcamBitmapInfoHeader* header,
                                                   int snap, void* rawCopy, void* secondOutput,
                                                   const VaskcamFrameHeader* frame, const uint32_t* extras,
                                                   void* ctx);
// Called before each frame with the addresses of the output, the raw copy
// buffer and the second output, which the host may replace.
using PushBufferSupplier = void(BRISOMATCAM_CALL*)(void** output, void** rawCopy, void** secondOutput, void* ctx);
// Raw frame: data, its region (or null), pixel format, context.
using RawCallback = void(BRISOMATCAM_CALL*)(const void* data, const BrisomatcamRect* region, unsigned pixelFormat,
                                            void* ctx);

}  // namespace bcam
