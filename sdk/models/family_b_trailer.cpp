/*
 * Reads samples and trailer as one frame and moves the trailer's fields into the frame header.
 */
#include "models/family_b_trailer.h"

#include "camera/buffers/frame_buffers.h"
#include "camera/object/pl_base.h"
#include "models/unit_slots.h"
#include "usb/device/cusb.h"

namespace bcam {

namespace {

uint64_t Le(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  // Runs from the last byte down, so the bytes 0x34, 0x12 give 0x1234.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

constexpr uint32_t kTicksFromEnd = 12;

}  // namespace

void DecodeFrameTrailer(const uint8_t* frameEnd, const FrameTrailer& trailer, FrameHeader& header) {
  const uint64_t ticks = Le(frameEnd - kTicksFromEnd, 8);
  header.seq = uint32_t(Le(frameEnd - trailer.seqFromEnd, 4));
  header.timestamp = uint64_t(double(ticks) / trailer.tickRate);
  header.flag |= FRAME_FLAG_SEQ | FRAME_FLAG_TIMESTAMP;
}

int32_t GrabTrailerFrame(PlBase& layer, CUsb& device, FrontBuffer* buffer, uint32_t width, uint32_t height,
                         port::Event* stop, const FrameTrailer& trailer, bool decode) {
  if (buffer == nullptr) return GrabUnitFrame(layer, device, buffer, 0, stop);
  // Set before CalcFrameBytes, whose result has to include the trailer: data + bytes is taken as
  // the frame's end below.
  buffer->trailerLength = trailer.length;
  const uint32_t bytes = PlBase::CalcFrameBytes(buffer, width, height);
  const int32_t r = GrabUnitFrame(layer, device, buffer, bytes, stop);
  // Other results leave the header alone, as no complete trailer arrived.
  if (r == USB_GRAB_FRAME && decode) DecodeFrameTrailer(buffer->data + bytes, trailer, buffer->header);
  return r;
}

}  // namespace bcam
