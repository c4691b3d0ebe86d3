// The frame-gate bridge: the FPGA in front of the sensor of the FPGA-timed
// family-A units. It generates the sensor timing and lets frames out only
// while its gate is open.
//
// A bridge command is one scrambled vendor write (CUsb::VenWrite, the index
// and value mixed with the session key) of the unit's bridge request (0x0b
// or 0x0d), the 16-bit command word as index and the data as value:
//   0x0A00        frame gate (0 stops frame output, non-zero starts it)
//   0x4000/0x5000 frame length in lines, high and low 16 bits
//   0x8000        line period in bridge clocks
//   0x8200..0x8800, 0xA200..0xA800, 0x2000, 0x1200  window and geometry
//
// The exposure of these units is a line count placed before the frame's
// end (FrameAndShutter of models/exposure_timing.h); the bridge takes the
// frame length, the sensor the shutter line.
#pragma once

#include <cstdint>

#include "brisomatcam.h"
#include "models/family_a/cmos_register_port.h"

namespace bcam {

class CUsb;

inline constexpr uint16_t kGateWord = 0x0A00;
inline constexpr uint16_t kFrameHighWord = 0x4000;
inline constexpr uint16_t kFrameLowWord = 0x5000;
inline constexpr uint16_t kLinePeriodWord = 0x8000;

// A {command word, data} pair of a bridge program.
struct GateCommand {
  uint16_t word;
  uint16_t value;
};

class FrameGateBridge {
 public:
  FrameGateBridge(CUsb& usb, uint8_t request) : usb_(usb), request_(request) {}

  // One command; negative on failure.
  HRESULT Command(uint16_t word, uint16_t value);
  // The gate closed (0), then `value`: 0 keeps it closed, 0xffff opens it.
  HRESULT SetFrameGate(uint16_t value);
  // 0x4000 := F >> 16 (result not looked at), 0x5000 := F & 0xffff, whose
  // result is returned.
  HRESULT FrameLength(uint32_t lines);

 private:
  CUsb& usb_;
  uint8_t request_;
};

// The sensor check of a start-up: up to `reads` reads of `reg` until reply
// bytes 0 and 1 are `first` and `second`, `pauseMs` after every other
// outcome. The start-up goes on either way; a check that never passed logs
// one line under `op` with the last value read, so a wrong sensor shows.
void CheckSensor(RegisterPort& sensor, const char* op, uint16_t reg, uint8_t first, uint8_t second, uint32_t reads = 30,
                 uint32_t pauseMs = 30);

// The line count of an exposure in double precision: t x ticksPerUs / P +
// 0.5 truncated; 2^32 or more (or no line period) counts as 0, and 0 is 1.
uint32_t GateExposureLines(uint32_t us, double ticksPerUs, uint32_t linePeriod);

}  // namespace bcam
