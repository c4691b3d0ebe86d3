// Callback types of the camera object that the C interface does not pass
// (the start operation takes them all; only internal callers fill these).
#pragma once

#include <array>
#include <cstdint>

#include "brisomatcam.h"

namespace bcam {

// Push callback with buffers: output, bitmap information, snap flag, raw copy
// buffer, second output (null when the frame's run did not write it),
// frame header, frame-header extras (PushExtras), context.
using PushBufferCallback = void(BRISOMATCAM_CALL*)(const void* data, const BrisomatcamBitmapInfoHeader* header,
                                                   int snap, void* rawCopy, void* secondOutput,
                                                   const VaskcamFrameHeader* frame, const uint32_t* extras, void* ctx);
// The frame-header extras of the push callback with buffers: the pixel
// format, the raw FourCC, then the low and the high 32 bits of the tag of
// the snap request the frame serves (both 0 for a video frame).
inline std::array<uint32_t, 4> PushExtras(uint32_t pixelFormat, uint32_t fourcc, uint64_t tag) {
  return {pixelFormat, fourcc, uint32_t(tag), uint32_t(tag >> 32)};
}

// Called before each frame with the addresses of the output, the raw copy
// buffer and the second output, which the host may replace.
using PushBufferSupplier = void(BRISOMATCAM_CALL*)(void** output, void** rawCopy, void** secondOutput, void* ctx);
// Raw frame: data, its region (or null), pixel format, context.
using RawCallback = void(BRISOMATCAM_CALL*)(const void* data, const BrisomatcamRect* region, unsigned pixelFormat,
                                            void* ctx);

}  // namespace bcam
