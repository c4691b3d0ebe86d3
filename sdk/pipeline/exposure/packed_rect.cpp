/*
 * Unpacks the samples of one rectangle straight from a packed raw frame. A pixel's index in the
 * whole frame selects its byte group, so rows follow each other without padding.
 */
#include "pipeline/exposure/packed_rect.h"

#include "foundation/config/option_ids.h"

namespace bcam {

namespace {

// Two pixels share three bytes: 34 12 56 (hex) gives 0x234 for the even pixel and 0x561 for the
// odd one.
uint16_t Packed12Sample(const uint8_t* frame, uint64_t i) {
  const uint8_t* b = frame + (i / 2) * 3;
  return (i & 1) == 0 ? uint16_t(b[0] | (b[1] & 0x0F) << 8) : uint16_t(b[1] >> 4 | b[2] << 4);
}

// Pixel k of a group is bits 10k..10k+9 of the group's five bytes read as a
// big-endian number.
uint16_t Packed10Sample(const uint8_t* frame, uint64_t i, uint64_t wholeGroups) {
  const uint64_t group = i / 4;
  if (group >= wholeGroups) return 0;
  const uint8_t* b = frame + group * 5;
  uint64_t word = 0;
  for (int k = 0; k < 5; ++k) word = (word << 8) | b[k];
  return uint16_t((word >> (10 * (i % 4))) & 0x3FF);
}

}  // namespace

bool PackedRawFormat(uint8_t pixelFormat) {
  return pixelFormat == PIXELFORMAT_RAW12PACK || pixelFormat == PIXELFORMAT_RAW10PACK;
}

void ReadPackedRect(const uint8_t* frame, uint8_t pixelFormat, int32_t width, int32_t height, const PlRect& clipped,
                    std::vector<uint16_t>& out) {
  const int32_t w = clipped.right - clipped.left, h = clipped.bottom - clipped.top;
  out.resize(size_t(w) * size_t(h));
  // Groups are counted over the frame, not per row: 6 x 3 pixels make 4 whole groups, and pixels
  // 16 and 17 read as 0.
  const uint64_t wholeGroups = uint64_t(uint32_t(width)) * uint32_t(height) / 4;
  uint16_t* to = out.data();
  for (int32_t y = clipped.top; y < clipped.bottom; ++y)
    for (int32_t x = clipped.left; x < clipped.right; ++x) {
      // Widened before multiplying, so the index of a large frame cannot wrap at 32 bits.
      const uint64_t i = uint64_t(uint32_t(y)) * uint32_t(width) + uint32_t(x);
      *to++ = pixelFormat == PIXELFORMAT_RAW12PACK ? Packed12Sample(frame, i) : Packed10Sample(frame, i, wholeGroups);
    }
}

}  // namespace bcam
