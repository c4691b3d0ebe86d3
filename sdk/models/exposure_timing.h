// Exposure and timing helpers shared by the model units: line counts from an
// exposure time, the re-apply of exposure and gain after a timing change, and
// the frame wait of a grab.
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

// After a slot changed the sensor timing (window, bin/skip): logs
// "CallExpoTime" and writes the layer's exposure time again through the
// device's bSetExpoTime, so that it is programmed for the new line length.
HRESULT ReapplyExposure(PlBase& layer, Cam& device);
// Logs "CallExpoGain" and writes the layer's gain again through bSetExpoGain.
HRESULT ReapplyGain(PlBase& layer, Cam& device);

// The exposure time the layer holds for the device: the last one written,
// else the default, within the range of the current resolution.
uint32_t LayerExposureTime(const PlBase& layer);

// How long a grab waits for one frame: without limit (0xFFFFFFFF) in a
// trigger mode, else the longest exposure of the range plus 3 seconds.
uint32_t GrabTimeoutMs(const Cam& device, const PlBase& layer);

}  // namespace bcam
