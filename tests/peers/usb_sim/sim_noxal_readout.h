// The read-out of the CNOXAL01 and CNOXAL02 sensors behind the family-B
// bridge, decoded from the bridge's state as the sensor acts on it, for a
// filmed scene (SimFilming):
//   - the window: origin from bank 3 registers 0x20/0x21 (column, 13 bits)
//     and 0x22/0x23 (row, 12 bits), the size the bridge frames; the whole
//     frame is the sensor's single mode;
//   - the sample depth: 12 bits in 16-bit words when word 0x0200 is 1, else
//     8 bits;
//   - the exposure: the bridge's exposure word (0xec05 high, 0xec06 low)
//     in ticks of 1/20 us counted from 5 us;
//   - the analogue gain of all sites: bank 7 registers 0x14/0x15 (9 bits)
//     in 0.1 dB, relative to the reference gain's value.
// A value never written counts as the reference.
#pragma once

#include <cstdint>
#include <memory>

#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/sim_family_b.h"
#include "peers/usb_sim/sim_filming.h"
#include "peers/usb_sim/sim_korve_readout.h"

namespace bcam::usbsim {

struct NoxalSensorData {
  uint32_t width, height;  // the whole frame
};
inline constexpr NoxalSensorData kNoxalSensor = {1600, 1100};

sensormodel::SensorFrame DecodeNoxalFrame(const NoxalSensorData& data, const SimFamilyBState& state,
                                          const FilmReference& reference);

// Puts `filming` behind the bridge: from the next frame on it draws through
// the decoded state.
void FilmNoxal(SimFamilyB& bridge, std::shared_ptr<const SimFilming> filming, const NoxalSensorData& data,
               const FilmReference& reference);

}  // namespace bcam::usbsim
