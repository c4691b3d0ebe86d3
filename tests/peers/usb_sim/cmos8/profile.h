// What the simulated sensor (SimSensor) plays of a sensor with 8-bit
// register addresses and 16-bit values: how its window, reduction and reset
// read, the register pages, the requests it answers and its chip id.
//
//   window     rows from 0x01 start and 0x03 size, columns from 0x02 and
//              0x04, the sizes as the register value plus `sizeAdd` (1 for
//              a size minus one), divided by the reduction
//   reduction  AddressModes: the low nibble of the column mode 0x23 plus 1
//              (0x01 and 0x11: 2, 0x22: 3, 0x03 and 0x33: 4); ReadMode: the
//              factor the read mode register's value selects
//   pages      registers written while the page register holds p answer as
//              p x 256 + register (page 0: the register itself)
//   reset      the reset register with bit 0 set stops the output and
//              brings back the power-on values; with bit 0 clear the sensor
//              streams
// The whole frame of a reduction and its origin come from `areas`: a window
// at column start c shows the scene from (c - origin) / reduction on. The
// data is the sensor's own, independent of the library's units.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/sim_filming.h"
#include "peers/usb_sim/sim_korve_readout.h"

namespace bcam::usbsim {

class SimSensor;
class SimC2630;

enum class SimReduction : uint8_t { AddressModes, ReadMode };

struct SimCmos8Area {
  uint8_t reduction;
  uint16_t rowOrigin, colOrigin;
  uint32_t fullWidth, fullHeight;
};

struct SimCmos8Value {
  uint16_t reg, value;
};

struct SimCmos8Factor {
  uint16_t value;  // of the read mode register
  uint8_t factor;
};

struct SimCmos8Profile {
  const char* modelClass;
  uint8_t writeRequest, readRequest;  // the sensor's vendor requests
  uint16_t chipId;                    // register 0: first and second reply byte
  uint16_t pageReg;                   // 0: no pages
  uint16_t sizeAdd;
  SimReduction reduction;
  SimCmos8Factor readModes[3];  // ReadMode; the first one is the power-on mode
  SimCmos8Area areas[3];
  SimCmos8Value powerOn[2];  // values in force after a reset ({0, 0}: none)
  const uint8_t* linear;     // the camera's default linear table (for the look)
  // The product whose camera takes its own colour matrix at every start,
  // with unity white balance (0: none), and that matrix.
  uint16_t matrixProduct;
  double matrix[9];
};

// The profile of a model class ("KORVE05"), or null.
const SimCmos8Profile* Cmos8ProfileOf(const char* modelClass);

// The reduction the registers select.
uint32_t Cmos8Reduction(const SimCmos8Profile& p, const std::map<uint16_t, uint16_t>& regs);
// The output width x height the registers select.
std::pair<uint32_t, uint32_t> Cmos8OutputSize(const SimCmos8Profile& p, const std::map<uint16_t, uint16_t>& regs);

// The frame the registers describe: the window in the reduction's whole
// frame; exposure and gain at the reference (the raw form shows the scene
// whatever they are).
sensormodel::SensorFrame DecodeCmos8Frame(const SimCmos8Profile& p, const std::map<uint16_t, uint16_t>& regs,
                                          uint32_t width, uint32_t height, const FilmReference& reference);

// Puts `filming` behind the sensor: from the next frame on it draws through
// the decoded window at 8 bits.
void FilmCmos8(SimSensor& sensor, std::shared_ptr<const SimFilming> filming, const SimCmos8Profile& profile,
               const FilmReference& reference);

// CQX01V2's sensor behind the C2630 bridge: the frame of its window
// registers (row start 0x01 = r y + 50 or 54, column start 0x02 = r c + 10
// or 16 with the column offset c counted from the right edge, r the
// reduction 0x23 selects) in the whole frame of the reduction.
sensormodel::SensorFrame DecodeQx01V2Frame(const std::map<uint16_t, uint16_t>& regs, uint32_t width, uint32_t height,
                                           const FilmReference& reference);
void FilmQx01V2(SimC2630& bridge, std::shared_ptr<const SimFilming> filming, const FilmReference& reference);

}  // namespace bcam::usbsim
