// The read-outs of the family-B sensors that the bridge plays besides
// CNOXAL01/02 (sim_noxal_readout.h), decoded from the bridge's state as the
// sensors act on it (the sensor's own register map, independent of the
// library's units). A value never written counts as the reference.
//
// CFENRI01 (1920 x 1200): columns from bridge word 0xa600 - 8, rows from
//   bank 3 registers 0x03/0x04; the exposure is the frame length (0x4000
//   high, 0x5000 low) less the shutter (bank 2 registers 0x9a/0x9b, 12
//   bits) in lines of the line length (0x8000) at 49.7 ticks per us; the
//   gain bank 4 registers 0x04/0x05 (9 bits) in 0.1 dB.
// CFENRI01V3 (1920 x 1200): the column offset bank 3 registers 0x01/0x02
//   counts from the sensor's right edge, rows 0x03/0x04; the exposure the
//   bridge's tick words 0xec05/0xec06 at 50 per us from 14 us; the gain as
//   CFENRI01.
// CNOXAL04 (3840 x 2160, mode 1 1920 x 1080; the mode in word 0x2000):
//   mode 0 the sensor window 0x303c/0x303d (columns from the right edge)
//   and 0x3044/0x3045; mode 1 the bridge's crop 0xa600 x 4 - 4 and 0xa800
//   - 6; the exposure 0xec05/0xec06 at 34.783 per us; the gain sensor
//   registers 0x3084/0x3085 in 0.3 dB.
// CNOXAL04V4: as CNOXAL04 with the mode in word 0x0400, the mode-1 crop in
//   0x0a00 x 4 - 4 and 0x0b00 - 9, the exposure in 0xec06/0xec10 at 24 per
//   us and the gain in 0x306c/0x306d, whose codes carry the factor 1.67
//   while conversion gain (0x3030) is on.
// CGARPO02 (1920 x 1080) and CGARPO06 (3840 x 2160, mode 1 1920 x 1080
//   binned 2 x 2; the mode in word 0x2000): CGARPO02's window registers
//   0x303c/0x303d hold 2x + 10 (x from the right edge), 0x3044/0x3045 2y +
//   10; CGARPO06's window as CNOXAL04's, its mode-1 crop 0xa600 x 4 - 4
//   and 0xa800 - 18. The sensor keeps the timing: the exposure is its frame
//   length (CGARPO02 0x3024..0x3026, CGARPO06 0x3028..0x302a) less the
//   shutter (0x3050..0x3052) in lines of the written line length (0x3028/
//   0x3029, 0x302c/0x302d) at 69.518 ticks per us below FPGA 0x500 and 60
//   from it (CGARPO02) or 74.25 (CGARPO06); the gain 0x3084/0x3085 or
//   0x306c/0x306d in 0.3 dB, CGARPO06's codes with the factor 1.67 while
//   conversion gain (0x3030) is on. 10-bit deep samples.
// CGARPO07 (5440 x 3648, mode 1 2736 x 1824, mode 2 1824 x 1216; the mode
//   in word 0x2000): the whole frame of the mode; the exposure the frame
//   length (0x4000 high, 0x5000 low) less the shutter (bank 0 registers
//   0x0b/0x0c) in lines of the line length (0x8000) at 48 ticks per us, with
//   the mode's offset (209, 157, 135 ticks); the gain code of bank 0
//   registers 0x09/0x0a (11 bits) is 2048 - 204800 / g for g in percent.
// CGARPO05 and CGARPO05V2 (3072 x 2048, mode 1 1536 x 1024 binned 2 x 2;
//   the mode in word 0xaa00): the sensor window 0x319c/0x319d (x, 2x in
//   mode 1) and 0x31a0/0x31a1 (4096 - y, 4096 - 2y in mode 1); the exposure
//   the frame length (0x4000/0x5000) less the shutter (0x3034..0x3036, 17
//   bits) in lines of the line length (0x8000) at 43.2 ticks per us; the
//   gain 0x301f/0x3020 (9 bits) in 0.1 dB over 3 dB at 1 / 0.0142; 10-bit
//   deep samples.
// CWERTO01V2 and CWERTO02 (4912 x 3684 with a 2 x 2 mode and that mode's
//   1228 x 922 centre; 5120 x 3840 with a 2 x 2 mode; the mode in word
//   0x0400): the address window's starts 0x0344 (x from the right edge)
//   and 0x0346, in sensor pixels (twice the binned modes' pixels) beyond the
//   sensor's margins (CWERTO01V2: 104/78 at full size, 52/39 and 666/499 in
//   the binned pixels of modes 1 and 2; none on CWERTO02); the exposure
//   the coarse time 0x0202 in lines of 0x0342 at the clock the PLL
//   multiplier 0x0306 gives (77: 1232 ticks per us, else 268); the gain
//   0x3062 at 160 / 3 codes a decade.
// CNOXAL01V4/02V4 (1600 x 1100): the window of CNOXAL01's sensor (bank 3);
//   the exposure the bridge's 48-bit tick words 0xec05/0xec06/0xec10 at 50
//   per us from 5 us; the gain bank 7 registers 0x14/0x15 in 0.1 dB.
// CNOXAL03 (3200 x 2200): bank 2 register 0x3c selects the readout: 0 the
//   sensor's window (bank 3, as CNOXAL01), 0x02 the 2 x 2 summed binned
//   1600 x 1100 frame (four sites' signal: the exposure counts four times)
//   that the bridge crops at 0xa600 x 4 - 8 and 0xa800 - 18; the exposure
//   0xec05/0xec06 at 20 per us from 5 us.
// CNOXAL03V4: the same sensor with 0x3c = 0x11 the averaged binned frame,
//   cropped at 0x0a00 x 4 - 4 and 0x0b00 - 16; in the sensor's window the
//   row origin counts from the bottom; the exposure as CNOXAL01V4.
// The depth: 12 bits in 16-bit words when word 0x0200 is 1, else 8 bits.
#pragma once

#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/sim_korve_readout.h"

namespace bcam::usbsim {

struct SimFamilyBState;

sensormodel::SensorFrame DecodeFenri01Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeFenri01V3Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeNoxal04Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeNoxal04V4Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeWerto01V2Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeWerto02Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeGarpo05Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeGarpo02Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeGarpo06Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeGarpo07Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeNoxalV4Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeNoxal03Frame(const SimFamilyBState& state, const FilmReference& reference);
sensormodel::SensorFrame DecodeNoxal03V4Frame(const SimFamilyBState& state, const FilmReference& reference);

}  // namespace bcam::usbsim
