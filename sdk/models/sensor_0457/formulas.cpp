/*
 * Holds the arithmetic of the 0x0457 sensor as functions without state of their own. The write
 * helpers take the caller's line length by reference and update it, so the caller has to guard it
 * and pass the same variable to speed and exposure.
 */
#include "models/sensor_0457/formulas.h"

#include <algorithm>

#include "foundation/log/log.h"
#include "models/exposure_timing.h"

namespace bcam {

Exposure0457 ExposureOf0457(uint32_t us, uint16_t lineLength) {
  // Avoids dividing by zero; WriteExposure0457 then sees an unchanged line length and writes 0
  // lines only.
  if (lineLength == 0) return {0, 0};
  // 10000 us at 5880 gives 325 lines. 5 s gives 162691, too many for 16 bits, so two halvings
  // leave 40672 lines at line length 23520.
  const HalvedLines e = HalveToSixteenBits(uint64_t(double(us) * 191.325 / double(lineLength)), lineLength);
  return {e.lines, uint16_t(e.lineLength)};
}

HRESULT WriteExposure0457(RegisterPort& sensor, uint16_t& lineLength, uint32_t us) {
  const Exposure0457 e = ExposureOf0457(us, lineLength);
  if (e.lineLength != lineLength) {
    lineLength = e.lineLength;
    WriteIgnored(sensor, k0457RegLineLength, lineLength);
  }
  return sensor.Write(k0457RegLines, e.lines);
}

HRESULT WriteSpeed0457(RegisterPort& sensor, uint16_t& lineLength, uint16_t base, uint16_t level) {
  lineLength = LineLengthOf0457(base, level);
  return sensor.Write(k0457RegLineLength, lineLength);
}

// Up to 200 the fine part c moves, above it the coarse part d: 100 gives 64 x 128 + 0 = 8192, 200
// gives 8208 and 400 gives 128 x 128 + 16 = 16400.
uint16_t GainCodeOf0457(uint16_t gain) {
  const float x = float(gain) * 0.01f;
  uint32_t d = 64, c = 16;
  if (gain > 200)
    d = uint32_t(x * 32.0f);
  else if (gain < 200)
    c = uint32_t((x - 1.0f) * 16.666666f);
  return uint16_t(d * 128 + c);
}

// Multiplies before dividing to keep the tenths: base 3000 gives 13200, 8400 and 6600.
uint16_t LineLengthOf0457(uint16_t base, uint16_t level) {
  const int32_t k = level == 0 ? 44 : level == 1 ? 28 : 22;
  return uint16_t(int32_t(base) * k / 10);
}

namespace {

struct ModeWindow {
  uint32_t step;       // sensor pixels per output pixel
  uint32_t endAdd;     // x end = step (w + c) + endAdd, likewise y
  uint32_t pad;        // output size over the window
  uint16_t readMode;   // plus 0x800 when binning
  uint32_t frameAdd;   // frame length over the height
  int32_t baseAdd;     // base line length: w + baseAdd when baseFixed is 0
  uint16_t baseFixed;  // else this
  uint16_t offset;     // the bridge's crop
};
constexpr ModeWindow kModes[3] = {
    {1, 11, 8, 0x4041, 148, 3288, 0, 4},
    {2, 9, 4, 0x40C3, 74, 0, 3000, 2},
    {4, 13, 4, 0x41C7, 44, 0, 1636, 2},
};

}  // namespace

// In mode 1, width 1640 at column 8 gives x start 20, x end 2 x 1648 + 9 = 3305 and output width
// 1644. Mode 0 never sets the binning bit, whatever bin says.
Window0457 WindowOf0457(uint32_t w, uint32_t h, uint32_t c, uint32_t d, uint8_t mode, bool bin) {
  const ModeWindow& m = kModes[std::min<uint8_t>(mode, 2)];
  const bool binning = bin && mode != 0;
  Window0457 out;
  out.pairs = {
      {k0457RegHold, 0x0100},
      {0x0344, uint16_t(m.step * c + 4)},
      {0x0348, uint16_t(m.step * (w + c) + m.endAdd)},
      {0x0346, uint16_t(m.step * d + 4)},
      {0x034A, uint16_t(m.step * (h + d) + m.endAdd)},
      {0x034C, uint16_t(w + m.pad)},
      {0x034E, uint16_t(h + m.pad)},
      {k0457RegReadMode, uint16_t(m.readMode + (binning ? 0x800 : 0))},
      {k0457RegFrameLength, uint16_t(h + m.frameAdd)},
      {k0457RegHold, 0},
  };
  // Only mode 0 follows the width: 3264 gives 6552. The other modes use their fixed base.
  out.baseLineLength = m.baseFixed != 0 ? m.baseFixed : uint16_t(int32_t(w) + m.baseAdd);
  out.bridgeOffset = m.offset;
  return out;
}

}  // namespace bcam
