/*
 * Turns the register and word values written to a simulated camera into a description of the frame
 * it delivers. A decoder wraps the state in StateValues, lets Frame fill in the sizes for the
 * selected mode, then sets origin, exposure and gain from that sensor's own registers. The -1 of
 * an unwritten register runs through the helpers and ends as an offset of 0, the reference
 * exposure or an untouched gain. The decoders only read the state and keep nothing between calls.
 */
#include "peers/usb_sim/family_b/readouts.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "peers/usb_sim/family_b/readout_values.h"

namespace bcam::usbsim {

namespace {

using readout::Frame;
using readout::FromFarEdge;
using readout::GainOf;
using readout::StateValues;

// The exposure of a tick count at `clock` ticks per us from `offsetUs`.
void ExposureOfTicks(sensormodel::SensorFrame& f, int64_t ticks, double clock, double offsetUs,
                     const FilmReference& ref) {
  // A negative count takes the reference exposure as it is, without the offset. 1000 ticks at 50
  // per us from 14 us give 1000 / 50 + 14 = 34 us.
  f.exposureUs = ticks < 0 ? ref.exposureUs : double(ticks) / clock + offsetUs;
}

int64_t Ticks(const StateValues& v, uint16_t high, uint16_t low) {
  const int64_t h = v.Word(high), l = v.Word(low);
  // The shift binds tighter than the or, so words 1 and 2 give 65536 + 2 = 65538. One missing word
  // makes the whole count -1, since half a count would pass for a valid exposure.
  return h < 0 || l < 0 ? -1 : h << 16 | l;
}

}  // namespace

sensormodel::SensorFrame DecodeFenri01Frame(const SimFamilyBState& s, const FilmReference& ref) {
  const StateValues v{s};
  sensormodel::SensorFrame f = Frame(s, 1920, 1200);
  const int64_t column = v.Word(0xa600);
  f.x = column < 8 ? 0 : uint32_t(column - 8);
  // The clamp comes before the cast, because -1 as a uint32_t would be row 4294967295.
  f.y = uint32_t(std::max<int64_t>(StateValues::Pair(v.Bank(3, 0x03), v.Bank(3, 0x04), 0xff), 0));
  const int64_t high = v.Word(0x4000), low = v.Word(0x5000), line = v.Word(0x8000);
  const int64_t shutter = StateValues::Pair(v.Bank(2, 0x9a), v.Bank(2, 0x9b), 0x0f);
  // A frame of 1250 lines less a shutter of 256 leaves 994 lines; at a line length of 497 that is
  // 994 x 497 / 49.7 = 9940 us.
  if (high < 0 || low < 0 || line < 0 || shutter < 0)
    f.exposureUs = ref.exposureUs;
  else
    f.exposureUs = double((high << 16 | low) - shutter) * double(line) / 49.7;
  // At a reference of 200 percent the reference's code is trunc(60.2) = 60, so code 60 gives a
  // gain of 1 and code 260 a gain of 10.
  GainOf(f, StateValues::Pair(v.Bank(4, 0x04), v.Bank(4, 0x05), 1), 200, ref);
  return f;
}

sensormodel::SensorFrame DecodeFenri01V3Frame(const SimFamilyBState& s, const FilmReference& ref) {
  const StateValues v{s};
  sensormodel::SensorFrame f = Frame(s, 1920, 1200);
  // An unwritten offset counts as 0 and puts the window against the right edge, not at column 0.
  // Offset 100 with a width of 640 gives 1920 - 100 - 640 = 1180.
  f.x = FromFarEdge(StateValues::Pair(v.Bank(3, 0x01), v.Bank(3, 0x02), 0x1f), f.fullWidth, f.width);
  f.y = uint32_t(std::max<int64_t>(StateValues::Pair(v.Bank(3, 0x03), v.Bank(3, 0x04), 0x0f), 0));
  ExposureOfTicks(f, Ticks(v, 0xec05, 0xec06), 50.0, 14, ref);
  GainOf(f, StateValues::Pair(v.Bank(4, 0x04), v.Bank(4, 0x05), 1), 200, ref);
  return f;
}

namespace {

// The window of the 4k sensor: mode 0 the sensor's own (columns from the
// right), mode 1 the bridge's crop of the 1920 x 1080 frame.
struct Crop4k {
  uint16_t modeWord, columnWord, rowWord;
  uint32_t rowAdd;
};

sensormodel::SensorFrame Window4k(const SimFamilyBState& s, const Crop4k& crop) {
  const StateValues v{s};
  const bool one = v.Word(crop.modeWord) == 1;
  sensormodel::SensorFrame f = one ? Frame(s, 1920, 1080) : Frame(s, 3840, 2160);
  if (one) {
    const int64_t column = v.Word(crop.columnWord), row = v.Word(crop.rowWord);
    f.x = column < 1 ? 0 : uint32_t(column * 4 - 4);
    f.y = row < int64_t(crop.rowAdd) ? 0 : uint32_t(row - crop.rowAdd);
  } else {
    f.x = FromFarEdge(StateValues::Pair(v.Sensor(0x303c), v.Sensor(0x303d), 0x1f), f.fullWidth, f.width);
    f.y = uint32_t(std::max<int64_t>(StateValues::Pair(v.Sensor(0x3044), v.Sensor(0x3045), 0x1f), 0));
  }
  return f;
}

// One code is 0.3 dB: code 20 is a factor of 10^0.3, about 2.
constexpr double kCodesPerDecade4k = 200.0 / 3.0;

}  // namespace

sensormodel::SensorFrame DecodeNoxal04Frame(const SimFamilyBState& s, const FilmReference& ref) {
  const StateValues v{s};
  sensormodel::SensorFrame f = Window4k(s, Crop4k{0x2000, 0xa600, 0xa800, 6});
  ExposureOfTicks(f, Ticks(v, 0xec05, 0xec06), 34.783, 0, ref);
  GainOf(f, StateValues::Pair(v.Sensor(0x3084), v.Sensor(0x3085), 7), kCodesPerDecade4k, ref);
  return f;
}

sensormodel::SensorFrame DecodeNoxal04V4Frame(const SimFamilyBState& s, const FilmReference& ref) {
  const StateValues v{s};
  sensormodel::SensorFrame f = Window4k(s, Crop4k{0x0400, 0x0a00, 0x0b00, 9});
  ExposureOfTicks(f, Ticks(v, 0xec06, 0xec10), 24.0, 0, ref);
  // The factor enters only the reference's code in GainOf. At a reference of 100 percent it moves
  // that code from 0 to trunc(14.85) = 14, so code 14 rather than code 0 then gives a gain of 1.
  const double factor = v.Sensor(0x3030) == 1 ? 1.67 : 1.0;
  GainOf(f, StateValues::Pair(v.Sensor(0x306c), v.Sensor(0x306d), 7), kCodesPerDecade4k, ref, factor);
  return f;
}

namespace {

// The sensor's own timing: the frame length (three registers from
// `frameReg`) less the shutter (0x3050..0x3052) in lines of the written
// line length (two registers from `lineReg`) at `clock` ticks per us.
void SensorKeptExposure(sensormodel::SensorFrame& f, const StateValues& v, uint16_t frameReg, uint16_t lineReg,
                        double clock, const FilmReference& ref) {
  const int64_t frame = v.SensorBytes(frameReg, {0xff, 0xff, 0x0f});
  const int64_t shutter = v.SensorBytes(0x3050, {0xff, 0xff, 0x0f}), line = v.SensorBytes(lineReg, {0xff, 0xff});
  // A shutter beyond the frame would give a negative time, so it takes the reference instead. 1125
  // - 525 lines of 600 ticks at 60 per us give 6000 us.
  if (frame < 0 || shutter < 0 || line <= 0 || frame < shutter)
    f.exposureUs = ref.exposureUs;
  else
    f.exposureUs = double(frame - shutter) * double(line) / clock;
}

}  // namespace

sensormodel::SensorFrame DecodeGarpo02Frame(const SimFamilyBState& s, const FilmReference& ref) {
  const StateValues v{s};
  sensormodel::SensorFrame f = Frame(s, 1920, 1080);
  if (s.bytesPerSample == 2) f.depth = 10;
  // The window's registers hold 2x + 10 (x from the right edge) and 2y + 10.
  const int64_t column = StateValues::Pair(v.Sensor(0x303c), v.Sensor(0x303d), 0x1f);
  const int64_t row = StateValues::Pair(v.Sensor(0x3044), v.Sensor(0x3045), 0x1f);
  f.x = FromFarEdge(column < 10 ? 0 : (column - 10) / 2, f.fullWidth, f.width);
  f.y = row < 10 ? 0 : uint32_t((row - 10) / 2);
  SensorKeptExposure(f, v, 0x3024, 0x3028, s.fpgaVersion < 0x0500 ? 69.518 : 60.0, ref);
  GainOf(f, StateValues::Pair(v.Sensor(0x3084), v.Sensor(0x3085), 7), kCodesPerDecade4k, ref);
  return f;
}

sensormodel::SensorFrame DecodeGarpo06Frame(const SimFamilyBState& s, const FilmReference& ref) {
  const StateValues v{s};
  sensormodel::SensorFrame f = Window4k(s, Crop4k{0x2000, 0xa600, 0xa800, 18});
  if (s.bytesPerSample == 2) f.depth = 10;
  SensorKeptExposure(f, v, 0x3028, 0x302c, 74.25, ref);
  const double factor = v.Sensor(0x3030) == 1 ? 1.67 : 1.0;
  GainOf(f, StateValues::Pair(v.Sensor(0x306c), v.Sensor(0x306d), 7), kCodesPerDecade4k, ref, factor);
  return f;
}

namespace {

// Whole frame and margins by mode, each as width then height; the margins are subtracted after the
// division by the reduction.
struct SmiaModes {
  uint32_t full[3][2];
  uint32_t offset[3][2];
};
constexpr SmiaModes kWerto01V2Modes = {{{4912, 3684}, {2456, 1842}, {1228, 922}}, {{104, 78}, {52, 39}, {666, 499}}};
constexpr SmiaModes kWerto02Modes = {{{5120, 3840}, {2560, 1920}, {2560, 1920}}, {}};

sensormodel::SensorFrame DecodeSmia(const SimFamilyBState& s, const FilmReference& ref, const SmiaModes& modes) {
  const StateValues v{s};
  const int64_t mode = v.Word(0x0400);
  // An unwritten or unknown mode becomes 0, which keeps the table indexes in range.
  const size_t m = mode < 0 || mode > 2 ? 0 : size_t(mode);
  sensormodel::SensorFrame f = Frame(s, modes.full[m][0], modes.full[m][1]);
  const uint32_t k = m == 0 ? 1 : 2;
  const int64_t xs = v.Sensor(0x0344), ys = v.Sensor(0x0346);
  // The differences are signed, so a start inside the margin goes negative and is clamped to 0
  // below. In mode 2 of kWerto01V2Modes a start of 1432 gives 1432 / 2 - 666 = 50 columns from the
  // right edge.
  const int64_t xr = xs < 0 ? 0 : xs / k - modes.offset[m][0], y = ys < 0 ? 0 : ys / k - modes.offset[m][1];
  f.x = FromFarEdge(xr, f.fullWidth, f.width);
  f.y = y < 0 ? 0 : uint32_t(y);
  const int64_t coarse = v.Sensor(0x0202), line = v.Sensor(0x0342);
  const double clock = v.Sensor(0x0306) == 77 ? 1232.0 : 268.0;
  f.exposureUs = coarse < 0 || line < 0 ? ref.exposureUs : double(coarse) * double(line) / clock;
  const int64_t code = v.Sensor(0x3062);
  // The test comes before the cast to int16_t, after which 0xFFFF would look like the unwritten
  // -1. Negative codes lower the gain and GainOf would skip them: 0xFF60 is -160 and gives 0.001
  // at a reference of 100 percent.
  if (code >= 0) {
    constexpr double kPerDecade = 53.333333333333336;
    const double r = ref.gainPercent > 0 ? std::trunc(kPerDecade * std::log10(ref.gainPercent / 100.0)) : 0;
    const double g = std::pow(10.0, (double(int16_t(code)) - r) / kPerDecade);
    f.gain[0] = f.gain[1] = f.gain[2] = g;
  }
  return f;
}

// The NOXAL sensor's own window (bank 3: column 13 bits, row 12 bits).
void NoxalWindow(const StateValues& v, sensormodel::SensorFrame& f, bool rowsFromBottom) {
  f.x = uint32_t(std::max<int64_t>(StateValues::Pair(v.Bank(3, 0x20), v.Bank(3, 0x21), 0x1f), 0));
  const int64_t row = std::max<int64_t>(StateValues::Pair(v.Bank(3, 0x22), v.Bank(3, 0x23), 0x0f), 0);
  f.y = rowsFromBottom ? FromFarEdge(row, f.fullHeight, f.height) : uint32_t(row);
}

int64_t Ticks48(const StateValues& v) {
  const int64_t h = v.Word(0xec05), m = v.Word(0xec06), l = v.Word(0xec10);
  return h < 0 || m < 0 || l < 0 ? -1 : h << 32 | m << 16 | l;
}

void NoxalGain(const StateValues& v, sensormodel::SensorFrame& f, const FilmReference& ref) {
  GainOf(f, StateValues::Pair(v.Bank(7, 0x14), v.Bank(7, 0x15), 1), 200, ref);
}

// The binned frame's crop by the bridge: column word x 4 - columnAdd x 4, row word - rowAdd.
void BridgeCrop(const StateValues& v, sensormodel::SensorFrame& f, uint16_t column, uint16_t row, int64_t columnAdd,
                int64_t rowAdd) {
  const int64_t c = v.Word(column), r = v.Word(row);
  f.x = c < columnAdd ? 0 : uint32_t((c - columnAdd) * 4);
  f.y = r < rowAdd ? 0 : uint32_t(r - rowAdd);
}

}  // namespace

sensormodel::SensorFrame DecodeWerto01V2Frame(const SimFamilyBState& s, const FilmReference& ref) {
  return DecodeSmia(s, ref, kWerto01V2Modes);
}

sensormodel::SensorFrame DecodeWerto02Frame(const SimFamilyBState& s, const FilmReference& ref) {
  return DecodeSmia(s, ref, kWerto02Modes);
}

sensormodel::SensorFrame DecodeGarpo05Frame(const SimFamilyBState& s, const FilmReference& ref) {
  const StateValues v{s};
  const bool binned = v.Word(0xaa00) == 1;
  const uint32_t k = binned ? 2 : 1;
  sensormodel::SensorFrame f = Frame(s, 3072 / k, 2048 / k);
  if (s.bytesPerSample == 2) f.depth = 10;
  const int64_t column = StateValues::Pair(v.Sensor(0x319c), v.Sensor(0x319d), 0xff);
  const int64_t row = StateValues::Pair(v.Sensor(0x31a0), v.Sensor(0x31a1), 0xff);
  f.x = column < 0 ? 0 : uint32_t(column) / k;
  // The row register runs down from 4096: 3896 is row 200 at full size and row 100 binned. Values
  // above 4096 would go negative and count as row 0.
  f.y = row < 0 || row > 4096 ? 0 : uint32_t(4096 - row) / k;
  const int64_t frame = Ticks(v, 0x4000, 0x5000), line = v.Word(0x8000);
  const int64_t low = v.Sensor(0x3034), mid = v.Sensor(0x3035), high = v.Sensor(0x3036);
  // Only a missing low byte voids the shutter; missing upper bytes count as 0.
  const int64_t shutter = low < 0 ? -1 : low | std::max<int64_t>(mid, 0) << 8 | (std::max<int64_t>(high, 0) & 1) << 16;
  if (frame < 0 || line < 0 || shutter < 0 || frame < shutter)
    f.exposureUs = ref.exposureUs;
  else
    f.exposureUs = double(frame - shutter) * double(line) / 43.2;
  const int64_t code = StateValues::Pair(v.Sensor(0x301f), v.Sensor(0x3020), 1);
  if (code >= 0) {
    const auto percent = [](double tenths) { return std::pow(10.0, (tenths / 10.0 + 3.0) / 20.0) / 0.0142; };
    // The lambda turns tenths of a dB into percent, and the inner expression is its inverse cut to
    // a whole code. At a reference of 100 percent that code is trunc(0.46) = 0, so code 200 gives
    // a gain of 10.
    const double g = percent(double(code)) / percent(std::trunc((20 * std::log10(0.0142 * ref.gainPercent) - 3) * 10));
    f.gain[0] = f.gain[1] = f.gain[2] = g;
  }
  return f;
}

sensormodel::SensorFrame DecodeGarpo07Frame(const SimFamilyBState& s, const FilmReference& ref) {
  static constexpr uint32_t kFull[3][2] = {{5440, 3648}, {2736, 1824}, {1824, 1216}};
  static constexpr double kOffsetTicks[3] = {209, 157, 135};
  const StateValues v{s};
  const int64_t mode = v.Word(0x2000);
  const size_t m = mode < 0 || mode > 2 ? 0 : size_t(mode);
  sensormodel::SensorFrame f = Frame(s, kFull[m][0], kFull[m][1]);
  const int64_t frame = Ticks(v, 0x4000, 0x5000), line = v.Word(0x8000);
  const int64_t shutter = StateValues::Pair(v.Bank(0, 0x0b), v.Bank(0, 0x0c), 0xff);
  // The offset is added in ticks, before the division: 800 lines of 480 ticks in mode 0 give
  // (384000 + 209) / 48, about 8004.4 us.
  if (frame < 0 || line < 0 || shutter < 0 || frame < shutter)
    f.exposureUs = ref.exposureUs;
  else
    f.exposureUs = (double(frame - shutter) * double(line) + kOffsetTicks[m]) / 48.0;
  const int64_t code = StateValues::Pair(v.Bank(0, 0x09), v.Bank(0, 0x0a), 7);
  // The upper bound keeps the divisor positive. Code 1024 is 204800 / 1024 = 200 percent, a gain
  // of 2 against a reference of 100.
  if (code >= 0 && code < 2048) {
    const double percent = 204800.0 / double(2048 - code);
    const double g = percent / (ref.gainPercent > 0 ? ref.gainPercent : 100.0);
    f.gain[0] = f.gain[1] = f.gain[2] = g;
  }
  return f;
}

sensormodel::SensorFrame DecodeNoxalV4Frame(const SimFamilyBState& s, const FilmReference& ref) {
  const StateValues v{s};
  sensormodel::SensorFrame f = Frame(s, 1600, 1100);
  NoxalWindow(v, f, false);
  ExposureOfTicks(f, Ticks48(v), 50.0, 5, ref);
  NoxalGain(v, f, ref);
  return f;
}

sensormodel::SensorFrame DecodeNoxal03Frame(const SimFamilyBState& s, const FilmReference& ref) {
  const StateValues v{s};
  const bool binned = v.Bank(2, 0x3c) == 0x02;
  sensormodel::SensorFrame f = binned ? Frame(s, 1600, 1100) : Frame(s, 3200, 2200);
  if (binned)
    BridgeCrop(v, f, 0xa600, 0xa800, 2, 18);
  else
    NoxalWindow(v, f, false);
  const int64_t ticks = Ticks(v, 0xec05, 0xec06);
  ExposureOfTicks(f, ticks, 20.0, 5, ref);
  // The test is on the ticks so that the reference exposure, used when a tick word is missing, is
  // not multiplied. 2000 ticks give (2000 / 20 + 5) x 4 = 420 us.
  if (binned && ticks >= 0) f.exposureUs *= 4;  // four sites summed
  NoxalGain(v, f, ref);
  return f;
}

sensormodel::SensorFrame DecodeNoxal03V4Frame(const SimFamilyBState& s, const FilmReference& ref) {
  const StateValues v{s};
  const bool binned = v.Bank(2, 0x3c) == 0x11;
  sensormodel::SensorFrame f = binned ? Frame(s, 1600, 1100) : Frame(s, 3200, 2200);
  if (binned)
    BridgeCrop(v, f, 0x0a00, 0x0b00, 1, 16);
  else
    NoxalWindow(v, f, true);
  // The averaged readout leaves the exposure as it is, unlike the summed one of
  // DecodeNoxal03Frame.
  ExposureOfTicks(f, Ticks48(v), 50.0, 5, ref);
  NoxalGain(v, f, ref);
  return f;
}

}  // namespace bcam::usbsim
