// The read-out of a sensor with an output window behind the C2630 bridge
// (the 0x0457 sensor, CQX02V2's) or behind CQX01V5's FPGA, decoded from its registers as the sensor
// acts on them, for a filmed scene (SimFilming): the reduction r (1, 2, 4)
// from the read mode 0x3040 (0x41, 0xC3, 0x1C7 in its low nine bits), the
// mode's whole frame of that reduction, the window's column offset
// (0x0344 - x origin) / r counted from the frame's right edge and its row
// (0x0346 - y origin) / r (CQX01V5's column counts from the left edge).
// The geometry is each sensor's own copy,
// independent of the library's units.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/sim_c2630.h"
#include "peers/usb_sim/sim_filming.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_sensor.h"
#include "peers/usb_sim/sim_korve_readout.h"

namespace bcam::usbsim {

struct SimWindowGeometry {
  uint32_t fullWidth[3], fullHeight[3];  // the whole frame at reductions 1, 2 and 4
  uint32_t xOrigin, yOrigin;             // 0x0344 and 0x0346 of a window at the frame's corner
  bool fromRight = true;                 // the column counts from the right edge
};

extern const SimWindowGeometry kSim0457Geometry;
extern const SimWindowGeometry kSimQx02V2Geometry;
extern const SimWindowGeometry kSimQx01V5Geometry;

// CQX01V5's camera: the 0x0457 sensor on the CCmos protocol (reset 0x0103
// := 1, streaming from 0x301A := 0x0214, the padded output size) and the
// FPGA's id and version words (request 0x0c).
bool IsQx01V5Class(const char* modelClass);
SimSensorConfig Qx01V5Sensor(SimSensorConfig config);
inline constexpr uint16_t kSimQx01V5FpgaId = 0x521A, kSimQx01V5FpgaVersion = 0x0107;
void AnswerQx01V5Fpga(SimFirmware& firmware);

sensormodel::SensorFrame DecodeWindowFrame(const std::map<uint16_t, uint16_t>& regs, uint32_t width, uint32_t height,
                                           const FilmReference& reference,
                                           const SimWindowGeometry& geometry = kSim0457Geometry);
void FilmWindow(SimC2630& bridge, std::shared_ptr<const SimFilming> filming, const FilmReference& reference,
                const SimWindowGeometry& geometry);
void FilmWindow(SimSensor& sensor, std::shared_ptr<const SimFilming> filming, const FilmReference& reference,
                const SimWindowGeometry& geometry);

}  // namespace bcam::usbsim
