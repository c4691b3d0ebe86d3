// CKORVE09's camera as the simulated camera plays it: the sensor on the
// CCmos protocol (chip id 0x2E in the first reply byte of register 0, reset
// 0x0103 := 0x0100, streaming from 0x0100 := 0x0100, the output size from
// 0x034C/0x034E) and the camera's two hardware variants:
//   - the variant byte answers vendor IN request 0x2e (0 or 1);
//   - variant 1 takes the mode with request 0x2f (IN with a status byte or
//     OUT) and drops the 4 columns its sensor reads past the image: the
//     output width register is the frame's width + 4;
//   - the whole frame's corner is at column 288 (variant 0) or 286
//     (variant 1), row 32; the read mode (0x3040) gives the reduction.
// The geometry is the camera's own copy, independent of the library's unit.
#pragma once

#include <cstdint>

#include "peers/usb_sim/sim_0457_readout.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_sensor.h"

namespace bcam::usbsim {

bool IsKorve09Class(const char* modelClass);  // "KORVE09"
SimSensorConfig Korve09Sensor(SimSensorConfig config, bool variant1);
// The variant query and the window request of a camera of the variant.
void AnswerKorve09(SimFirmware& firmware, bool variant1);
const SimWindowGeometry& Korve09Geometry(bool variant1);

}  // namespace bcam::usbsim
