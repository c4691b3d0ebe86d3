/*
 * Decodes the bridge and sensor registers of the GARPO models into the window, exposure and gain
 * of a SensorFrame. Each decoder first settles the read-out mode, because the mode fixes the whole
 * frame against which offsets are converted and clamped. It then undoes the sensor's own way of
 * counting columns and rows, and last fills in exposure and gain through shared helpers. A
 * negative value read from the state is treated as missing and leads to a default instead of an
 * error.
 */
#include "peers/usb_sim/family_b/garpo_readouts.h"

#include <algorithm>
#include <cmath>

#include "peers/usb_sim/family_b/readout_values.h"

namespace bcam::usbsim {

namespace {

using readout::Frame;
using readout::GainOf;
using GarpoState = readout::StateValues;

// Keeps the window inside the frame: a 1280 wide window in 1920 columns starts at 640 at most. A
// negative position becomes 0, and so does any position of a window as large as the frame or
// larger.
uint32_t Clamped(int64_t v, uint32_t full, uint32_t size) {
  return uint32_t(std::clamp<int64_t>(v, 0, full > size ? int64_t(full - size) : 0));
}

// The exposure of the frame length less the shutter line.
void GarpoExposure(sensormodel::SensorFrame& f, const GarpoState& v, int64_t shutter, double clock,
                   const FilmReference& ref) {
  // One missing part, or a line length of 0, makes the whole exposure fall back to the reference.
  // Otherwise, at 72 ticks per us, a frame length of 1125, a shutter line of 125 and a line length
  // of 720 give 1000 x 720 / 72 = 10000 us.
  const int64_t high = v.Word(0x4000), low = v.Word(0x5000), line = v.Word(0x8000);
  if (high < 0 || low < 0 || line <= 0 || shutter < 0) {
    f.exposureUs = ref.exposureUs;
    return;
  }
  f.exposureUs = double((high << 16 | low) - shutter) * double(line) / clock;
}

// A gain code c = n - 100 n / g of the sensors that count it so (g in %).
void GarpoInverseGain(sensormodel::SensorFrame& f, int64_t code, int64_t n, const FilmReference& ref) {
  // A code equal to n would divide by zero, so codes outside 0 to n - 1 leave the frame's gains
  // untouched. With n = 1024, code 512 means 102400 / 512 = 200 %, a gain of 2 against a reference
  // of 100 %.
  if (code < 0 || code >= n) return;
  const double g = 100.0 * double(n) / double(n - code);
  const double r = ref.gainPercent > 0 ? ref.gainPercent : 100.0;
  f.gain[0] = f.gain[1] = f.gain[2] = g / r;
}

// The CGARPO03 family: full window, mode-1 size, mode-1 crop (q, x, y
// offsets) and the exposure clock.
struct Garpo03Sensor {
  // The decoders below fill this by position, so the member order matters.
  uint32_t fullW, fullH, oneW, oneH;
  uint32_t q, x1, y1;
  double clock;
};

sensormodel::SensorFrame DecodeGarpo03Family(const SimFamilyBState& s, const FilmReference& ref,
                                             const Garpo03Sensor& k) {
  const GarpoState v{s};
  const bool one = v.Bank(2, 0x0d) == 0x11;
  sensormodel::SensorFrame f = one ? Frame(s, k.oneW, k.oneH) : Frame(s, k.fullW, k.fullH);
  if (one) {
    // For CGARPO03 a word of 26 gives 26 x 4 - 4 = column 100.
    f.x = Clamped(v.Word(0xa600) * int64_t(k.q) - k.x1, f.fullWidth, f.width);
    f.y = Clamped(v.Word(0xa800) - int64_t(k.y1), f.fullHeight, f.height);
  } else {
    f.x = Clamped(v.Bytes(5, 0x10, {0xff, 0x1f}), f.fullWidth, f.width);
    const int64_t fromBottom = std::max<int64_t>(v.Bytes(5, 0x12, {0xff, 0x0f}), 0);
    // Signed arithmetic, as the difference may go below zero before the clamp. With 1536 rows, a
    // height of 768 and 100 rows from the bottom, the window starts at row 668; a missing offset
    // puts it at the bottom edge.
    f.y = Clamped(int64_t(f.fullHeight) - f.height - fromBottom, f.fullHeight, f.height);
  }
  GarpoExposure(f, v, v.Bytes(2, 0x8d, {0xff, 0xff, 0x0f}), k.clock, ref);
  GainOf(f, v.Bytes(4, 0x04, {0xff, 0x01}), 200, ref);
  return f;
}

}  // namespace

sensormodel::SensorFrame DecodeGarpo01Frame(const SimFamilyBState& s, const FilmReference& ref) {
  const GarpoState v{s};
  sensormodel::SensorFrame f = Frame(s, 1920, 1080);
  f.x = Clamped(v.Bytes(2, 0x3c, {0xff, 0x07}), f.fullWidth, f.width);
  // Register values up to 8 all mean the bottom edge, and 108 means 100 rows above it.
  const int64_t fromBottom = std::max<int64_t>(v.Bytes(2, 0x38, {0xff, 0x07}) - 8, 0);
  f.y = Clamped(int64_t(f.fullHeight) - f.height - fromBottom, f.fullHeight, f.height);
  GarpoExposure(f, v, v.Bytes(2, 0x20, {0xff, 0xff, 0x01}), 37.092, ref);
  GainOf(f, v.Bytes(2, 0x14, {0xff, 0x03}), 200, ref, 1.15);
  return f;
}

sensormodel::SensorFrame DecodeGarpo03Frame(const SimFamilyBState& s, const FilmReference& ref) {
  return DecodeGarpo03Family(s, ref, {2048, 1536, 1024, 768, 4, 4, 12, 49.078});
}

// Differs from CGARPO03 in more than size: crop columns count in steps of 8, and the clock runs at
// half the rate, so equal register values expose twice as long.
sensormodel::SensorFrame DecodeGarpo04Frame(const SimFamilyBState& s, const FilmReference& ref) {
  return DecodeGarpo03Family(s, ref, {2448, 2048, 1216, 1024, 8, 16, 14, 24.539});
}

sensormodel::SensorFrame DecodeGarpo04V2Frame(const SimFamilyBState& s, const FilmReference& ref) {
  return DecodeGarpo03Family(s, ref, {2448, 2048, 1224, 1024, 4, 4, 12, 49.078});
}

sensormodel::SensorFrame DecodeGarpo08Frame(const SimFamilyBState& s, const FilmReference& ref) {
  struct Mode {
    uint32_t width, height;
    int64_t columnAdd, k;
  };
  static constexpr Mode kModes[] = {{5280, 3954, 68, 1}, {2640, 1976, 28, 2}, {1760, 1316, 16, 3}, {584, 438, 0, 9}};
  const GarpoState v{s};
  const int64_t word = v.Word(0x2000);
  // Words 2, 3 and 4 pick entries 1, 2 and 3; any other value, a missing one included, reads as
  // the full frame.
  const Mode& m = kModes[word >= 2 && word <= 4 ? word - 1 : 0];
  sensormodel::SensorFrame f = Frame(s, m.width, m.height);
  const int64_t a6 = v.Word(0xa600), top = v.Bytes(2, 0x0e, {0xff, 0x0f});
  // In the 2640 wide mode, 32 gives 32 x 4 - 28 = 100 columns from the right edge.
  const int64_t fromRight = a6 < 0 ? 0 : a6 * 4 - m.columnAdd;
  f.x = Clamped(int64_t(m.width) - f.width - fromRight, m.width, f.width);
  f.y = Clamped(top < 0 ? 0 : (top - 51) / m.k, m.height, f.height);
  GarpoExposure(f, v, v.Bytes(2, 0x07, {0xff, 0x0f}), 36.0, ref);
  GarpoInverseGain(f, v.Bytes(2, 0x75, {0xff, 0x0f}), 4095, ref);
  return f;
}

sensormodel::SensorFrame DecodeGarpo09Frame(const SimFamilyBState& s, const FilmReference& ref) {
  const GarpoState v{s};
  const int64_t mode = v.Word(0x2000);
  const uint32_t side = mode == 1 ? 2464 : mode == 2 ? 1648 : 4928;
  sensormodel::SensorFrame f = Frame(s, side, side);
  // X0 = (xr + a) / 2 and Y0 = n y / d + 44 of the mode.
  const int64_t xAdd = mode == 1 ? 8 : mode == 2 ? 62 : 256;
  const int64_t yNum = mode == 2 ? 3 : 1, yDen = mode == 1 ? 2 : 4;
  const int64_t x0 = v.Bytes(0, 0x8b, {0xff, 0x3f}), y0 = v.Bytes(0, 0x37, {0xff, 0x7f});
  const int64_t fromRight = x0 < 0 ? 0 : x0 * 2 - xAdd;
  f.x = Clamped(int64_t(side) - f.width - fromRight, side, f.width);
  // Multiplies before dividing, since the integer quotient 4 / 3 would drop to 1. In mode 2, 344
  // gives 300 x 4 / 3 = row 400.
  f.y = Clamped(y0 < 0 ? 0 : (y0 - 44) * yDen / yNum, side, f.height);
  GarpoExposure(f, v, v.Bytes(0, 0x10, {0xff, 0x7f}), 72.0, ref);
  GarpoInverseGain(f, v.Bytes(6, 0x00, {0xff, 0x0f}), 1024, ref);
  return f;
}

}  // namespace bcam::usbsim
