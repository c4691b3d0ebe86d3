/*
 * Sends bridge commands as keyed vendor writes, and holds two helpers for start-up and exposure: a
 * polled sensor check and the conversion of microseconds to lines.
 */
#include "models/frame_gate/frame_gate_bridge.h"

#include <cmath>

#include "foundation/log/log.h"
#include "port/clock.h"
#include "usb/device/cusb.h"

namespace bcam {

HRESULT FrameGateBridge::Command(uint16_t word, uint16_t value) {
  const uint16_t key = usb_.SessionKey();
  const HRESULT hr = usb_.VenWrite(request_, uint16_t(word ^ key), uint16_t(value ^ key));
  if (hr < 0) BCAM_LOG_ERROR("VenWrite", "0x%04hx, hr = 0x%08x", word, unsigned(hr));
  return hr;
}

HRESULT FrameGateBridge::SetFrameGate(uint16_t value) {
  (void)Command(kGateWord, 0);
  return Command(kGateWord, value);
}

// A length of 70000 lines (0x11170) goes out as 1 in the high word and 0x1170 in the low word.
HRESULT FrameGateBridge::FrameLength(uint32_t lines) {
  (void)Command(kFrameHighWord, uint16_t(lines >> 16));
  return Command(kFrameLowWord, uint16_t(lines & 0xFFFF));
}

void CheckSensor(RegisterPort& sensor, const char* op, uint16_t reg, uint8_t first, uint8_t second, uint32_t reads,
                 uint32_t pauseMs) {
  // Zeroed so that the log line has defined bytes even if no read succeeds.
  uint8_t reply[3] = {};
  for (uint32_t i = 0; i < reads; ++i) {
    if (sensor.Read(reg, reply) >= 0 && reply[0] == first && reply[1] == second) return;
    port::SleepMs(pauseMs);
  }
  BCAM_LOG_ERROR(op, "chipid timeout, chipid = 0x%02hhx%02hhx, id = 0x%02hhx%02hhx", reply[0], reply[1], first, second);
}

uint32_t GateExposureLines(uint32_t us, double ticksPerUs, uint32_t linePeriod) {
  if (linePeriod == 0) return 1;
  const double lines = std::trunc(double(us) * ticksPerUs / double(linePeriod) + 0.5);
  // The range is tested while the value is still a double, because converting one outside uint32_t
  // is undefined.
  if (lines >= 4294967296.0 || lines < 1.0) return 1;
  return uint32_t(lines);
}

}  // namespace bcam
