#include "peers/usb_sim/sim_0457_readout.h"

namespace bcam::usbsim {

namespace {

constexpr uint32_t kFullWidth = 2592, kFullHeight = 1944, kOrigin = 4;

uint32_t RegOr(const std::map<uint16_t, uint16_t>& regs, uint16_t reg, uint32_t otherwise) {
  const auto it = regs.find(reg);
  return it == regs.end() ? otherwise : it->second;
}

}  // namespace

sensormodel::SensorFrame Decode0457Frame(const std::map<uint16_t, uint16_t>& regs, uint32_t width, uint32_t height,
                                         const FilmReference& reference) {
  const uint32_t mode = RegOr(regs, 0x3040, 0x41) & 0x1C0;
  const uint32_t r = mode == 0x1C0 ? 4 : mode == 0xC0 ? 2 : 1;
  sensormodel::SensorFrame f;
  f.fullWidth = kFullWidth / r;
  f.fullHeight = kFullHeight / r;
  f.width = width;
  f.height = height;
  const uint32_t xs = RegOr(regs, 0x0344, kOrigin), ys = RegOr(regs, 0x0346, kOrigin);
  const uint32_t right = xs > kOrigin ? (xs - kOrigin) / r : 0;
  f.x = f.fullWidth > right + width ? f.fullWidth - right - width : 0;
  f.y = ys > kOrigin ? (ys - kOrigin) / r : 0;
  f.depth = 8;
  f.exposureUs = reference.exposureUs;
  return f;
}

void Film0457(SimC2630& bridge, std::shared_ptr<const SimFilming> filming, const FilmReference& reference) {
  bridge.SetReadout([filming = std::move(filming), reference](uint32_t frame, const std::map<uint16_t, uint16_t>& regs,
                                                              uint32_t width, uint32_t height, uint8_t* out) {
    filming->Draw(frame, Decode0457Frame(regs, width, height, reference), out);
  });
}

}  // namespace bcam::usbsim
