// The sensors of the 0x3E family, as the simulated camera plays them:
//   - CKORVE02V2's on the CCmos protocol (SimSensor): reset 0x0103 := 1,
//     streaming from 0x0100 := 1, the output size in the 8-bit halves
//     0x3208/0x3209 (width) and 0x320A/0x320B (height); each frame is the
//     whole frame of its resolution;
//   - CKORVE02V3's behind the C2630 bridge (kSim3eSensor of sim_c2630.h):
//     the sensor reads its window from column 0x3210/0x3211 and row
//     0x3212/0x3213 of its pixel array, the bridge crops the frame's window
//     at (0x2720, 0x2722) of that; the 1920 x 1080 scene lies at column 2,
//     row 4 of the array. So 1280 x 960 and 1280 x 720 show the centre of
//     the full frame.
// The geometry is the sensors' own copy, independent of the library's units.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/sim_c2630.h"
#include "peers/usb_sim/sim_filming.h"
#include "peers/usb_sim/sim_korve_readout.h"
#include "peers/usb_sim/sim_sensor.h"

namespace bcam::usbsim {

bool Is3eSensorClass(const char* modelClass);  // "KORVE02V2"
SimSensorConfig Sim3eSensor(SimSensorConfig config);

inline constexpr uint32_t kSim3eFullWidth = 1920, kSim3eFullHeight = 1080;

// The frame of the bridged sensor: the crop at (cropX, cropY) of the
// sensor's window, in the full frame.
sensormodel::SensorFrame Decode3eCrop(const std::map<uint16_t, uint16_t>& regs, uint32_t cropX, uint32_t cropY,
                                      uint32_t width, uint32_t height, const FilmReference& reference);

void Film3e(SimSensor& sensor, std::shared_ptr<const SimFilming> filming, const FilmReference& reference);
void Film3e(SimC2630& bridge, std::shared_ptr<const SimFilming> filming, const FilmReference& reference);

}  // namespace bcam::usbsim
