// The frame trailer of a GigE camera: the bytes after the image of every
// frame, laid out by the description's `frameinfo` list. Each entry names a
// value (by id) that sits `offset` bytes before the trailer's end.
//
//   id  value    stored as                                  flag bit
//   0   uint32   seq                                        0x1
//   1   uint64   timestamp = value / tsclock (truncated)    0x2
//   2   uint32   chunkB                                     0x4
//   3   uint16   chunkC                                     0x8
//   4   uint16   chunkD                                     0x10
//   5   uint32   chunkA                                     0x20
//   6   uint32   lum                                        0x80
//   7   uint64   fv                                         0x80
//   8   uint32   mean luminance (for auto exposure)         -
//   9   uint32   peak luminance                             -
//   10  uint32   chunkF                                     0x100
//   11  uint64   chunkE                                     0x100
//   12  uint32   chunkG                                     0x100
//   13  60-byte position block (frame_stamps.h)             0x40 when it decodes
//
// Every read stays inside the received trailer: an entry whose value does
// not lie wholly inside it is skipped with a log line, and so is a timestamp
// when `tsclock` is not a positive number or the quotient does not fit.
// Per frame: no allocation, no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "brisomatcam.h"
#include "gige/admission/description.h"

namespace bcam {

inline constexpr size_t kGigePositionBlockSize = 60;

// Fills the position fields of the frame information from a block of
// kGigePositionBlockSize bytes; false when the block carries nothing.
using GigePositionParser = bool (*)(VaskcamFrameHeader& info, const uint8_t* block);

// The internal values of a trailer.
struct GigeTrailerValues {
  uint32_t mean = 0;
  uint32_t peak = 0;
  bool hasMean = false;
  bool hasPeak = false;
  const uint8_t* position = nullptr;  // the position block inside the trailer, or null
};

// Size in bytes of the value of frame-information id `id` (13: the
// position block); 0 for ids without a value.
uint32_t GigeFrameInfoSize(uint16_t id);

// Decodes `length` trailer bytes at `trailer` into `info` (fields and flag
// bits are set, nothing is cleared) and `values`. `position` (may be null)
// decodes the position block.
void DecodeGigeTrailer(std::span<const GigeFrameInfoEntry> layout, double tsclock, const uint8_t* trailer,
                       size_t length, GigePositionParser position, VaskcamFrameHeader& info, GigeTrailerValues& values);

}  // namespace bcam
