/*
 * Decodes a windowed sensor's registers into a frame description and hooks that decoding into a
 * simulated bridge or sensor. FilmWindow installs a callback that runs DecodeWindowFrame on the
 * registers passed with each frame and hands the result to the filming to draw.
 */
#include "peers/usb_sim/sim_0457_readout.h"

#include <cstring>

namespace bcam::usbsim {

const SimWindowGeometry kSim0457Geometry = {{2592, 1296, 648}, {1944, 972, 486}, 4, 4};
const SimWindowGeometry kSimQx02V2Geometry = {{3664, 1832, 912}, {2748, 1374, 686}, 92, 4};
const SimWindowGeometry kSimQx01V5Geometry = {{2592, 1296, 648}, {1944, 972, 486}, 4, 4, false};

bool IsQx01V5Class(const char* modelClass) { return modelClass != nullptr && std::strcmp(modelClass, "QX01V5") == 0; }

SimSensorConfig Qx01V5Sensor(SimSensorConfig c) {
  c.resetOn = 1;
  c.streamOn = 0x0214;
  c.paddedOutput = true;
  return c;
}

void AnswerQx01V5Fpga(SimFirmware& firmware) {
  firmware.FpgaRegisters()[0xFFFF] = kSimQx01V5FpgaId;
  firmware.FpgaRegisters()[0xFEFF] = kSimQx01V5FpgaVersion;
}

namespace {

uint32_t WindowRegOr(const std::map<uint16_t, uint16_t>& regs, uint16_t reg, uint32_t otherwise) {
  const auto it = regs.find(reg);
  return it == regs.end() ? otherwise : it->second;
}

}  // namespace

sensormodel::SensorFrame DecodeWindowFrame(const std::map<uint16_t, uint16_t>& regs, uint32_t width, uint32_t height,
                                           const FilmReference& reference, const SimWindowGeometry& g) {
  const uint32_t mode = WindowRegOr(regs, 0x3040, 0x41) & 0x1C0;
  // The masked modes 0x40, 0xC0 and 0x1C0 give steps 0, 1 and 2; an unwritten mode counts as 0x41
  // and so as step 0.
  const uint32_t step = mode == 0x1C0 ? 2 : mode == 0xC0 ? 1 : 0;
  const uint32_t r = 1u << step;
  sensormodel::SensorFrame f;
  f.fullWidth = g.fullWidth[step];
  f.fullHeight = g.fullHeight[step];
  f.width = width;
  f.height = height;
  const uint32_t xs = WindowRegOr(regs, 0x0344, g.xOrigin), ys = WindowRegOr(regs, 0x0346, g.yOrigin);
  // The comparison keeps the unsigned difference from wrapping. With origin 4 and r = 2, a start
  // of 204 gives column 100, which from the right of 1296 with a width of 640 is x = 556.
  const uint32_t column = xs > g.xOrigin ? (xs - g.xOrigin) / r : 0;
  if (!g.fromRight)
    f.x = column;
  else
    f.x = f.fullWidth > column + width ? f.fullWidth - column - width : 0;
  f.y = ys > g.yOrigin ? (ys - g.yOrigin) / r : 0;
  f.depth = 8;
  f.exposureUs = reference.exposureUs;
  return f;
}

void FilmWindow(SimC2630& bridge, std::shared_ptr<const SimFilming> filming, const FilmReference& reference,
                const SimWindowGeometry& geometry) {
  // The callback shares ownership of the filming and copies the reference, but holds the geometry
  // by reference, so the geometry must live as long as the callback; the constants above do.
  bridge.SetReadout(
      [filming = std::move(filming), reference, &geometry](uint32_t frame, const std::map<uint16_t, uint16_t>& regs,
                                                           uint32_t width, uint32_t height, uint8_t* out) {
        filming->Draw(frame, DecodeWindowFrame(regs, width, height, reference, geometry), out);
      });
}

void FilmWindow(SimSensor& sensor, std::shared_ptr<const SimFilming> filming, const FilmReference& reference,
                const SimWindowGeometry& geometry) {
  sensor.SetReadout(
      [filming = std::move(filming), reference, &geometry](uint32_t frame, const std::map<uint16_t, uint16_t>& regs,
                                                           uint32_t width, uint32_t height, uint8_t* out) {
        filming->Draw(frame, DecodeWindowFrame(regs, width, height, reference, geometry), out);
      });
}

}  // namespace bcam::usbsim
