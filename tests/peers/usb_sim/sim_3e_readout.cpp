/*
 * Turns the register state of the simulated sensors into the SensorFrame that a SimFilming draws.
 * Each Film3e overload installs a readout callback: the SimSensor one ignores the registers and
 * films a whole frame of the requested size, the bridge one first places the window through
 * Decode3eCrop. That window combines the sensor registers handed to the callback with crop words
 * fetched from the bridge at draw time.
 */
#include "peers/usb_sim/sim_3e_readout.h"

#include <cstring>

namespace bcam::usbsim {

namespace {

// The scene's corner in the sensor's pixel array.
constexpr uint32_t kArrayColumn = 2, kArrayRow = 4;

// A register never written counts as 0 and only the low byte of each half is used: 0x05 then 0x02
// give 0x0502 = 1282.
uint32_t Halves(const std::map<uint16_t, uint16_t>& regs, uint16_t reg) {
  const auto at = [&regs](uint16_t r) {
    const auto it = regs.find(r);
    return it == regs.end() ? 0u : uint32_t(it->second & 0xFF);
  };
  return at(reg) << 8 | at(uint16_t(reg + 1));
}

sensormodel::SensorFrame Whole(uint32_t width, uint32_t height, const FilmReference& reference) {
  sensormodel::SensorFrame f;
  f.fullWidth = f.width = width;
  f.fullHeight = f.height = height;
  f.depth = 8;
  f.exposureUs = reference.exposureUs;
  return f;
}

}  // namespace

bool Is3eSensorClass(const char* modelClass) {
  return modelClass != nullptr && std::strcmp(modelClass, "KORVE02V2") == 0;
}

SimSensorConfig Sim3eSensor(SimSensorConfig c) {
  c.resetReg = 0x0103;
  c.resetOn = 1;
  c.streamReg = 0x0100;
  c.streamOn = 1;
  c.holdReg = 0;
  c.widthReg = 0x3208;
  c.heightReg = 0x320A;
  c.byteOutput = true;
  return c;
}

sensormodel::SensorFrame Decode3eCrop(const std::map<uint16_t, uint16_t>& regs, uint32_t cropX, uint32_t cropY,
                                      uint32_t width, uint32_t height, const FilmReference& reference) {
  sensormodel::SensorFrame f = Whole(width, height, reference);
  f.fullWidth = kSim3eFullWidth;
  f.fullHeight = kSim3eFullHeight;
  const uint32_t column = Halves(regs, 0x3210) + cropX, row = Halves(regs, 0x3212) + cropY;
  // From array to scene coordinates: window column 2 plus crop 320 is 322, less the corner gives x
  // = 320. A position before the corner becomes 0, as the unsigned subtraction would wrap.
  f.x = column > kArrayColumn ? column - kArrayColumn : 0;
  f.y = row > kArrayRow ? row - kArrayRow : 0;
  // A window reaching past the edge is shifted back inside. This needs width and height no larger
  // than the full frame.
  if (f.x + width > f.fullWidth) f.x = f.fullWidth - width;
  if (f.y + height > f.fullHeight) f.y = f.fullHeight - height;
  return f;
}

void Film3e(SimSensor& sensor, std::shared_ptr<const SimFilming> filming, const FilmReference& reference) {
  sensor.SetReadout([filming = std::move(filming), reference](uint32_t frame, const std::map<uint16_t, uint16_t>&,
                                                              uint32_t width, uint32_t height, uint8_t* out) {
    filming->Draw(frame, Whole(width, height, reference), out);
  });
}

void Film3e(SimC2630& bridge, std::shared_ptr<const SimFilming> filming, const FilmReference& reference) {
  // Render runs this callback with the bridge's mutex released, which BridgeWord relies on to take
  // it.
  bridge.SetReadout([filming = std::move(filming), reference, &bridge](uint32_t frame,
                                                                       const std::map<uint16_t, uint16_t>& regs,
                                                                       uint32_t width, uint32_t height, uint8_t* out) {
    filming->Draw(
        frame, Decode3eCrop(regs, bridge.BridgeWord(0x2720), bridge.BridgeWord(0x2722), width, height, reference), out);
  });
}

}  // namespace bcam::usbsim
