// The simulated cameras of CWERTO01 and CJOLVI01: their 4912 x 3684 sensor
// (a SimSensor with 16-bit registers) and its bridge, behind the simulated
// firmware. The data is the camera's own, independent of the library's
// units.
//
//   sensor   chip id 0x0050 in register 0; K (bit 13 of 0x3064, set unless
//            the config says otherwise) and the temperature (0x30B2) are
//            read-only; 0x300C is another name of the line length 0x0342;
//            the hold 0x0104, the reset 0x0103 and streaming from 0x301A :=
//            0x001E as every sensor of its kind
//   bridge   its command words on the profile's request; the frames are the
//            bridge's window: 0xA200 x 4 columns by 0xA400 rows, or in the
//            older form of CJOLVI01's bridge (0x0000 + 2) x 4 by 0x0001;
//            behind the samples the bridge's bytes (52 on CWERTO01; 4 behind
//            the newer window form, 52 behind the older one on CJOLVI01);
//            CWERTO01's bridge processes the samples in the camera as the
//            library leaves it to its hardware ISP
//   ids      CWERTO01's bridge answers 0x1820 at ReadReg 0xFFFF and its FPGA
//            word at 0xFEFF; CJOLVI01's FPGA word is read by request 0x0c
//            at 0xFEFF. Tests change them through the firmware's registers
//
// The read-out: the reduction r (1, 2, 4) from the read mode 0x3040 (its
// 0x1C0 bits), the window's column (0x0344 - origin) / r counted from the
// right edge of the reduction's whole frame and its row (0x0346 - origin) /
// r (origin 0, or 8 in the older window form, whose program writes 0x0404 :=
// 0x0010); the exposure lines 0x3012 x line length 0x0342 over the clock
// 96.12 x 0x0306 / (0x0304 x 0x0300 x 0x0302), twice that when K is clear;
// the gain's coarse code over the reference gain's.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/sim_filming.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_korve_readout.h"
#include "peers/usb_sim/sim_sensor.h"

namespace bcam::usbsim {

struct SimWertoProfile {
  const char* modelClass;
  uint8_t sensorWrite, sensorRead;  // the sensor's requests
  uint8_t bridgeRequest;            // the bridge's command words
  bool bridgeId;                    // the bridge answers its id and FPGA word by ReadReg
  uint32_t trailer;                 // bytes behind every frame (0: by the window form)
  // The depth of the tone table of the camera's image processor (0: none):
  // white balance, colour matrix and tone table as the family-B cameras
  // apply them (family_b/image_processor.h), from the bridge's words and
  // the tone-table blocks of request 0xd9; the neutral settings the library
  // sends for raw output leave the samples as they are.
  unsigned toneDepth;
};

class SimWertoBridge;

// The camera's sensor and its bridge.
struct SimWerto {
  std::shared_ptr<SimSensor> sensor;
  std::shared_ptr<const SimWertoBridge> bridge;
  unsigned toneDepth = 0;  // the profile's
};

inline constexpr uint16_t kSimWertoChipId = 0x0050, kSimWertoBridgeId = 0x1820;
inline constexpr uint16_t kSimWertoFpga = 0x0600;  // a newer FPGA
inline constexpr uint16_t kSimWertoHalfClock = 0x2000;

// The profile of a model class ("WERTO01"), or null.
const SimWertoProfile* WertoProfileOf(const char* modelClass);

// Builds the camera's sensor from `config` (the id, K and a temperature put
// in where the config has none), puts it and the bridge behind `firmware`
// and answers the ids.
SimWerto AttachWerto(SimFirmware& firmware, const SimWertoProfile& profile, SimSensorConfig config);

// The frame the registers describe for an output of width x height.
sensormodel::SensorFrame DecodeWertoFrame(const std::map<uint16_t, uint16_t>& regs, uint32_t width, uint32_t height,
                                          const FilmReference& reference);
// The sensor's ticks per microsecond of line length, from its clock
// registers and K.
double WertoClock(const std::map<uint16_t, uint16_t>& regs);

void FilmWerto(const SimWerto& camera, std::shared_ptr<const SimFilming> filming, const FilmReference& reference);

}  // namespace bcam::usbsim
