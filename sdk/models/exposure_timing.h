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

// How long a grab waits for one frame: without limit (0xFFFFFFFF) in a
// trigger mode, else the longest exposure of the range plus 3 seconds.
uint32_t GrabTimeoutMs(const Cam& device, const PlBase& layer);

}  // namespace bcam
