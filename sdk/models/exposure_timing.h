// Exposure and timing helpers shared by the model units: line counts from an
// exposure time and the frame wait of a grab. A slot that changes the sensor
// timing re-applies the exposure through the layer's CallExpoTime (the
// exposure with force), which programs it for the new line length.
#pragma once

#include <cstdint>

#include "brisomatcam.h"

namespace bcam {

class Cam;
class PlBase;

// Sensor lines of an exposure: (ticksPerUs x us + lineLength / 2) /
// lineLength, rounded to the nearest line in 64-bit arithmetic. 0 for a
// line length of 0.
uint32_t ExposureLines(uint32_t us, uint32_t ticksPerUs, uint32_t lineLength);

// A line count for a 16-bit register: halved while above 0xFFFF, the line
// length doubled each time. A doubled line length never passes 0xFFFF (the
// line-length register is 16 bits): the lines then stop at 0xFFFF, logged
// under "bSetExpoTime".
struct HalvedLines {
  uint16_t lines;
  uint32_t lineLength;  // the input when nothing was doubled
};
HalvedLines HalveToSixteenBits(uint64_t lines, uint32_t lineLength);

// The frame length F and shutter line S (counted back from the frame's
// end) of an exposure of `lines` lines, for the minimum frame length F0 and
// the margin m:
//   lines < F0 - m:  F = F0,        S = F0 - lines
//   otherwise:       F = lines + m, S = m (F saturated at 2^32 - 1)
// A line count of `limit` or more gives F = limit.
struct FrameShutter {
  uint32_t frameLength;  // F, lines
  uint32_t shutter;      // S, lines
  bool operator==(const FrameShutter&) const = default;
};
FrameShutter FrameAndShutter(uint32_t lines, uint32_t minFrame, uint32_t margin, uint32_t limit = 0xFFFFFFFFu);

// The same for a sensor whose shutter line counts from the frame's last
// line, `back` lines nearer the end: S = F0 - lines - back below the
// margin, F = lines + m + back above it (S = m there).
FrameShutter FrameAndShutterBack(uint32_t lines, uint32_t minFrame, uint32_t margin, uint32_t back);

// How long a grab waits for one frame: without limit (0xFFFFFFFF) in a
// trigger mode, else the longest exposure of the range plus 3 seconds.
uint32_t GrabTimeoutMs(const Cam& device, const PlBase& layer);

}  // namespace bcam
