// The formulas of the 0x0457 sensor that every unit on it shares: the
// exposure's lines with the line-length doubling, the gain code, the line
// length of a speed level and the window of a mode.
//
// Registers: 0x0104 parameter hold, 0x0344/0x0348 x start/end, 0x0346/0x034A
// y start/end, 0x034C/0x034E output size, 0x3040 read mode, 0x300A frame
// length, 0x300C line length, 0x3012 coarse integration, 0x305E global
// gain, 0x301A reset and stream control, 0x0103 software reset.
#pragma once

#include <cstdint>
#include <vector>

#include "models/register_table.h"

namespace bcam {

enum : uint16_t {
  k0457RegChipId = 0x0000,
  k0457RegSoftReset = 0x0103,
  k0457RegHold = 0x0104,
  k0457RegFrameLength = 0x300A,
  k0457RegLineLength = 0x300C,
  k0457RegLines = 0x3012,
  k0457RegStream = 0x301A,
  k0457RegReadMode = 0x3040,
  k0457RegGain = 0x305E,
};
inline constexpr uint16_t k0457ChipId = 0x0457;
inline constexpr uint16_t k0457Streaming = 0x021C;

// The coarse lines of `us` at the line length `lineLength`: trunc(t x
// 191.325 / L), halved while above 0xFFFF with the line length doubled each
// time. A doubled line length never passes 0xFFFF: the lines then stop at
// 0xFFFF (logged under "bSetExpoTime").
struct Exposure0457 {
  uint16_t lines;
  uint16_t lineLength;  // equal to the input when nothing was doubled
};
Exposure0457 ExposureOf0457(uint32_t us, uint16_t lineLength);

// The exposure's writes: 0x300C := the doubled line length when it doubled
// (its result ignored; `lineLength` follows), then 0x3012 := the lines,
// whose result is answered.
HRESULT WriteExposure0457(RegisterPort& sensor, uint16_t& lineLength, uint32_t us);

// The line length of a speed level written to 0x300C (`lineLength` takes it).
HRESULT WriteSpeed0457(RegisterPort& sensor, uint16_t& lineLength, uint16_t base, uint16_t level);

// The global gain code of g per cent (single precision, as the sensor's
// makers compute it): d x 128 + c.
uint16_t GainCodeOf0457(uint16_t gain);

// The line length of a speed level over the mode's base: base x 44, 28 or
// 22 / 10 for levels 0, 1 and 2 and above.
uint16_t LineLengthOf0457(uint16_t base, uint16_t level);

// The sensor window of w x h at column offset c and row offset d in mode m
// (0, 1, 2), binning or not: the hold, the nine registers, the release.
struct Window0457 {
  std::vector<RegPair> pairs;
  uint16_t baseLineLength;
  uint16_t bridgeOffset;  // the bridge's crop offset of the mode
};
Window0457 WindowOf0457(uint32_t w, uint32_t h, uint32_t c, uint32_t d, uint8_t mode, bool bin);

}  // namespace bcam
