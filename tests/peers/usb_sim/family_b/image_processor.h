// The image processor of the family-B cameras that process in the camera
// (the rows with MODEL_FLAG_ISP that keep their tone table): what the
// library leaves to the camera, done to the sensor's samples before they
// leave the bridge. In the order the camera applies it: the white-balance
// gains (bridge words 0xd400, 0xd600, 0xd800; 256 = 1.0) on each site, the
// colour matrix (words 0x6000 + 0x200 x i, row-major, signed, 1023 = 1.0)
// on the colours of each 2 x 2 cell of the mosaic, and the tone table
// (request 0xd9 blocks of 1024 16-bit entries, in the order of their
// index) at its own depth; each site then carries its colour of the cell.
// A setting never written leaves the samples as they are.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "peers/sensor_model/sensor_model.h"

namespace bcam::usbsim {

struct SimFamilyBState;

// Processes the `f.width` x `f.height` samples at `out` (one byte each at
// depth 8, else little-endian 16-bit words) with the settings in `state`;
// `toneDepth` is the depth of the camera's tone table, `model` gives the
// sites' colours.
void ProcessInCamera(const SimFamilyBState& state, unsigned toneDepth, const sensormodel::SensorModel& model,
                     const sensormodel::SensorFrame& f, uint8_t* out);

}  // namespace bcam::usbsim
