// The read-outs of the GARPO sensors with bridge frame timing, decoded from
// the bridge's state as the sensors act on it (independent of the library's
// units). A value never written counts as the reference. The exposure is
// the frame length (words 0x4000 high, 0x5000 low) less the shutter line,
// in lines of the line length (word 0x8000) at the sensor's clock.
//
// CGARPO01 (1920 x 1080): columns bank 2 registers 0x3c/0x3d, rows counted
//   from the bottom edge in 0x38/0x39 (less 8); shutter 0x20..0x22 (17
//   bits) at 37.092 ticks per us; gain code 0x14/0x15 (10 bits) =
//   200 log10(0.0115 g).
// CGARPO03 / CGARPO04 / CGARPO04V2: mode 1 while bank 2 register 0x0d is
//   0x11. Mode 0: columns bank 5 registers 0x10/0x11, rows from the bottom
//   in 0x12/0x13; mode 1: the bridge's crop of the 2 x 2 frame, columns
//   0xa600 x q less the sensor's offset, rows 0xa800 less its offset.
//   Shutter bank 2 0x8d..0x8f (20 bits), gain bank 4 0x04/0x05 in 0.1 dB.
// CGARPO09 (4928, 2464 or 1648 square by word 0x2000): columns from the
//   right edge in registers 0x008b/0x008c, rows in 0x0037/0x0038 (bank 0);
//   shutter 0x0010/0x0011 at 72 ticks per us; gain code 0x0600/0x0601 =
//   1024 - 102400 / g.
// CGARPO08 (5280 x 3954 while word 0x2000 is 0, mode 1 the bridge's centre
//   crop of it; 2640 x 1976, 1760 x 1316, 584 x 438 for words 2, 3, 4):
//   columns from the right edge 0xa600 x 4 less the mode's add (68, 28, 16,
//   0), rows (0x020e/0x020f - 51) / k (k = 1, 2, 3, 9); shutter
//   0x0207/0x0208 (12 bits) at 36 ticks per us; gain code 0x0275/0x0276 =
//   4095 - 409500 / g.
#pragma once

#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/sim_korve_readout.h"

namespace bcam::usbsim {

struct SimFamilyBState;

sensormodel::SensorFrame DecodeGarpo01Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeGarpo03Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeGarpo04Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeGarpo04V2Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeGarpo08Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeGarpo09Frame(const SimFamilyBState& state, const FilmReference& reference);

}  // namespace bcam::usbsim
