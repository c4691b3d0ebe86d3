// The read-out of the CKORVE06, CKORVE07, CKORVE08 and CQX02 sensors, decoded from
// their registers as the sensor acts on them, for a filmed scene
// (SimFilming):
//   - the mode from the read mode (0x3040: 0x41, 0xC3 or 0x1C7, plus 0x400
//     when binning), the window origin from the start registers (0x0344
//     column, 0x0346 row: (start - the mode's origin) / the mode's step of
//     1, 2 or 4), the size from the output registers; the whole frame is the
//     mode's size;
//   - the exposure: coarse lines (0x3012) x line length (0x300C, twice over
//     when binning in modes 1 and 2) / the sensor clock, 48 ticks per us
//     at the clock multiplier 0x20 (0x0306; 0x28 runs it at 60, 0x30 at 72);
//   - the analogue gains of the red (0x305A), green (0x3056) and blue
//     (0x3058) sites: a code's low seven bits times 2 for each of its bits
//     0x80, 0x100 and 0x800, relative to the codes of the reference gain
//     (the model's default), which the units program with fixed extra
//     factors of 1.58 for red and 1.15 for blue.
// A register never written counts as the reference (exposure and gain). The
// mode data is this sensor's own copy, independent of the library's units.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/sim_filming.h"
#include "peers/usb_sim/sim_sensor.h"

namespace bcam::usbsim {

struct KorveSensorData {
  const char* modelClass;
  uint32_t width[3], height[3];  // the modes' whole frames
  uint16_t xOrigin[3], yOrigin[3];
};

// The data of a model class ("KORVE06"), or null.
const KorveSensorData* KorveSensorOf(const char* modelClass);

struct FilmReference {
  double exposureUs;     // the exposure at which the scene comes back as drawn
  uint16_t gainPercent;  // the gain counted as 1
};

// The frame the registers describe for an output of width x height.
sensormodel::SensorFrame DecodeKorveFrame(const KorveSensorData& data, const std::map<uint16_t, uint16_t>& regs,
                                          uint32_t width, uint32_t height, const FilmReference& reference);

// Puts `filming` behind the sensor: from the next frame on it draws through
// the decoded registers at 8 bits.
void FilmKorve(SimSensor& sensor, std::shared_ptr<const SimFilming> filming, const KorveSensorData& data,
               const FilmReference& reference);

}  // namespace bcam::usbsim
