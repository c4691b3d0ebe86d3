/*
 * Adapts the generic simulated sensor and firmware to the two KORVE09 variants. One variant flag
 * selects the trimmed columns, the control answers and the window geometry, so callers must pass
 * the same flag to each function.
 */
#include "peers/usb_sim/sim_korve09_readout.h"

#include <cstring>

namespace bcam::usbsim {

namespace {

constexpr uint8_t kVariantRequest = 0x2e, kWindowRequest = 0x2f;
constexpr uint32_t kVariant1ExtraColumns = 4;

const SimWindowGeometry kKorve09Geometry[2] = {
    {{4096, 2048, 1024}, {3288, 1644, 822}, 288, 32, false},
    {{4096, 2048, 1024}, {3288, 1644, 822}, 286, 32, false},
};

}  // namespace

bool IsKorve09Class(const char* modelClass) { return modelClass != nullptr && std::strcmp(modelClass, "KORVE09") == 0; }

SimSensorConfig Korve09Sensor(SimSensorConfig c, bool variant1) {
  c.chipIdByte = 0x2E;
  c.streamReg = 0x0100;
  c.streamOn = 0x0100;
  c.trimColumns = variant1 ? kVariant1ExtraColumns : 0;
  return c;
}

void AnswerKorve09(SimFirmware& firmware, bool variant1) {
  // The flag is captured by value because the handler runs long after this call has returned.
  firmware.AddExtension([variant1](const UsbSetup& s, uint8_t* data, SimXfer& x) {
    const bool in = (s.requestType & 0x80) != 0;
    if (s.request == kVariantRequest && in) {
      data[0] = variant1 ? 1 : 0;
      x = {UsbIoStatus::Ok, 1};
      return true;
    }
    // Variant 0 falls through to false, leaving the window request unclaimed. For variant 1 an OUT
    // request completes with length 0.
    if (s.request == kWindowRequest && variant1) {
      if (in) data[0] = 0;  // the status byte of the old command form
      x = {UsbIoStatus::Ok, in ? 1u : 0u};
      return true;
    }
    return false;
  });
}

// The reference points into a constant table and stays valid for the whole program.
const SimWindowGeometry& Korve09Geometry(bool variant1) { return kKorve09Geometry[variant1 ? 1 : 0]; }

}  // namespace bcam::usbsim
