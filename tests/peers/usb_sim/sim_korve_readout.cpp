/*
 * Turns a sensor's register values into a description of the frame it would deliver, so that a
 * filmed scene reacts to window, exposure and gain. KorveSensorOf picks the constant data of a
 * model, and FilmKorve installs a read-out that decodes the registers anew for each frame and
 * hands the result to the filming. Exposure and gain are judged against a reference supplied by
 * the caller.
 */
#include "peers/usb_sim/sim_korve_readout.h"

#include <algorithm>
#include <cstring>

namespace bcam::usbsim {

namespace {

enum : uint16_t {
  kXStart = 0x0344,
  kYStart = 0x0346,
  kReadMode = 0x3040,
  kCoarseLines = 0x3012,
  kLineLength = 0x300C,
  kClock = 0x0306,
  kGainGreen = 0x3056,
  kGainBlue = 0x3058,
  kGainRed = 0x305A,
};
constexpr uint16_t kBinning = 0x400;
constexpr uint16_t kReadModes[3] = {0x41, 0xC3, 0x1C7};
constexpr double kKorveTicksPerUs = 48;
constexpr uint16_t kClockBase = 0x20;

// Window origins (x start, y start) and sizes of the modes.
constexpr KorveSensorData kSensors[] = {
    {"KORVE06", {3264, 1600, 800}, {2448, 1200, 600}, {232, 156, 96}, {158, 104, 54}},
    {"KORVE07", {3488, 1744, 872}, {2616, 1308, 654}, {120, 84, 60}, {74, 48, 28}},
    {"KORVE08", {3584, 1792, 896}, {2748, 1374, 684}, {72, 80, 80}, {8, 16, 12}},
    {"QX02", {3584, 1792, 896}, {2748, 1374, 684}, {72, 80, 80}, {8, 16, 12}},  // KORVE08's, at the clock 0x30
};

// The gain of a code in steps of the code's low bits.
double CodeGain(uint16_t code) {
  // Each set range bit doubles the seven-bit base: 0xC0 is 64 x 2 = 128, and 0x8C0 is 64 x 2 x 2 =
  // 256.
  double g = code & 0x7F;
  for (uint16_t bit : {0x80, 0x100, 0x800})
    if (code & bit) g *= 2;
  return g;
}

// The gain the units program for `percent` with the channel's extra factor
// (per cent), in the same steps.
double ReferenceGain(uint16_t percent, uint32_t factor) {
  const uint32_t v = uint32_t(percent) * factor / 100;
  // Integer steps matter here: 100 per cent with the red factor 158 gives 158, then 165, which the
  // return below rounds down to 164. The cap of 1015 ends as 1008, or 126 x 8.
  const uint32_t x = std::min<uint32_t>(v * 105 / 100, 1015);
  if (x < 127) return x;
  // Above 126 the seven-bit base needs doubling, so values are cut to multiples of 2, 4 or 8, as a
  // code can express them.
  if (x < 254) return x / 2 * 2;
  if (x < 508) return x / 4 * 4;
  return x / 8 * 8;
}

}  // namespace

const KorveSensorData* KorveSensorOf(const char* modelClass) {
  if (modelClass == nullptr) return nullptr;
  for (const KorveSensorData& d : kSensors)
    if (std::strcmp(d.modelClass, modelClass) == 0) return &d;
  return nullptr;
}

sensormodel::SensorFrame DecodeKorveFrame(const KorveSensorData& data, const std::map<uint16_t, uint16_t>& regs,
                                          uint32_t width, uint32_t height, const FilmReference& reference) {
  auto reg = [&](uint16_t r, int fallback) -> int {
    const auto it = regs.find(r);
    return it == regs.end() ? fallback : it->second;
  };
  const int readMode = reg(kReadMode, kReadModes[0]);
  unsigned mode = 0;
  // The binning bit is masked out first, so 0x4C3 matches 0xC3 and selects mode 1. An unknown
  // value leaves mode 0.
  for (unsigned m = 0; m < 3; ++m)
    if ((readMode & ~kBinning) == kReadModes[m]) mode = m;
  const bool bin = mode != 0 && (readMode & kBinning) != 0;
  const uint32_t step = 1u << mode;
  sensormodel::SensorFrame f;
  f.fullWidth = data.width[mode];
  f.fullHeight = data.height[mode];
  f.width = width;
  f.height = height;
  const int xs = reg(kXStart, data.xOrigin[mode]), ys = reg(kYStart, data.yOrigin[mode]);
  // A start before the origin gives 0 rather than a wrapped unsigned number. For KORVE06 in mode
  // 1, a start of 356 gives (356 - 156) / 2 = 100.
  f.x = xs > data.xOrigin[mode] ? uint32_t(xs - data.xOrigin[mode]) / step : 0;
  f.y = ys > data.yOrigin[mode] ? uint32_t(ys - data.yOrigin[mode]) / step : 0;
  f.depth = 8;
  // Registers hold 16-bit unsigned values, so -1 can only mean that the register was never
  // written.
  const int lines = reg(kCoarseLines, -1);
  if (lines < 0) {
    f.exposureUs = reference.exposureUs;
  } else {
    const double clock = kKorveTicksPerUs * reg(kClock, kClockBase) / kClockBase;
    // With 1000 lines of length 480 at the base clock, this is 480000 / 48 = 10000 us.
    f.exposureUs = double(lines) * reg(kLineLength, 0) * (bin ? 2 : 1) / clock;
  }
  const struct {
    uint16_t reg;
    uint32_t factor;
  } channels[3] = {{kGainRed, 158}, {kGainGreen, 100}, {kGainBlue, 115}};
  for (unsigned c = 0; c < 3; ++c) {
    const int code = reg(channels[c].reg, -1);
    const double ref = ReferenceGain(reference.gainPercent, channels[c].factor);
    // A ratio of 1 means the reference gain: red code 0xD2 decodes to 164, which matches the
    // reference for 100 per cent. The test on ref avoids dividing by zero when the reference gain
    // is 0.
    f.gain[c] = code < 0 || ref <= 0 ? 1.0 : CodeGain(uint16_t(code)) / ref;
  }
  return f;
}

void FilmKorve(SimSensor& sensor, std::shared_ptr<const SimFilming> filming, const KorveSensorData& data,
               const FilmReference& reference) {
  // `data` is captured by reference and must outlive the read-out, which the entries returned by
  // KorveSensorOf do. The filming is kept alive by the shared pointer, and `reference` is copied.
  sensor.SetReadout([filming = std::move(filming), &data, reference](uint32_t frame,
                                                                     const std::map<uint16_t, uint16_t>& regs,
                                                                     uint32_t width, uint32_t height, uint8_t* out) {
    filming->Draw(frame, DecodeKorveFrame(data, regs, width, height, reference), out);
  });
}

}  // namespace bcam::usbsim
