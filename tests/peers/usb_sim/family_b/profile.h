// What the simulated family-B bridge (SimFamilyB) plays of one model: the
// identity registers it answers, the frame gate word, where the frame size
// comes from, what takes the sensor out of standby, how frames are framed,
// the cooler's words and the sensor's read-out (the window, exposure and
// gain its registers select, for the sensor model).
//
//   size      Bank3: bank 3 registers 0x24/0x25 - 16 and 0x26/0x27 - 8;
//             BridgeA2: bridge words 0xa200 = width, 0xa400 = height;
//             BridgeA2Quarter: 0xa200 = width / 4, 0xa400 = height;
//             BridgeA2Eighth: 0xa200 = width / 8, 0xa400 = height;
//             BridgeV4: 0x0800 = width / 4, 0x0900 = height
//   standby   Bank2: out of standby while bank 2 register 0x00 is 0;
//             Sensor3000: while sensor register 0x3000 is 0;
//             Bank0: unless bank 0 register 0x00 was set (not 0) since
//             the sensor's last reset (register 0x0003 = 1);
//             Sensor0100: streaming while sensor register 0x0100 is 1
//             Bank2Running: streaming while bank 2 register 0x00 is 4
//   framing   Trailer68: the samples, then 68 bytes with the frame number
//             20 and the tick counter 12 bytes before the end;
//             Trailer60: the same in 60 bytes;
//             LeadWord: with the device version byte 1 or more a 32-bit
//             word, the samples, the same word again; with version 0 the
//             samples and 4 bytes;
//             Ranged: the trailer of the profile's `trailer` form: its long
//             length with the frame number and the tick counter on a
//             bridge of an FPGA version in its range, else its short
//             length without fields
#pragma once

#include <cstdint>

#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/sim_korve_readout.h"

namespace bcam::usbsim {

struct SimFamilyBState;

enum class SimFrameSize : uint8_t { Bank3, BridgeA2, BridgeA2Quarter, BridgeA2Eighth, BridgeV4 };
enum class SimStandby : uint8_t { Bank2, Sensor3000, Bank0, Sensor0100, Bank2Running };
enum class SimFraming : uint8_t { Trailer68, Trailer60, LeadWord, Ranged };

// The trailer of the Ranged framing: `longBytes` with the frame number
// `seqFromEnd` and the ticks 12 bytes before the end on an FPGA version in
// [first, last], else `shortBytes` (nothing in it).
struct SimTrailerForm {
  uint32_t shortBytes, longBytes, seqFromEnd;
  uint16_t first, last;
};

struct SimCoolerWords {
  uint16_t power;   // non-zero data: the cooler runs (0: no cooler)
  uint16_t off;     // any write stops it
  uint16_t target;  // 0.1 degC
};

using SimFamilyBDecode = sensormodel::SensorFrame (*)(const SimFamilyBState& state, const FilmReference& reference);

struct SimFamilyBProfile {
  const char* modelClass;
  uint16_t chipIdReg, chipId;
  uint16_t fpgaReg;
  uint16_t temperatureReg;
  uint16_t gateWord;  // 0: no frame gate (frames flow while the sensor streams)
  SimFrameSize size;
  SimStandby standby;
  SimFraming framing;
  SimCoolerWords cooler;
  SimFamilyBDecode decode;
  // The depth of the tone table of the camera's image processor
  // (family_b/image_processor.h); 0: the camera has none.
  unsigned toneDepth = 0;
  // The sensor switches between free run and trigger mode itself (bank 6
  // register 0x00 = 1 holds frames until a pulse); no frame gate.
  bool sensorTrigger = false;
  // The bridge sends a frame only when its quad count (0x5a00 = (q mod 64)
  // << 8, 0x5c00/0x5e00 = q / 64) is the window's bytes / 16 + 4.
  bool quadCount = false;
  // The bridge word whose 1 makes the bridge deliver RGB888 (three bytes
  // per pixel, B, G, R: the sensor's 8-bit samples demosaicked by the
  // bilinear rules); 0: the camera has no RGB output.
  uint16_t rgbWord = 0;
  SimTrailerForm trailer = {};
  // The sensor's temperature word: the low byte at this register, the high
  // byte at the next one, answered after a latch of bank 2 register 0x1d
  // (1, then 0); 0: the sensor has none.
  uint16_t sensorTempLow = 0;
  // The image processor also measures: the three signed 64-bit sums (red,
  // green, blue) of the exposure rectangle (words 0x7200 left / 4, 0x7400
  // top, 0x7600 width / 4, 0x7800 height; the whole frame until set) at the
  // tone depth, each pixel counted with its 2 x 2 cell's colours, right
  // behind the samples.
  bool ispSums = false;
};

// The profiles of the models the bridge plays; null for any other class.
const SimFamilyBProfile* FamilyBProfileOf(const char* modelClass);
// CNOXAL01 and CNOXAL02 (the bridge's defaults).
const SimFamilyBProfile& NoxalProfile();

}  // namespace bcam::usbsim
