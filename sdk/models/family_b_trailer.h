// The frame trailer of the family-B units: every frame arrives with T bytes
// behind its samples; the device's 64-bit tick counter lies 12 bytes before
// the end and a 32-bit sequence number `seqFromEnd` bytes before it (both
// little-endian). The delivered time stamp is ticks / tickRate, truncated.
#pragma once

#include <cstdint>

#include "camera/buffers/frame_header.h"

namespace bcam {

class CUsb;
class PlBase;
struct FrontBuffer;
namespace port {
class Event;
}

struct FrameTrailer {
  uint32_t length;      // T
  uint32_t seqFromEnd;  // where the sequence number starts, counted from the end
  double tickRate;      // device ticks per time-stamp unit
};

// Writes the trailer's sequence number and time stamp into the header (and
// marks both present); `frameEnd` points behind the frame's last byte.
void DecodeFrameTrailer(const uint8_t* frameEnd, const FrameTrailer& trailer, FrameHeader& header);

// GrabFrame of the family-B units: declares the trailer in the buffer,
// reads samples and trailer as one frame and decodes the trailer of a frame
// that arrived (unless `decode` is false: a bridge whose trailer carries no
// fields). The read's result is returned unchanged.
int32_t GrabTrailerFrame(PlBase& layer, CUsb& device, FrontBuffer* buffer, uint32_t width, uint32_t height,
                         port::Event* stop, const FrameTrailer& trailer, bool decode = true);

}  // namespace bcam
