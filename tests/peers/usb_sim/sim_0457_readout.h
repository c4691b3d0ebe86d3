// The read-out of the 0x0457 sensor behind the C2630 bridge, decoded from
// its registers as the sensor acts on them, for a filmed scene (SimFilming):
// the reduction r (1, 2, 4) from the read mode 0x3040 (0x41, 0xC3, 0x1C7 in
// its low nine bits), the whole frame 2592 x 1944 over r, the window's
// column offset (0x0344 - 4) / r counted from the frame's right edge and its
// row (0x0346 - 4) / r. The mode data is this sensor's own copy,
// independent of the library's units.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/sim_c2630.h"
#include "peers/usb_sim/sim_filming.h"
#include "peers/usb_sim/sim_korve_readout.h"

namespace bcam::usbsim {

sensormodel::SensorFrame Decode0457Frame(const std::map<uint16_t, uint16_t>& regs, uint32_t width, uint32_t height,
                                         const FilmReference& reference);
void Film0457(SimC2630& bridge, std::shared_ptr<const SimFilming> filming, const FilmReference& reference);

}  // namespace bcam::usbsim
